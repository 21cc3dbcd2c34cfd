#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "format.h"

using namespace varnokel;

namespace {

// FormatNumber as first written, with the C library's printf and strtod,
// kept as the reference for the one that writes and reads the digits with
// std::to_chars and std::from_chars.
std::string PrintfFormatNumber(double value, std::string_view pattern) {
    size_t first = pattern.find_first_of("#0");
    if (first == std::string_view::npos) return std::string(pattern);
    size_t last = pattern.find_last_of("#0");
    std::string_view prefix = pattern.substr(0, first);
    std::string_view body = pattern.substr(first, last - first + 1);
    std::string_view suffix = pattern.substr(last + 1);
    size_t dot = body.find('.');
    std::string_view intPart = body.substr(0, dot);
    std::string_view fracPart = dot == std::string_view::npos ? std::string_view{} : body.substr(dot + 1);
    int decimals = 0;
    for (char c : fracPart)
        if (c == '0' || c == '#') ++decimals;
    size_t firstZero = intPart.find('0');
    int minInt = 0;
    if (firstZero != std::string_view::npos)
        for (size_t i = firstZero; i < intPart.size(); ++i)
            if (intPart[i] == '0' || intPart[i] == '#') ++minInt;
    double scale = std::pow(10.0, decimals);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.12g", std::fabs(value) * scale);
    double scaled = RoundHalfAway(std::strtod(buf, nullptr));
    bool negative = value < 0 && scaled != 0;
    std::snprintf(buf, sizeof buf, "%.0f", scaled);
    std::string digits = buf;
    if (static_cast<int>(digits.size()) < decimals + 1)
        digits.insert(0, static_cast<size_t>(decimals + 1) - digits.size(), '0');
    std::string ip = digits.substr(0, digits.size() - decimals);
    std::string fp = digits.substr(digits.size() - decimals);
    size_t nz = ip.find_first_not_of('0');
    ip = nz == std::string::npos ? "" : ip.substr(nz);
    if (static_cast<int>(ip.size()) < minInt) ip.insert(0, minInt - ip.size(), '0');
    std::string out(prefix);
    if (negative) out += '-';
    out += ip;
    if (dot != std::string_view::npos) {
        out += '.';
        out += fp;
    }
    out += suffix;
    return out;
}

// Values as the tables and panels format them (hours, minutes, heights,
// moon ages, percentages), the halves and near-halves that decide rounding,
// and a spread of magnitudes.
std::vector<double> Values() {
    std::vector<double> v = {0, -0.0, 0.5, -0.5, 1.5, 2.5, 0.05, -0.05, 0.15, 0.25, 0.35, 0.45, 1.25, 14.95,
                             99.95, 99.949999999999, 59.5, 23.999999999, 1e-7, -1e-7, 123456789.5, 1e15, 1e20,
                             -1e20, 4503599627370495.5, 9007199254740993.0, INFINITY, -INFINITY, NAN};
    std::mt19937_64 random(20241213);
    std::uniform_real_distribution<double> hours(-48, 48), heights(-1000, 1000), unit(0, 1);
    for (int i = 0; i < 4000; ++i) {
        v.push_back(hours(random));
        v.push_back(heights(random));
        v.push_back(std::round(heights(random) * 100) / 100 + 0.005);  // a half in the last place
        v.push_back(std::ldexp(unit(random), static_cast<int>(random() % 120) - 60));
    }
    // Halves of the last place shown, the doubles beside them, values that
    // 12 significant places turn into the half, and values a little inside
    // and outside a millionth of the place from it.
    std::uniform_int_distribution<int> whole(-2000000, 2000000);
    for (int i = 0; i < 500; ++i) {
        const int n = whole(random);
        for (int decimals = 0; decimals <= 5; ++decimals) {
            const double place = std::pow(10.0, -decimals), half = (n + 0.5) * place;
            for (double x : {half, std::nextafter(half, INFINITY), std::nextafter(half, -INFINITY),
                             half * (1 - 4e-13), half * (1 + 4e-13), half + 9e-7 * place, half - 9e-7 * place, half + 1.1e-6 * place, half - 1.1e-6 * place})
                v.push_back(x);
        }
    }
    return v;
}

const char* const kPatterns[] = {"0", "00", "#0", "##", "##0", "###0", "#0.0", "###0.0", "0.000", "##0.00000",
                                 "###0年", "月齢 #0.0%", "@", "#,##0.0000000000"};

}  // namespace

TEST(Format, NumbersAreWrittenAsPrintfWritesThemUnderEveryLocale) {
    const std::vector<double> values = Values();
    for (const char* locale : {"C", "C.UTF-8", "de_DE.UTF-8", "ja_JP.UTF-8"}) {
        // The reference in the C locale; FormatNumber under each locale
        // (a German one writes and reads a decimal comma with printf).
        std::setlocale(LC_ALL, "C");
        std::vector<std::string> want;
        for (const char* pattern : kPatterns)
            for (double v : values) want.push_back(PrintfFormatNumber(v, pattern));
        if (!std::setlocale(LC_ALL, locale)) continue;  // not installed here
        size_t k = 0, differing = 0;
        for (const char* pattern : kPatterns)
            for (double v : values) {
                const std::string got = FormatNumber(v, pattern);
                if (got != want[k++] && ++differing <= 10)
                    ADD_FAILURE() << locale << ": " << pattern << " of " << v << " gives \"" << got
                                  << "\" (printf: \"" << want[k - 1] << "\")";
            }
        EXPECT_EQ(differing, 0u) << locale;
        EXPECT_EQ(k, std::size(kPatterns) * values.size());
    }
    std::setlocale(LC_ALL, "C");
}

TEST(Format, IsoDatesAsPrintfWritesThem) {
    const int cases[][3] = {{2024, 1, 1}, {1, 1, 1}, {9999, 12, 31}, {1901, 2, 28}, {0, 0, 0},
                            {10000, 1, 1}, {-1, 5, 7}, {2024, 100, 3}, {2024, 6, -2}, {123, 4, 5}};
    for (const auto& c : cases) {
        char want[64];
        std::snprintf(want, sizeof want, "%04d-%02d-%02d", c[0], c[1], c[2]);
        std::string got = "x";
        AppendIsoDate(got, c[0], c[1], c[2]);
        EXPECT_EQ(got, std::string("x") + want) << c[0] << " " << c[1] << " " << c[2];
    }
}
