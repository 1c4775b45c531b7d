/*
 * Tests the report preview window and the Printout behind it: opening, moving between pages, zoom,
 * saving and printing a PDF, and the page count while layout runs in the background. naPrevia
 * opens the preview through preview() on a three-page document, waits for layout, and runs a
 * test's steps once the dialog shows. It then closes the window with Escape, while
 * ScriptedMessages answers file pickers and questions. Other tests build a Printout with
 * Layout::AsNeeded directly, to see pages drawn before the rest are laid out. One test compares a
 * page image with the written PDF rasterised.
 */
#include "Fixtures.h"
#include "PdfTexto.h"
#include "ScriptedMessages.h"

#include "report/Fonts.h"
#include "report/PreviewWindow.h"
#include "report/Printout.h"
#include "ui_PreviewWindow.h"

#include <QPrinter>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace zeltra::report;

namespace {

class PreviewWindowTest : public ::testing::Test {
protected:
    // Takes the fonts from the build's font folder, so layout and PDFs use the program's own
    // faces.
    void SetUp() override { setFontFolder(QStringLiteral(ZELTRA_FONTS_DIR)); }
    // choosePrinter is static. Resetting it keeps a hook that captured a finished test's locals
    // from being called later.
    void TearDown() override { PreviewWindow::choosePrinter = nullptr; }

    // Three pages with a ruled box and a line of text on each.
    static std::shared_ptr<Document> documento()
    {
        // One detail band 250 high is printed per source row. It holds a filled box, a dashed
        // rule, a text bound to the Texto field, and a literal text at the right margin.
        auto doc = std::make_shared<Document>();
        doc->report.name = QStringLiteral("Relação de Teste");
        Band banda;
        banda.height = 250;
        banda.items = {RectItem{{10, 10, 120, 40}, true, kSilver, true},
                       LineItem{{10, 60, 150, 0}, Edge::Top, LineStyle::Dashed},
                       TextItem{{12, 12, 100, 6}, field(QStringLiteral("Texto")), Font{Family::Arial, 14, true},
                                Align::Left, false, false, false},
                       TextItem{{170, 10, 6, 80}, literal(QStringLiteral("Girado na margem")),
                                Font{Family::TimesNewRoman, 10, false}, Align::Left, false, true, false}};
        doc->report.detail.push_back(banda);
        auto linhas = std::make_shared<TableSource>();
        for (const char *t : {"Primeira página", "Segunda página", "Terceira página"}) {
            linhas->addRow();
            linhas->set(QStringLiteral("Texto"), QString::fromUtf8(t));
        }
        doc->detailSource = QStringLiteral("Linhas");
        doc->sources[doc->detailSource] = linhas;
        return doc;
    }

    // Opens the preview and runs the steps inside it; true when it closed.
    void naPrevia(const std::function<void(PreviewWindow *)> &passos)
    {
        bool fechou = false;
        testing_support::whenDialogShown<PreviewWindow>([&](PreviewWindow *janela) {
            // Layout must finish before the steps run, so that page counts and navigation are
            // final.
            ASSERT_TRUE(QTest::qWaitFor([janela] { return janela->printout().layoutComplete(); }));
            passos(janela);
            QTest::keyClick(janela, Qt::Key_Escape);
            // Records whether Escape actually closed the window. It is checked once preview() has
            // returned.
            fechou = !janela->isVisible();
        });
        preview(documento());
        EXPECT_TRUE(fechou);
    }

    ScriptedMessages messages;
    QTemporaryDir pasta;
};

TEST_F(PreviewWindowTest, OpensMaximisedAtRealSizeCaptionedWithTheDocument)
{
    naPrevia([](PreviewWindow *j) {
        EXPECT_EQ(j->windowTitle(), QStringLiteral("Relação de Teste"));
        EXPECT_TRUE(j->windowState() & Qt::WindowMaximized);
        EXPECT_DOUBLE_EQ(j->zoom(), 1.0);
        EXPECT_EQ(j->ui()->lbPagina->text(), QStringLiteral("Página 1 de 3"));
        EXPECT_EQ(j->ui()->lbZoom->text(), QStringLiteral("100 %"));
        const QWidget *pagina = j->ui()->rolagem->widget();
        // The page widget is 24 px wider than an A4 page's 210 mm at the window's logical dpi. At
        // 96 dpi that page is 210 × 96 / 25.4 ≈ 793.7 px.
        EXPECT_NEAR(pagina->width() - 24, 210 * j->logicalDpiX() / 25.4, 1.0);   // real size
    });
}

// A page of its own for each of many rows, numbered "n de N".
std::shared_ptr<Document> muitasPaginas(int paginas)
{
    auto doc = std::make_shared<Document>();
    doc->report.name = QStringLiteral("Muitas páginas");
    Band banda;
    banda.height = 250;
    banda.items = {TextItem{{10, 10, 100, 6}, field(QStringLiteral("Texto")), Font{Family::Arial, 12, false}},
                   TextItem{{10, 20, 100, 6}, Content{Content::Kind::PageOfPages, {}, {}, {}, {}},
                            Font{Family::Arial, 12, false}}};
    doc->report.detail.push_back(banda);
    auto linhas = std::make_shared<TableSource>();
    for (int i = 1; i <= paginas; ++i) {
        linhas->addRow();
        linhas->set(QStringLiteral("Texto"), QStringLiteral("Linha %1").arg(i));
    }
    doc->detailSource = QStringLiteral("Linhas");
    doc->sources[doc->detailSource] = linhas;
    return doc;
}

TEST_F(PreviewWindowTest, ShowsItsFirstPageWhileTheRestIsLaidOutAndEndsWithEveryPage)
{
    // AsNeeded lays pages out over time, not all before the window shows.
    auto impresso = std::make_shared<Printout>(muitasPaginas(600), Printout::Layout::AsNeeded);
    PreviewWindow janela(impresso);
    std::vector<std::pair<int, bool>> pintadas;   // the page drawn, and whether the layout had ended
    QString contagemNaPrimeira;
    // Keeps each painted page together with whether layout had ended by then. The label text is
    // captured at the first paint.
    QObject::connect(&janela, &PreviewWindow::pagePainted, [&](int pagina) {
        if (pintadas.empty())
            contagemNaPrimeira = janela.ui()->lbPagina->text();
        pintadas.emplace_back(pagina, impresso->layoutComplete());
    });
    bool terminou = false;
    QObject::connect(&janela, &PreviewWindow::layoutFinished, [&] { terminou = true; });
    janela.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return terminou; }, 60000));
    ASSERT_FALSE(pintadas.empty());
    // Page 0 is drawn before layout ends. Its label ends in an ellipsis because the total is not
    // known yet.
    EXPECT_EQ(pintadas.front(), std::make_pair(0, false));
    EXPECT_TRUE(contagemNaPrimeira.startsWith(QStringLiteral("Página 1 de "))) << contagemNaPrimeira.toStdString();
    EXPECT_TRUE(contagemNaPrimeira.endsWith(QStringLiteral("…"))) << contagemNaPrimeira.toStdString();
    // Once laid out, every page is there and the first is drawn again with the count known.
    EXPECT_EQ(impresso->pageCount(), 600);
    EXPECT_EQ(janela.ui()->lbPagina->text(), QStringLiteral("Página 1 de 600"));
    // Page 0 is painted again after layout completes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pintadas.back() == std::make_pair(0, true); }));
    QTest::keyClick(&janela, Qt::Key_End);
    // End goes to the last page, zero-based, so 599.
    EXPECT_EQ(janela.currentPage(), 599);
}

TEST_F(PreviewWindowTest, PrintingAndTheLastPageWaitForTheWholeLayout)
{
    auto impresso = std::make_shared<Printout>(muitasPaginas(300), Printout::Layout::AsNeeded);
    PreviewWindow janela(impresso);
    // Right after construction the layout is incomplete. Pressing End forces the whole layout, so
    // the last page can be found.
    ASSERT_FALSE(impresso->layoutComplete());
    QTest::keyClick(&janela, Qt::Key_End);
    EXPECT_TRUE(impresso->layoutComplete());
    EXPECT_EQ(janela.currentPage(), 299);
    EXPECT_EQ(janela.ui()->lbPagina->text(), QStringLiteral("Página 300 de 300"));
    auto outro = std::make_shared<Printout>(muitasPaginas(300), Printout::Layout::AsNeeded);
    // Only one page is laid out, yet writePdf completes the layout and writes all 300 pages.
    outro->layOutPages(1);
    const QString arquivo = pasta.filePath(QStringLiteral("muitas.pdf"));
    outro->writePdf(arquivo);
    EXPECT_TRUE(outro->layoutComplete());
    EXPECT_EQ(pdf::info(arquivo, QStringLiteral("Pages")).toInt(), 300);
}

TEST_F(PreviewWindowTest, MovesBetweenPagesWithButtonsAndKeys)
{
    naPrevia([](PreviewWindow *j) {
        auto *ui = j->ui();
        EXPECT_FALSE(ui->btAnterior->isEnabled());
        QTest::mouseClick(ui->btProxima, Qt::LeftButton);
        EXPECT_EQ(ui->lbPagina->text(), QStringLiteral("Página 2 de 3"));
        QTest::mouseClick(ui->btUltima, Qt::LeftButton);
        EXPECT_EQ(ui->lbPagina->text(), QStringLiteral("Página 3 de 3"));
        EXPECT_FALSE(ui->btProxima->isEnabled());
        QTest::mouseClick(ui->btAnterior, Qt::LeftButton);
        EXPECT_EQ(j->currentPage(), 1);
        QTest::keyClick(j, Qt::Key_Home);
        EXPECT_EQ(ui->lbPagina->text(), QStringLiteral("Página 1 de 3"));
        QTest::keyClick(j, Qt::Key_End);
        EXPECT_EQ(j->currentPage(), 2);
    });
}

TEST_F(PreviewWindowTest, ZoomsInOutToWidthAndToTheWholePage)
{
    naPrevia([](PreviewWindow *j) {
        auto *ui = j->ui();
        QTest::mouseClick(ui->btAmpliar, Qt::LeftButton);
        // One enlargement takes the zoom from 100 to 125 %. Two reductions take it from 125 to 100
        // and then to 80 %.
        EXPECT_EQ(ui->lbZoom->text(), QStringLiteral("125 %"));
        QTest::mouseClick(ui->btReduzir, Qt::LeftButton);
        QTest::mouseClick(ui->btReduzir, Qt::LeftButton);
        EXPECT_EQ(ui->lbZoom->text(), QStringLiteral("80 %"));
        QTest::mouseClick(ui->btLarguraPagina, Qt::LeftButton);
        // Fit-to-width matches the viewport width within 2 px. Whole page fits the viewport height
        // within 1 px.
        EXPECT_NEAR(ui->rolagem->widget()->width(), ui->rolagem->viewport()->width(), 2);
        QTest::mouseClick(ui->btPaginaInteira, Qt::LeftButton);
        EXPECT_LE(ui->rolagem->widget()->height(), ui->rolagem->viewport()->height() + 1);
        QTest::mouseClick(ui->btTamanhoReal, Qt::LeftButton);
        EXPECT_EQ(ui->lbZoom->text(), QStringLiteral("100 %"));
    });
}

TEST_F(PreviewWindowTest, SavesThePdfUnderTheDocumentsName)
{
    const QString destino = pasta.filePath(QStringLiteral("copia.pdf"));
    // The file picker returns destino, and the offer to open the saved PDF is answered No.
    messages.pick(destino).answer(zeltra::ui::Answer::No);
    naPrevia([](PreviewWindow *j) { QTest::mouseClick(j->ui()->btSalvarPdf, Qt::LeftButton); });
    ASSERT_EQ(messages.pickerCaptions.size(), 1);
    // The proposed path ends in the document's name plus ".pdf".
    EXPECT_TRUE(messages.pickerProposals.first().endsWith(QStringLiteral("/Relação de Teste.pdf")));
    EXPECT_EQ(pdf::info(destino, QStringLiteral("Title")), QStringLiteral("Relação de Teste"));
    EXPECT_EQ(pdf::info(destino, QStringLiteral("Pages")), QStringLiteral("3"));
    ASSERT_EQ(messages.shown.size(), 1);   // offered to open; "Não" opens nothing
    EXPECT_TRUE(messages.last().text.startsWith(QStringLiteral("O PDF foi salvo em")));
    // Clearing shown lets the second run start with no messages.
    messages.shown.clear();
    messages.pick(QString());   // cancelled: nothing written, nothing said
    naPrevia([](PreviewWindow *j) { QTest::mouseClick(j->ui()->btSalvarPdf, Qt::LeftButton); });
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(PreviewWindowTest, PrintsEveryPageOnTheChosenPrinter)
{
    const QString arquivo = pasta.filePath(QStringLiteral("impresso.pdf"));
    int perguntas = 0;
    // Stands in for the printer dialog: it sends output to a PDF file and returns true, as if the
    // user had accepted. Counting the calls proves the user is asked once.
    PreviewWindow::choosePrinter = [&](QPrinter &impressora, QWidget *) {
        ++perguntas;
        impressora.setOutputFormat(QPrinter::PdfFormat);
        impressora.setOutputFileName(arquivo);
        return true;
    };
    naPrevia([](PreviewWindow *j) { QTest::mouseClick(j->ui()->btImprimir, Qt::LeftButton); });
    EXPECT_EQ(perguntas, 1);
    const auto palavras = pdf::palavras(arquivo);
    // Page 3 must carry both the field text and the literal drawn at the margin.
    const QString terceira = pdf::textoDaPagina(palavras, 3);
    EXPECT_TRUE(terceira.contains(QStringLiteral("Terceira página"))) << terceira.toStdString();
    EXPECT_TRUE(terceira.contains(QStringLiteral("Girado na margem"))) << terceira.toStdString();
}

TEST_F(PreviewWindowTest, ThePreviewImageMatchesThePdfRasterised)
{
    Printout printout(documento());
    const QString arquivo = pasta.filePath(QStringLiteral("doc.pdf"));
    printout.writePdf(arquivo);
    // 96 / 25.4 ≈ 3.78 px per mm, the same scale as rasterising at 96 dpi, so both images come out
    // the same size. rasteriza counts pages from 1 while pageImage counts from 0. Both images are
    // turned to grey before comparing.
    const QImage previa = printout.pageImage(0, 96 / 25.4).convertToFormat(QImage::Format_Grayscale8);
    const QImage poppler = QImage(pdf::rasteriza(arquivo, 1, 96, pasta.path())).convertToFormat(QImage::Format_Grayscale8);
    ASSERT_EQ(previa.size(), poppler.size());
    // Anti-aliasing differs at the edges of glyphs and rules: at most 1.5 % of the pixels may
    // differ by more than a quarter of the grey scale.
    qint64 diferentes = 0;
    for (int y = 0; y < previa.height(); ++y)
        for (int x = 0; x < previa.width(); ++x)
            diferentes += std::abs(previa.pixelColor(x, y).value() - poppler.pixelColor(x, y).value()) > 64;
    const double fracao = double(diferentes) / (previa.width() * previa.height());
    EXPECT_LT(fracao, 0.015) << fracao;
}

} // namespace
