// The events of an iCalendar text, each a map of its properties (lines
// unfolded), for the tests of the files written.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace varnokel::test {

inline std::vector<std::map<std::string, std::string>> ICalEvents(const std::string& ics) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < ics.size();) {
        const size_t end = ics.find("\r\n", at);
        const std::string line = ics.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!line.empty() && line[0] == ' ' && !lines.empty())
            lines.back() += line.substr(1);
        else
            lines.push_back(line);
        if (end == std::string::npos) break;
        at = end + 2;
    }
    std::vector<std::map<std::string, std::string>> events;
    for (const std::string& l : lines) {
        if (l == "BEGIN:VEVENT") events.emplace_back();
        const size_t colon = l.find(':');
        if (!events.empty() && colon != std::string::npos) events.back()[l.substr(0, colon)] = l.substr(colon + 1);
    }
    return events;
}

}  // namespace varnokel::test
