#include "port_writer.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string_view>
#include <system_error>

#include "constituents.h"

namespace varnokel::portfit {

namespace {
std::string Fixed2(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s = buf;
    if (s == "-0.00") s = "0.00";
    return s;
}
}  // namespace

std::string PortFileText(const std::string& name, double latDegMin, double lonDegMin, const Constants& c) {
    Constants r = RoundedForFile(c);
    std::string out;
    auto record = [&out](std::string_view first, const std::string& a, const std::string& b) {
        out += '"';
        out += first;
        out += "\",";
        out += a;
        out += ',';
        out += b;
    };
    record(name, Fixed2(latDegMin), Fixed2(lonDegMin));
    out += ',';
    out += Fixed2(r.Z0);
    out += "\r\n";
    for (int j = 1; j <= ConstituentCount; ++j) {
        record(Constituents[j].name, Fixed2(r.Amplitude[j]), Fixed2(r.PhaseLag[j]));
        out += "\r\n";
    }
    return out;
}

bool Utf8ToCp932(const std::string& utf8, std::string& out) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    out.assign(utf8.size() * 2 + 16, '\0');
    char* src = const_cast<char*>(utf8.data());
    size_t srcLeft = utf8.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1) || srcLeft != 0) return false;
    out.resize(out.size() - dstLeft);
    return true;
}

bool WriteFileSafely(const std::filesystem::path& path, const std::string& bytes, std::string& error) {
    std::filesystem::path tmp = path;
    tmp += ".tmp";
    {
        std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
        o.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        o.close();
        if (!o) {
            error = "cannot write " + tmp.string();
            std::error_code ec;
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        error = "cannot replace " + path.string() + ": " + ec.message();
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace varnokel::portfit
