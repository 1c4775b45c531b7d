#pragma once

#include <QColor>
#include <QString>

#include <variant>
#include <vector>

// A report's layout as data: a page, bands, and in each band a table of items placed in
// millimetres (fonts in points). Nothing here draws; the pagination lays the bands out on
// pages and the renderer draws them, the same on screen, on paper and in a PDF.
namespace zeltra::report {

// A box in millimetres from its band's top-left corner.
struct Box {
    double left = 0, top = 0, width = 0, height = 0;
    double right() const { return left + width; }
    double bottom() const { return top + height; }
};

// The document's font names; the engine maps them to the metric-compatible faces it ships.
enum class Family { Arial, TimesNewRoman, CourierNew };

struct Font {
    Family family = Family::Arial;
    double points = 10;
    bool bold = false;
};

enum class Align { Left, Center, Right };

// What a text item shows.
struct Content {
    enum class Kind {
        Literal,       // text as it stands
        Field,         // "Field" of the row, or "Source.Field" of a named one-row source
        PageNumber,    // the page's number
        PageOfPages,   // "n de N"
        Sum,           // sum of a money field over the band's rows (group or whole report)
    };
    Kind kind = Kind::Literal;
    QString text;      // the literal, or the field's name
    QString format;    // display format: "dd/MM/yyyy", "###,###,###,###0.00", ...
    QString prefix;    // put before a field's text (only when the field has one)
    QString suffix;    // put after it
};

inline Content literal(const QString &text) { return {Content::Kind::Literal, text, {}, {}, {}}; }
inline Content field(const QString &name, const QString &format = {})
{
    return {Content::Kind::Field, name, format, {}, {}};
}

// Text drawn from the top of its box. Rotated text is turned 90° and reads upwards: its
// line starts at the box's bottom edge and its top lies along the box's left edge.
// Text that does not fit its box draws whole at its size, unless it is marked `fit`: then it
// shrinks by half points until every line fits (down to 5 points); a text on one line that is
// still too wide takes more lines when its box is deep enough, and only then is cut.
// A `fit` text with a `floor` is never cut: it shrinks on one line down to the floor, then
// wraps onto as many lines as it needs at that size, and its band stretches to hold them (see
// Band). Leading blanks keep the width they have at the item's own size, so that a text shifted
// clear of a caption stays clear when it shrinks.
struct TextItem {
    Box box;
    Content content;
    Font font;
    Align align = Align::Left;
    bool wrap = false;
    bool rotated = false;
    bool fit = false;
    double floor = 0;         // points; 0: none
    // The distance from one line's top to the next, whatever the size the text shrinks to: the
    // rows of a form a wrapped text is written on. 0: the font's own line spacing.
    double linePitch = 0;
};

// A BMP, JPEG or PNG picture from a field holding its bytes; anything else draws nothing.
struct PictureItem {
    Box box;
    QString field;
    bool keepAspect = false;   // centred in the box keeping its proportions; otherwise stretched
};

inline const QColor kWhite{0xFF, 0xFF, 0xFF};
inline const QColor kSilver{0xC0, 0xC0, 0xC0};

struct RectItem {
    Box box;
    bool border = true;        // a thin black border
    QColor fill = kWhite;
    bool rounded = false;
};

enum class Edge { Top, Left, Right };
enum class LineStyle { Solid, Dotted, Dashed };

// A 0.75 pt line along one edge of its box.
struct LineItem {
    Box box;
    Edge edge = Edge::Top;
    LineStyle style = LineStyle::Solid;
};

// The rows of another source listed inside a band: the row items repeat every `pitch`
// millimetres from `firstRow`, inside `region`. The region grows with the list; a band
// marked as growing grows with it.
struct ListItem {
    Box region;
    QString source;
    double firstRow = 0;       // top of the first row, from the band's top
    double pitch = 0;
    std::vector<TextItem> rowItems;   // placed from the row's top-left corner at region.left
    // 0: the list grows. Otherwise the region holds this many rows; a longer list is drawn
    // closer and smaller, in proportion, so that every row stays within it.
    int maxRows = 0;
};

// The digits of a field as an Interleaved 2 of 5 barcode of vector bars. The box holds the
// symbol and its blank quiet zone on either side; the bars fill the rest of its width.
struct BarcodeItem {
    Box box;
    QString field;
    double quietZone = 5;      // mm
};

// The text of a field as a QR symbol of vector squares: the largest square the box holds,
// centred, its four-module quiet zone inside it.
struct QrItem {
    Box box;
    QString field;
};

using Item = std::variant<TextItem, PictureItem, RectItem, LineItem, ListItem, BarcodeItem, QrItem>;

// A horizontal strip of the page; its items are drawn in the order listed.
// A band stretches where a text with a floor needs more lines than its row holds: the row ends
// at the first of `stretchLines` below the text's top (or at the band's bottom), and every
// edge at or below that line moves down by what the row needs, so that the rules below and
// across the row follow it.
struct Band {
    double height = 0;
    bool grows = false;          // taller when a wrapping text or a list needs it
    std::vector<Item> items;
    std::vector<double> stretchLines;
};

// A break on a field of the detail rows, with a header before and a footer after each run.
struct Group {
    QString field;
    Band header;
    Band footer;
    bool keepTogether = false;   // starts a new page rather than split, when it fits on one
};

struct Report {
    QString name;                 // the document's name: preview caption, PDF title and file
    QString fileName;             // the PDF's proposed name, without ".pdf"; the name when empty
    double paperWidth = 210, paperHeight = 297;
    double marginLeft = 6.35, marginTop = 6.35, marginRight = 6.35, marginBottom = 6.35;
    Band pageHeader;
    Band pageFooter;
    std::vector<Group> groups;    // outermost first
    std::vector<Band> detail;     // printed in order for every detail row
    Band summary;
};

} // namespace zeltra::report
