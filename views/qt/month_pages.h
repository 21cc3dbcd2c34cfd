// Monthly tide tables on Qt paint devices: N months as N pages of a printer
// or a PDF writer, and a month as a picture.
#pragma once

#include <QImage>
#include <cstdint>
#include <string>

#include "month_table.h"
#include "tide_state.h"

class QPagedPaintDevice;

namespace varnokel {

// The printable area of A4 with the printer's usual margins (3.53 mm), in
// twips: the page of a PDF and the size of a month's picture.
inline constexpr int MonthPageWidthTwips = 11506;
inline constexpr int MonthPageHeightTwips = 16438;

// Draws count months from (year, month), one page each, in printer colours
// on the device (a QPrinter chosen in the print dialog, or a QPdfWriter),
// filling each page's printable area, and ends the document. False with the
// reason when the device cannot be drawn on or no port is loaded in st
// (st is not changed).
bool PrintMonthTables(const TideState& st, QPagedPaintDevice* device, int16_t year, int16_t month, int count,
                      std::string* error = nullptr, const std::string& sourceText = MonthTableSourceText);

// One month as a picture in screen colours (weekend dates coloured), 15
// twips a pixel, MonthPageWidthTwips × MonthPageHeightTwips. A null image
// when no port is loaded.
QImage MonthTableImage(const TideState& st, int16_t year, int16_t month,
                       const std::string& sourceText = MonthTableSourceText);

}  // namespace varnokel
