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

// The first pass: lays the bands out on pages without drawing. A band that does not fit the
// rest of a page starts the next one; every page has its header and footer. It goes row by row
// and can stop at any page, so that the first pages can be shown while the others are laid out.
class Pagination {
public:
    explicit Pagination(const Document &document);

    // Lays rows out until so many pages are complete, or to the end.
    void layOutUntil(int pages);
    void layOutAll();
    bool done() const { return done_; }
    // The pages whose bands are all placed: all of them once done.
    int completePages() const;
    const std::vector<Page> &pages() const { return pages_; }
    std::vector<Page> takePages() { return std::move(pages_); }

private:
    void step();
    void placeRow(int row);
    void place(const Band &band, int row, int firstRow, int lastRow);
    void startPage();
    void closePage();
    bool pageIsEmpty() const { return y_ <= bodyTop_; }
    double room() const { return bodyBottom_ - y_; }
    // Whether the two rows fall in one run of the group at the level and of every group outside it.
    bool sameGroup(size_t level, int a, int b) const;
    int runEnd(size_t level, int first) const;
    double runHeight(size_t level, int first, int last) const;
    // A band's height for a row; a detail band's is kept for the next ask, a run kept together
    // being measured before it is placed.
    double heightOf(const Band &band, int row, int firstRow, int lastRow) const;

    const Document &document_;
    const Report &report_;
    const int rows_;
    const double bodyTop_, bodyBottom_;
    std::vector<Page> pages_;
    std::vector<int> groupStarts_;   // the first row of the current run of each group
    mutable std::vector<double> detailHeights_;   // by row and detail band; negative: not measured
    int nextRow_ = 0;
    double y_ = 0;
    bool done_ = false;
};

// Every page laid out at once.
std::vector<Page> paginate(const Document &document);

// How tall the band is for the row (its sums adding up the rows from first to last): its own
// height, or more when it grows or stretches.
double bandHeight(const Document &document, const Band &band, int row, int firstRow, int lastRow);

// Whether the band holds a text that may stretch it.
bool canStretch(const Band &band);

// The band's items where they are drawn for the placed row: moved and stretched with the rows
// its texts stretch (see Band).
std::vector<Item> placedItems(const Document &document, const PlacedBand &placed);

// The text of a text item in a placed band; a count of pages of 0 is not yet known.
QString itemText(const Document &document, const TextItem &item, const PlacedBand &placed, int pageNumber,
                 int pageCount);

// The text a field shows in its item, in the item's display format: every field's text enters
// the engine here, and leaves its control characters behind. An item that wraps keeps the line
// breaks of a note and starts a new line at each; any other reads them as blanks.
QString displayText(const db::Value &value, const TextItem &item);

} // namespace zeltra::report
