#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class QPrinter;
class QTimer;

namespace Ui {
class PreviewWindow;
}

namespace zeltra::report {

class Printout;
class PageView;
struct Document;

// The print preview: the document's pages at real size on screen (100 % at the screen's
// logical resolution), page by page, to print or save as PDF. Captioned with the document's
// name; Escape closes it. Pages are drawn only when shown. A printout still being laid out
// shows its first pages while the rest are laid out, a slice at a time between the user's
// events; printing, saving and the last page wait for the end.
class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    explicit PreviewWindow(std::shared_ptr<Printout> printout, QWidget *parent = nullptr);
    ~PreviewWindow() override;

    Ui::PreviewWindow *ui() const { return ui_.get(); }
    const Printout &printout() const { return *printout_; }
    int currentPage() const { return page_; }      // from 0
    double zoom() const { return zoom_; }          // 1: real size

    void showPage(int index);
    void setZoom(double zoom);
    void zoomToPageWidth();
    void zoomToWholePage();
    void printDocument();
    void savePdf();

    // Asks for the printer; false when the user cancels. The printer dialog unless replaced.
    static inline std::function<bool(QPrinter &printer, QWidget *parent)> choosePrinter;

    // Dots per millimetre of the screen at 100 %.
    double screenDotsPerMm() const;

signals:
    // A page was drawn on the screen.
    void pagePainted(int index);
    // Every page is laid out.
    void layoutFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void showCount();
    void layOutMore();
    void finishLayout();
    // Page Up/Down, Home and End turn the pages, wherever the focus is.
    bool turnsPage(int key);

    std::unique_ptr<Ui::PreviewWindow> ui_;
    std::shared_ptr<Printout> printout_;
    PageView *view_;
    QTimer *layout_ = nullptr;
    int page_ = 0;
    double zoom_ = 1.0;
    enum class Fit { None, Width, Page } fit_ = Fit::None;
};

// How the preview first shows the page: at real size, or as wide as the window.
enum class PreviewZoom { RealSize, PageWidth };

// Shows the document in a maximised preview (at 100 % unless asked) as soon as its first page
// is laid out, until the user closes it. Missing fonts and other failures reach the user as the
// standard error box.
void preview(std::shared_ptr<Document> document, QWidget *parent = nullptr, PreviewZoom zoom = PreviewZoom::RealSize);

} // namespace zeltra::report
