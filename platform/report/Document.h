#pragma once

#include "report/Layout.h"
#include "report/Source.h"

#include <map>
#include <memory>
#include <vector>

namespace zeltra::report {

// A layout with its data: the detail rows and the named sources that fields of the form
// "Source.Field" read (their first row) and that lists read whole.
struct Document {
    Report report;
    QString detailSource;
    std::map<QString, std::shared_ptr<Source>> sources;

    Source *source(const QString &name) const;
    // The value of "Field" in the detail row, or of "Source.Field".
    db::Value value(const QString &field, int row) const;
    int detailRows() const;
};

// A band placed on a page. Lengths in millimetres from the sheet's top edge.
struct PlacedBand {
    const Band *band = nullptr;
    int row = -1;              // the detail row its fields read; -1: none
    int firstRow = 0;          // the rows its sums add up
    int lastRow = -1;
    double top = 0;
    double height = 0;
};

struct Page {
    std::vector<PlacedBand> bands;
};

// The first pass: lays the bands out on pages without drawing, so that the page count is
// known before the first page is drawn. A band that does not fit the rest of a page starts
// the next one; every page has its header and footer.
std::vector<Page> paginate(const Document &document);

// How tall the band is for the row (its sums adding up the rows from first to last): its own
// height, or more when it grows or stretches.
double bandHeight(const Document &document, const Band &band, int row, int firstRow, int lastRow);

// Whether the band holds a text that may stretch it.
bool canStretch(const Band &band);

// The band's items where they are drawn for the placed row: moved and stretched with the rows
// its texts stretch (see Band).
std::vector<Item> placedItems(const Document &document, const PlacedBand &placed);

// The text of a text item in a placed band.
QString itemText(const Document &document, const TextItem &item, const PlacedBand &placed, int pageNumber,
                 int pageCount);

// The text a field shows in its display format.
QString displayText(const db::Value &value, const QString &format);

} // namespace zeltra::report
