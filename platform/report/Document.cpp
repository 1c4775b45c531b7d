#include "report/Document.h"

#include "report/TextLayout.h"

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

QString displayText(const db::Value &value, const QString &format)
{
    return value.displayText(format);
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
        const LaidText laid = layOutText(*text, itemText(document, *text, placed, 1, 1));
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

struct Paginator {
    explicit Paginator(const Document &d) : document(d) {}

    const Document &document;
    const Report &report = document.report;
    std::vector<Page> pages;
    double bodyTop = report.marginTop + report.pageHeader.height;
    double bodyBottom = report.paperHeight - report.marginBottom - report.pageFooter.height;
    double y = 0;

    void startPage()
    {
        pages.emplace_back();
        y = bodyTop;
    }

    bool pageIsEmpty() const { return y <= bodyTop; }
    double room() const { return bodyBottom - y; }

    void place(const Band &band, int row, int firstRow, int lastRow)
    {
        const double height = bandHeight(document, band, row, firstRow, lastRow);
        if (height > room() && !pageIsEmpty())
            startPage();
        pages.back().bands.push_back({&band, row, firstRow, lastRow, y, height});
        y += height;
    }

    // The last row of the run of equal group values that starts at the row.
    int runEnd(const Group &group, int first, int rows) const
    {
        const QVariant key = document.value(group.field, first).stored();
        int last = first;
        while (last + 1 < rows && document.value(group.field, last + 1).stored() == key)
            ++last;
        return last;
    }

    double runHeight(size_t level, int first, int last) const
    {
        double height = bandHeight(document, report.groups[level].header, first, first, last) +
                        bandHeight(document, report.groups[level].footer, last, first, last);
        for (int row = first; row <= last; ++row)
            for (const Band &band : report.detail)
                height += bandHeight(document, band, row, row, row);
        return height;
    }

    void placeRows(size_t level, int first, int last)
    {
        if (level == report.groups.size()) {
            for (int row = first; row <= last; ++row)
                for (const Band &band : report.detail)
                    place(band, row, row, row);
            return;
        }
        const Group &group = report.groups[level];
        for (int start = first; start <= last;) {
            const int end = std::min(runEnd(group, start, last + 1), last);
            if (group.keepTogether && !pageIsEmpty()) {
                const double height = runHeight(level, start, end);
                if (height > room() && height <= bodyBottom - bodyTop)
                    startPage();
            }
            place(group.header, start, start, end);
            placeRows(level + 1, start, end);
            place(group.footer, end, start, end);
            start = end + 1;
        }
    }

    void run()
    {
        startPage();
        const int rows = document.detailRows();
        if (rows > 0)
            placeRows(0, 0, rows - 1);
        place(report.summary, rows - 1, 0, rows - 1);
        for (Page &page : pages) {
            page.bands.insert(page.bands.begin(),
                              {&report.pageHeader, -1, 0, -1, report.marginTop, report.pageHeader.height});
            page.bands.push_back({&report.pageFooter, -1, 0, -1, bodyBottom, report.pageFooter.height});
        }
    }
};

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

std::vector<Page> paginate(const Document &document)
{
    Paginator paginator(document);
    paginator.run();
    return std::move(paginator.pages);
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
    case Content::Kind::PageOfPages:
        return QStringLiteral("%1 de %2").arg(pageNumber).arg(pageCount);
    case Content::Kind::Sum: {
        const Money total = sumOf(document, content.text, placed.firstRow, placed.lastRow);
        return displayText(db::Value(QVariant(qint64(total.units())), db::FieldKind::Currency), content.format);
    }
    case Content::Kind::Field:
        break;
    }
    const QString text = displayText(document.value(content.text, placed.row), content.format);
    return text.isEmpty() ? text : content.prefix + text + content.suffix;
}

} // namespace zeltra::report
