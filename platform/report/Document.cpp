#include "report/Document.h"

#include "report/TextLayout.h"
#include "text/Controls.h"

#include <algorithm>
#include <type_traits>

namespace zeltra::report {

Source *Document::source(const QString &name) const
{
    const auto it = sources.find(name);
    return it == sources.end() ? nullptr : it->second.get();
}

db::Value Document::value(const QString &field, int row) const
{
    const qsizetype dot = field.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        Source *named = source(field.left(dot));
        return named ? named->value(0, field.mid(dot + 1)) : db::Value();
    }
    Source *detail = source(detailSource);
    return detail ? detail->value(row, field) : db::Value();
}

int Document::detailRows() const
{
    Source *detail = source(detailSource);
    return detail ? detail->count() : 0;
}

QString displayText(const db::Value &value, const TextItem &item)
{
    return text::withoutControls(value.displayText(item.content.format), item.wrap ? text::Lines::Multi : text::Lines::Single);
}

namespace {

Money sumOf(const Document &document, const QString &field, int first, int last)
{
    Money total;
    for (int row = first; row <= last; ++row)
        total += document.value(field, row).asMoney();
    return total;
}

bool isGrowing(const Item &item)
{
    if (const auto *text = std::get_if<TextItem>(&item))
        return text->wrap && !text->fit && !text->rotated;
    if (const auto *list = std::get_if<ListItem>(&item))
        return list->maxRows == 0;
    return false;
}

double itemBottom(const Document &document, const Item &item, const PlacedBand &placed)
{
    if (const auto *text = std::get_if<TextItem>(&item))
        return text->box.top + layOutText(*text, itemText(document, *text, placed, 1, 1)).depth();
    const auto &list = std::get<ListItem>(item);
    Source *rows = document.source(list.source);
    return list.region.top + list.firstRow + (rows ? rows->count() : 0) * list.pitch;
}

constexpr double kEdge = 1e-6;            // mm: an edge on a stretch line moves with it
constexpr double kClearance = 0.2;        // mm between a stretched row's last line and its rule

// How far each stretch line of the band moves down for the texts of the placed row.
struct Stretch {
    std::vector<std::pair<double, double>> lines;   // the line, what its row grows by

    bool none() const { return lines.empty(); }
    double moved(double y) const
    {
        double shift = 0;
        for (const auto &[line, grows] : lines)
            if (y >= line - kEdge)
                shift += grows;
        return y + shift;
    }
    Box moved(Box box) const
    {
        const double bottom = moved(box.bottom());
        box.top = moved(box.top);
        box.height = bottom - box.top;
        return box;
    }
};

Stretch stretchOf(const Document &document, const Band &band, const PlacedBand &placed)
{
    Stretch stretch;
    if (!canStretch(band))
        return stretch;
    std::vector<double> lines = band.stretchLines;
    lines.push_back(band.height);
    std::sort(lines.begin(), lines.end());
    std::vector<double> grows(lines.size(), 0.0);
    for (const Item &item : band.items) {
        const auto *text = std::get_if<TextItem>(&item);
        if (!text || !stretchesItsBand(*text))
            continue;
        const QString content = itemText(document, *text, placed, 1, 1);
        if (fitsOneLineAtItsSize(*text, content))
            continue;
        const LaidText laid = layOutText(*text, content);
        if (laid.lines.size() <= 1)
            continue;
        const auto row = std::upper_bound(lines.begin(), lines.end(), text->box.top + kEdge);
        if (row == lines.end())
            continue;
        const size_t i = static_cast<size_t>(row - lines.begin());
        grows[i] = std::max(grows[i], text->box.top + laid.depth() + kClearance - lines[i]);
    }
    for (size_t i = 0; i < lines.size(); ++i)
        if (grows[i] > 0)
            stretch.lines.emplace_back(lines[i], grows[i]);
    return stretch;
}

Item movedItem(const Document &document, const Item &item, const Stretch &stretch, const PlacedBand &placed)
{
    return std::visit(
        [&](const auto &original) -> Item {
            auto moved = original;
            using Kind = std::decay_t<decltype(original)>;
            if constexpr (std::is_same_v<Kind, ListItem>) {
                moved.region = stretch.moved(original.region);
            } else {
                moved.box = stretch.moved(original.box);
                if constexpr (std::is_same_v<Kind, TextItem>)
                    if (stretchesItsBand(original))   // the box holds all its lines
                        moved.box.height = std::max(moved.box.height,
                                                    layOutText(original, itemText(document, original, placed, 1, 1)).depth());
            }
            return moved;
        },
        item);
}

} // namespace

double bandHeight(const Document &document, const Band &band, int row, int firstRow, int lastRow)
{
    PlacedBand placed;
    placed.band = &band;
    placed.row = row;
    placed.firstRow = firstRow;
    placed.lastRow = lastRow;
    double height = stretchOf(document, band, placed).moved(band.height);
    if (band.grows)
        for (const Item &item : band.items)
            if (isGrowing(item))
                height = std::max(height, itemBottom(document, item, placed));
    return height;
}

bool canStretch(const Band &band)
{
    return std::any_of(band.items.begin(), band.items.end(), [](const Item &item) {
        const auto *text = std::get_if<TextItem>(&item);
        return text && stretchesItsBand(*text);
    });
}

std::vector<Item> placedItems(const Document &document, const PlacedBand &placed)
{
    const Stretch stretch = stretchOf(document, *placed.band, placed);
    if (stretch.none())
        return placed.band->items;
    std::vector<Item> items;
    items.reserve(placed.band->items.size());
    for (const Item &item : placed.band->items)
        items.push_back(movedItem(document, item, stretch, placed));
    return items;
}

// ---- Pagination ------------------------------------------------------------------------------

Pagination::Pagination(const Document &document)
    : document_(document), report_(document.report), rows_(document.detailRows()),
      bodyTop_(report_.marginTop + report_.pageHeader.height),
      bodyBottom_(report_.paperHeight - report_.marginBottom - report_.pageFooter.height),
      groupStarts_(report_.groups.size(), 0)
{
    startPage();
}

int Pagination::completePages() const
{
    return static_cast<int>(pages_.size()) - (done_ ? 0 : 1);
}

void Pagination::layOutUntil(int pages)
{
    while (!done_ && completePages() < pages)
        step();
}

void Pagination::layOutAll()
{
    while (!done_)
        step();
}

void Pagination::step()
{
    if (nextRow_ < rows_) {
        placeRow(nextRow_++);
        return;
    }
    place(report_.summary, rows_ - 1, 0, rows_ - 1);
    closePage();
    done_ = true;
}

void Pagination::startPage()
{
    if (!pages_.empty())
        closePage();
    pages_.emplace_back();
    y_ = bodyTop_;
}

void Pagination::closePage()
{
    Page &page = pages_.back();
    page.bands.insert(page.bands.begin(), {&report_.pageHeader, -1, 0, -1, report_.marginTop, report_.pageHeader.height});
    page.bands.push_back({&report_.pageFooter, -1, 0, -1, bodyBottom_, report_.pageFooter.height});
}

double Pagination::heightOf(const Band &band, int row, int firstRow, int lastRow) const
{
    if (!canStretch(band) && !band.grows)
        return band.height;
    const auto &detail = report_.detail;
    const auto which = std::find_if(detail.begin(), detail.end(), [&band](const Band &b) { return &b == &band; });
    if (which == detail.end() || row < 0)
        return bandHeight(document_, band, row, firstRow, lastRow);
    if (detailHeights_.empty())
        detailHeights_.assign(static_cast<size_t>(rows_) * detail.size(), -1);
    double &height = detailHeights_[static_cast<size_t>(row) * detail.size() + static_cast<size_t>(which - detail.begin())];
    if (height < 0)
        height = bandHeight(document_, band, row, firstRow, lastRow);
    return height;
}

void Pagination::place(const Band &band, int row, int firstRow, int lastRow)
{
    const double height = heightOf(band, row, firstRow, lastRow);
    if (height > room() && !pageIsEmpty())
        startPage();
    pages_.back().bands.push_back({&band, row, firstRow, lastRow, y_, height});
    y_ += height;
}

bool Pagination::sameGroup(size_t level, int a, int b) const
{
    for (size_t l = 0; l <= level; ++l) {
        const QString &field = report_.groups[l].field;
        if (document_.value(field, a).stored() != document_.value(field, b).stored())
            return false;
    }
    return true;
}

int Pagination::runEnd(size_t level, int first) const
{
    int last = first;
    while (last + 1 < rows_ && sameGroup(level, first, last + 1))
        ++last;
    return last;
}

double Pagination::runHeight(size_t level, int first, int last) const
{
    const Group &group = report_.groups[level];
    double height = heightOf(group.header, first, first, last) + heightOf(group.footer, last, first, last);
    for (int row = first; row <= last; ++row)
        for (const Band &band : report_.detail)
            height += heightOf(band, row, row, row);
    return height;
}

// The row's group headers (of every group that starts at it, outermost first, each kept
// together on a page when it fits one), its detail bands, then the footers of every group that
// ends at it, innermost first.
void Pagination::placeRow(int row)
{
    const size_t levels = report_.groups.size();
    size_t starts = 0;
    while (row > 0 && starts < levels && sameGroup(starts, row - 1, row))
        ++starts;
    for (size_t level = starts; level < levels; ++level) {
        const Group &group = report_.groups[level];
        const int end = runEnd(level, row);
        if (group.keepTogether && !pageIsEmpty()) {
            const double height = runHeight(level, row, end);
            if (height > room() && height <= bodyBottom_ - bodyTop_)
                startPage();
        }
        place(group.header, row, row, end);
        groupStarts_[level] = row;
    }
    for (const Band &band : report_.detail)
        place(band, row, row, row);
    size_t ends = 0;
    while (row + 1 < rows_ && ends < levels && sameGroup(ends, row, row + 1))
        ++ends;
    for (size_t level = levels; level-- > ends;)
        place(report_.groups[level].footer, row, groupStarts_[level], row);
}

std::vector<Page> paginate(const Document &document)
{
    Pagination pagination(document);
    pagination.layOutAll();
    return pagination.takePages();
}

QString itemText(const Document &document, const TextItem &item, const PlacedBand &placed, int pageNumber,
                 int pageCount)
{
    const Content &content = item.content;
    switch (content.kind) {
    case Content::Kind::Literal:
        return content.text;
    case Content::Kind::PageNumber:
        return QString::number(pageNumber);
    case Content::Kind::PageOfPages:   // a count not yet known shows as such
        return pageCount > 0 ? QStringLiteral("%1 de %2").arg(pageNumber).arg(pageCount)
                             : QStringLiteral("%1 de …").arg(pageNumber);
    case Content::Kind::Sum: {
        const Money total = sumOf(document, content.text, placed.firstRow, placed.lastRow);
        return db::Value(QVariant(qint64(total.units())), db::FieldKind::Currency).displayText(content.format);
    }
    case Content::Kind::Field:
        break;
    }
    const QString text = displayText(document.value(content.text, placed.row), item);
    return text.isEmpty() ? text : content.prefix + text + content.suffix;
}

} // namespace zeltra::report
