#pragma once

#include "report/Layout.h"

#include <QFont>
#include <QString>

#include <vector>

namespace zeltra::report {

// A text broken into lines for its box, at the size it prints. Lengths in millimetres.
struct LaidText {
    QFont font;
    double points = 0;
    std::vector<QString> lines;
    std::vector<double> widths;     // of each line, its trailing blanks left out
    double indent = 0;              // where the first line starts (its leading blanks)
    double ascent = 0;
    double height = 0;              // of one line: ascent and descent
    double lineSpacing = 0;
    bool clip = false;              // still too big at the smallest size: cut to the box

    // The depth the lines take from the box's top.
    double depth() const { return lines.empty() ? 0 : height + (static_cast<double>(lines.size()) - 1) * lineSpacing; }
};

inline constexpr double kSmallestPoints = 5.0;

// Breaks and sizes the text as the item asks (see TextItem).
LaidText layOutText(const TextItem &item, const QString &text);

// Whether the item stretches its band when its text needs more lines (see Band).
inline bool stretchesItsBand(const TextItem &item) { return item.fit && item.floor > 0 && !item.rotated; }

// Whether the text takes one line of its box at the item's own size: nothing to lay out then.
bool fitsOneLineAtItsSize(const TextItem &item, const QString &text);

// Width of a text in millimetres, measured alike for every device.
double textWidth(const QFont &font, const QString &text);

} // namespace zeltra::report
