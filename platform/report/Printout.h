#pragma once

#include "report/Document.h"

#include <QImage>
#include <QString>

#include <memory>
#include <stdexcept>
#include <vector>

class QPainter;
class QPrinter;

namespace zeltra::report {

// A failure to write the document out, with a message for the user.
struct OutputError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A document laid out on pages, and the one renderer that draws them: on the preview, on a
// printer and into a PDF, every item in the same place from the sheet's edge.
class Printout {
public:
    // Whether the pages are all laid out at once, or as they are asked for.
    enum class Layout { Whole, AsNeeded };

    // Loads the fonts (FontsMissing when they are not there) and lays the pages out (as
    // they are asked for: none yet).
    explicit Printout(std::shared_ptr<Document> document, Layout layout = Layout::Whole);
    ~Printout();

    const QString &name() const { return document_->report.name; }
    // The name a saved copy is proposed under, without extension.
    const QString &fileName() const { return document_->report.fileName.isEmpty() ? name() : document_->report.fileName; }
    const Document &document() const { return *document_; }
    // The pages laid out so far: all of them once the layout is complete.
    int pageCount() const { return pagination_->completePages(); }
    bool layoutComplete() const { return pagination_->done(); }
    // Lays pages out until there are so many, or to the end.
    void layOutPages(int pages) const { pagination_->layOutUntil(pages); }
    void layOutAll() const { pagination_->layOutAll(); }
    double paperWidth() const { return document_->report.paperWidth; }
    double paperHeight() const { return document_->report.paperHeight; }
    const Page &page(int index) const { return pagination_->pages().at(static_cast<size_t>(index)); }

    // Draws the page (from 0, laid out) on a painter whose device has `dotsPerMm` dots per
    // millimetre, its origin at the sheet's top-left corner. While the layout is not complete
    // the count of pages shows as not yet known.
    void drawPage(QPainter &painter, int index, double dotsPerMm) const;
    // The page on white, at the resolution.
    QImage pageImage(int index, double dotsPerMm) const;

    // A PDF of every page, titled with the document's name. The file is replaced only once
    // the new one is whole; OutputError otherwise (the old file stays as it was). The layout is
    // completed first.
    void writePdf(const QString &path) const;
    // Every page on the printer, positions taken from the sheet's edge; the layout completed first.
    void print(QPrinter &printer) const;

private:
    std::shared_ptr<Document> document_;
    // Laying pages out changes what the printout holds, not what it prints.
    std::unique_ptr<Pagination> pagination_;
};

} // namespace zeltra::report
