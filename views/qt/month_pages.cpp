/*
 * Prints monthly tide tables on a paged Qt device and renders one month into an image; both pass
 * the drawing to DrawMonthTable, through a PageSurface wrapping the device or an ImageSurface of
 * the fixed month-page size. PrintMonthTables checks the port and every month of the range before
 * Begin, so a bad range starts no document. It then draws one month per page, and once Begin has
 * succeeded it ends the document on every exit.
 */
#include "month_pages.h"

#include <QPagedPaintDevice>

#include "angles.h"
#include "qt_surfaces.h"

namespace varnokel {

bool PrintMonthTables(const TideState& st, QPagedPaintDevice* device, int16_t year, int16_t month, int count,
                      std::string* error, const std::string& sourceText) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (!st.StationLoaded) return fail("no port is loaded");
    if (!device || count < 1) return fail("nothing to print on");
    // Every month must exist before the first page goes out.
    CalendarDate check{year, month, 1};
    for (int i = 0; i < count; ++i) {
        if (!IsValidDate(check.year, check.month, 1)) return fail("the months run outside the calendar");
        check = AddDaysTo(check, MonthLength(check.year, check.month));
    }
    PageSurface page(device);
    if (!page.Begin()) return fail("the printer or file cannot be written");
    // The page's printable area in twips.
    const double width = device->width() * 1440.0 / device->logicalDpiX();
    const double height = device->height() * 1440.0 / device->logicalDpiY();
    CalendarDate d{year, month, 1};
    for (int i = 0; i < count; ++i) {
        // The first page exists once Begin has succeeded; each later month needs newPage first,
        // and a failure still ends the document so the painter is closed.
        if (i > 0 && !device->newPage()) {
            page.EndDocument();
            return fail("a new page could not be started");
        }
        if (!DrawMonthTable(st, page, d.year, d.month, width, height, 1, sourceText)) {
            page.EndDocument();
            return fail("the month could not be computed");
        }
        // Months are stepped by adding the month's length in days to its first day, so each
        // iteration lands on the first of the next month.
        d = AddDaysTo(d, MonthLength(d.year, d.month));
    }
    page.EndDocument();
    return true;
}

QImage MonthTableImage(const TideState& st, int16_t year, int16_t month, const std::string& sourceText) {
    ImageSurface image(MonthPageWidthTwips, MonthPageHeightTwips, 0xFFFFFF);
    if (!DrawMonthTable(st, image, year, month, MonthPageWidthTwips, MonthPageHeightTwips, 0, sourceText))
        return QImage();
    return image.Image().copy();
}

}  // namespace varnokel
