// Casts its argument, read as a double, to int. In the sanitizer build a
// value beyond int must be reported (the test expects the report).
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const double v = std::strtod(argv[1], nullptr);
    const int i = static_cast<int>(v);
    std::printf("%d\n", i);
    return 0;
}
