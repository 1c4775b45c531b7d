#include "report/PreviewWindow.h"

#include "report/Printout.h"
#include "UserFolders.h"
#include "ui/Messages.h"
#include "ui/Navegador.h"
#include "ui_PreviewWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace zeltra::report {

// The page being previewed, drawn at the window's zoom when it is painted.
class PageView : public QWidget {
public:
    PageView(const Printout &printout, QWidget *parent, std::function<void(int)> painted)
        : QWidget(parent), printout_(printout), painted_(std::move(painted))
    {
    }

    void show(int page, double dotsPerMm)
    {
        page_ = page;
        dotsPerMm_ = dotsPerMm;
        image_ = QImage();
        resize(qRound(printout_.paperWidth() * dotsPerMm) + 2 * kMargin,
               qRound(printout_.paperHeight() * dotsPerMm) + 2 * kMargin);
        update();
    }

    static constexpr int kMargin = 12;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0x80, 0x80, 0x80));
        if (printout_.pageCount() == 0)
            return;
        const qreal ratio = devicePixelRatioF();
        const bool fresh = image_.isNull();
        if (fresh) {
            image_ = printout_.pageImage(page_, dotsPerMm_ * ratio);
            image_.setDevicePixelRatio(ratio);
        }
        painter.drawImage(QPoint(kMargin, kMargin), image_);
        painter.setPen(Qt::black);
        painter.drawRect(QRectF(kMargin - 1, kMargin - 1, image_.width() / ratio + 1, image_.height() / ratio + 1));
        if (fresh)
            painted_(page_);
    }

private:
    const Printout &printout_;
    std::function<void(int)> painted_;
    int page_ = 0;
    double dotsPerMm_ = 1;
    QImage image_;
};

namespace {

constexpr double kZoomStep = 1.25;
// How much the layout does between two looks at the user's events: so many pages, or so long.
constexpr int kLayoutSlicePages = 50;
constexpr int kLayoutSliceMs = 15;
constexpr double kSmallestZoom = 0.1;
constexpr double kLargestZoom = 8.0;

bool printerDialog(QPrinter &printer, QWidget *parent)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

PreviewWindow::PreviewWindow(std::shared_ptr<Printout> printout, QWidget *parent)
    : QDialog(parent), ui_(std::make_unique<Ui::PreviewWindow>()), printout_(std::move(printout))
{
    ui_->setupUi(this);
    setWindowTitle(printout_->name());
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    view_ = new PageView(*printout_, ui_->rolagem, [this](int page) { emit pagePainted(page); });
    ui_->rolagem->setWidget(view_);
    ui_->rolagem->setBackgroundRole(QPalette::Dark);
    connect(ui_->btPrimeira, &QToolButton::clicked, this, [this] { showPage(0); });
    connect(ui_->btAnterior, &QToolButton::clicked, this, [this] { showPage(page_ - 1); });
    connect(ui_->btProxima, &QToolButton::clicked, this, [this] { showPage(page_ + 1); });
    connect(ui_->btUltima, &QToolButton::clicked, this, [this] {
        finishLayout();
        showPage(printout_->pageCount() - 1);
    });
    connect(ui_->btAmpliar, &QToolButton::clicked, this, [this] { setZoom(zoom_ * kZoomStep); });
    connect(ui_->btReduzir, &QToolButton::clicked, this, [this] { setZoom(zoom_ / kZoomStep); });
    connect(ui_->btTamanhoReal, &QToolButton::clicked, this, [this] { setZoom(1.0); });
    connect(ui_->btLarguraPagina, &QToolButton::clicked, this, &PreviewWindow::zoomToPageWidth);
    connect(ui_->btPaginaInteira, &QToolButton::clicked, this, &PreviewWindow::zoomToWholePage);
    connect(ui_->btImprimir, &QToolButton::clicked, this, &PreviewWindow::printDocument);
    connect(ui_->btSalvarPdf, &QToolButton::clicked, this, &PreviewWindow::savePdf);
    connect(ui_->btFechar, &QToolButton::clicked, this, &QDialog::reject);
    ui_->rolagem->installEventFilter(this);
    printout_->layOutPages(1);
    if (!printout_->layoutComplete()) {
        layout_ = new QTimer(this);
        layout_->setInterval(0);
        connect(layout_, &QTimer::timeout, this, &PreviewWindow::layOutMore);
        layout_->start();
    }
    refresh();
}

void PreviewWindow::layOutMore()
{
    QElapsedTimer slice;
    slice.start();
    const int until = printout_->pageCount() + kLayoutSlicePages;
    while (!printout_->layoutComplete() && printout_->pageCount() < until && slice.elapsed() < kLayoutSliceMs)
        printout_->layOutPages(printout_->pageCount() + 1);
    if (printout_->layoutComplete()) {
        layout_->stop();
        refresh();   // the page shows the count of pages now known
        emit layoutFinished();
    } else {
        showCount();
    }
}

void PreviewWindow::finishLayout()
{
    if (printout_->layoutComplete())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    printout_->layOutAll();
    QApplication::restoreOverrideCursor();
    layOutMore();
}

PreviewWindow::~PreviewWindow() = default;

double PreviewWindow::screenDotsPerMm() const
{
    return logicalDpiX() / 25.4;
}

void PreviewWindow::showPage(int index)
{
    page_ = std::clamp(index, 0, std::max(0, printout_->pageCount() - 1));
    refresh();
    ui_->rolagem->verticalScrollBar()->setValue(0);
}

void PreviewWindow::setZoom(double zoom)
{
    fit_ = Fit::None;
    zoom_ = std::clamp(zoom, kSmallestZoom, kLargestZoom);
    refresh();
}

void PreviewWindow::zoomToPageWidth()
{
    const double room = ui_->rolagem->viewport()->width() - 2 * PageView::kMargin;
    zoom_ = std::clamp(room / (printout_->paperWidth() * screenDotsPerMm()), kSmallestZoom, kLargestZoom);
    fit_ = Fit::Width;
    refresh();
}

void PreviewWindow::zoomToWholePage()
{
    const QSize room = ui_->rolagem->viewport()->size() - QSize(2 * PageView::kMargin, 2 * PageView::kMargin);
    const double dotsPerMm = std::min(room.width() / printout_->paperWidth(), room.height() / printout_->paperHeight());
    zoom_ = std::clamp(dotsPerMm / screenDotsPerMm(), kSmallestZoom, kLargestZoom);
    fit_ = Fit::Page;
    refresh();
}

void PreviewWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (fit_ == Fit::Width)
        zoomToPageWidth();
    else if (fit_ == Fit::Page)
        zoomToWholePage();
}

bool PreviewWindow::turnsPage(int key)
{
    switch (key) {
    case Qt::Key_PageUp: showPage(page_ - 1); return true;
    case Qt::Key_PageDown: showPage(page_ + 1); return true;
    case Qt::Key_Home: showPage(0); return true;
    case Qt::Key_End:
        finishLayout();
        showPage(printout_->pageCount() - 1);
        return true;
    default: return false;
    }
}

void PreviewWindow::keyPressEvent(QKeyEvent *event)
{
    if (!turnsPage(event->key()))
        QDialog::keyPressEvent(event);
}

bool PreviewWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && turnsPage(static_cast<QKeyEvent *>(event)->key()))
        return true;
    return QDialog::eventFilter(watched, event);
}

void PreviewWindow::refresh()
{
    showCount();
    ui_->lbZoom->setText(QStringLiteral("%1 %").arg(std::lround(zoom_ * 100)));
    view_->show(page_, screenDotsPerMm() * zoom_);
}

// The page and the count of pages, with "…" while more are being laid out.
void PreviewWindow::showCount()
{
    const int count = printout_->pageCount();
    const bool complete = printout_->layoutComplete();
    ui_->lbPagina->setText(QStringLiteral("Página %1 de %2%3")
                               .arg(page_ + 1)
                               .arg(count)
                               .arg(complete ? QString() : QStringLiteral("…")));
    ui_->btPrimeira->setEnabled(page_ > 0);
    ui_->btAnterior->setEnabled(page_ > 0);
    ui_->btProxima->setEnabled(page_ + 1 < count);
    ui_->btUltima->setEnabled(page_ + 1 < count || !complete);
}

void PreviewWindow::printDocument()
{
    ui::guarded([this] {
        finishLayout();
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(printout_->name());
        printer.setFromTo(1, printout_->pageCount());
        const auto choose = choosePrinter ? choosePrinter : printerDialog;
        if (choose(printer, this))
            printout_->print(printer);
    });
}

// Proposed in the user's documents folder under the document's file name; once written, the
// user may open it at once.
void PreviewWindow::savePdf()
{
    const QString proposto = QDir(userfolders::documentsFolder()).filePath(printout_->fileName() + QStringLiteral(".pdf"));
    QString path = ui::messages().chooseSaveFile(QStringLiteral("Salvar como PDF"), proposto,
                                                 QStringLiteral("Documento PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    finishLayout();
    const bool salvo = ui::guarded([&] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        struct Restore {
            ~Restore() { QApplication::restoreOverrideCursor(); }
        } restore;
        printout_->writePdf(path);
    });
    if (!salvo)
        return;
    const QString pergunta =
        QStringLiteral("O PDF foi salvo em \"%1\".\nDeseja abri-lo agora?").arg(QDir::toNativeSeparators(path));
    if (ui::askYesNo(QStringLiteral("Aviso"), pergunta))
        ui::abreEndereco(QUrl::fromLocalFile(path));
}

void preview(std::shared_ptr<Document> document, QWidget *parent, PreviewZoom zoom)
{
    std::shared_ptr<Printout> printout;
    if (!ui::guarded([&] { printout = std::make_shared<Printout>(std::move(document), Printout::Layout::AsNeeded); }))
        return;
    PreviewWindow window(printout, parent ? parent : QApplication::activeWindow());
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    // Fitted once the window is shown and laid out at its maximised size (and again whenever
    // it is resized).
    if (zoom == PreviewZoom::PageWidth)
        QTimer::singleShot(0, &window, &PreviewWindow::zoomToPageWidth);
    window.exec();
}

} // namespace zeltra::report
