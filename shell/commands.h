// The date commands and the port catalogue as plain rules.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "port_catalogue.h"
#include "views.h"

namespace varnokel {

// The date fields after a step of n days, or nothing when the fields hold
// no valid date or the step would leave the years 1 to 9999. The fields
// come back as "0000", "00", "00".
std::optional<DateFields> StepDate(const DateFields& fields, int n);
// Today's local date as fields.
DateFields TodayFields();

// ---------------------------------------------------------------- port catalogue

// The port files of the data directory: regular files whose name ends in
// ".td2" (any case), longer than six characters, valid UTF-8, with a code
// that has a port list; sorted by file name. Anything else is left out.
std::vector<CatalogueEntry> ScanPortDir(const std::string& dataDir);
// The PortFile a port item sets: two-digit code + name + ".TD2".
std::string PortFileFor(int16_t code, const std::string& name);

}  // namespace varnokel
