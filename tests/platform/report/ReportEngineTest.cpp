#include "DiscoCheio.h"
#include "PdfTexto.h"
#include "QtPrinters.h"

#include "report/Fonts.h"
#include "report/Printout.h"
#include "report/TextLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zeltra::report;

namespace {

constexpr double kTolerancia = 0.3;   // mm

class ReportEngineTest : public ::testing::Test {
protected:
    void SetUp() override { setFontFolder(QStringLiteral(ZELTRA_FONTS_DIR)); }

    static TextItem texto(Box caixa, const QString &conteudo, Font fonte, Align alinha = Align::Left,
                          bool quebra = false, bool gira = false, bool ajusta = false)
    {
        return {caixa, literal(conteudo), fonte, alinha, quebra, gira, ajusta};
    }

    // A document of one page whose detail band holds the items, over `linhas` rows.
    static std::shared_ptr<Document> documento(std::vector<Item> itens, double altura = 100, int linhas = 1)
    {
        auto doc = std::make_shared<Document>();
        doc->report.name = QStringLiteral("Teste do Motor");
        Band banda;
        banda.height = altura;
        banda.items = std::move(itens);
        doc->report.detail.push_back(banda);
        auto fonte = std::make_shared<TableSource>();
        for (int i = 0; i < linhas; ++i) {
            fonte->addRow();
            fonte->set(QStringLiteral("N"), i + 1, zeltra::db::FieldKind::Integer);
            fonte->set(QStringLiteral("Grupo"), (i / 3) + 1, zeltra::db::FieldKind::Integer);
            fonte->set(QStringLiteral("Valor"), qint64(10000) * (i + 1), zeltra::db::FieldKind::Currency);
        }
        doc->detailSource = QStringLiteral("Linhas");
        doc->sources[doc->detailSource] = fonte;
        return doc;
    }

    QString pdf(const std::shared_ptr<Document> &doc, const QString &nome = QStringLiteral("saida.pdf"))
    {
        const QString caminho = pasta.filePath(nome);
        Printout(doc).writePdf(caminho);
        return caminho;
    }

    QTemporaryDir pasta;
};

// Where a text item must be read back: the origin is the sheet's corner plus the margins.
struct Esperado {
    TextItem item;
    const char *palavra;
};

TEST_F(ReportEngineTest, TextSitsAtTheTopOfItsBoxAlignedAsAsked)
{
    const Font arial{Family::Arial, 10, false};
    const Font arialNegrito{Family::Arial, 12, true};
    const Font times{Family::TimesNewRoman, 14, false};
    const Font timesNegrito{Family::TimesNewRoman, 9, true};
    const Font courier{Family::CourierNew, 10, false};
    const std::vector<Esperado> casos = {
        {texto({10, 5, 60, 5}, QStringLiteral("Esquerda"), arial), "Esquerda"},
        {texto({10, 15, 60, 6}, QStringLiteral("Direita"), arialNegrito, Align::Right), "Direita"},
        {texto({10, 25, 60, 6}, QStringLiteral("Centro"), times, Align::Center), "Centro"},
        {texto({80, 5, 40, 4}, QStringLiteral("Negrito"), timesNegrito), "Negrito"},
        {texto({80, 15, 40, 4}, QStringLiteral("Mono"), courier, Align::Right), "Mono"},
        {texto({150, 5, 4, 60}, QStringLiteral("Girado"), arial, Align::Left, false, true), "Girado"},
    };
    std::vector<Item> itens;
    for (const Esperado &c : casos)
        itens.push_back(c.item);
    const auto palavras = pdf::palavras(pdf(documento(itens)));
    for (const Esperado &c : casos) {
        SCOPED_TRACE(c.palavra);
        const pdf::Palavra *p = pdf::procura(palavras, QString::fromLatin1(c.palavra));
        ASSERT_TRUE(p);
        const Box &b = c.item.box;
        const double x = 6.35 + b.left, y = 6.35 + b.top;
        if (c.item.rotated) {
            EXPECT_NEAR(p->xMin, x, kTolerancia);
            EXPECT_NEAR(p->yMax, y + b.height, kTolerancia);
            continue;
        }
        EXPECT_NEAR(p->yMin, y, kTolerancia);
        switch (c.item.align) {
        case Align::Left: EXPECT_NEAR(p->xMin, x, kTolerancia); break;
        case Align::Right: EXPECT_NEAR(p->xMax, x + b.width, kTolerancia); break;
        case Align::Center: EXPECT_NEAR(p->meioX(), x + b.width / 2, kTolerancia); break;
        }
    }
}

TEST_F(ReportEngineTest, FittingTextShrinksByHalfPointsUntilItFitsAndThenIsCut)
{
    const Font arial{Family::Arial, 10, false};
    const QString longo = QStringLiteral("UM NOME DE CLIENTE BEM MAIS LONGO QUE A SUA CAIXA");
    const TextItem normal = texto({0, 0, 60, 4}, longo, arial, Align::Left, false, false, true);
    const LaidText encolhido = layOutText(normal, longo);
    EXPECT_LT(encolhido.points, 10);
    EXPECT_GE(encolhido.points, kSmallestPoints);
    EXPECT_DOUBLE_EQ(encolhido.points * 2, std::round(encolhido.points * 2));
    EXPECT_LE(encolhido.widths.front(), 60.01);
    EXPECT_FALSE(encolhido.clip);

    const TextItem apertado = texto({0, 0, 10, 4}, longo, arial, Align::Left, false, false, true);
    const LaidText cortado = layOutText(apertado, longo);
    EXPECT_DOUBLE_EQ(cortado.points, kSmallestPoints);
    EXPECT_TRUE(cortado.clip);

    const TextItem rotulo = texto({0, 0, 10, 4}, longo, arial);   // captions draw whole
    EXPECT_DOUBLE_EQ(layOutText(rotulo, longo).points, 10);
}

TEST_F(ReportEngineTest, WrappedFittingTextKeepsItsLinesInTheBoxAndItsIndentAtItsOwnSize)
{
    const Font arial11{Family::Arial, 11, true};
    const QString extenso = QString(35, QLatin1Char(' ')) +
                            QStringLiteral("(QUATROCENTOS E QUARENTA E QUATRO MIL, QUATROCENTOS E QUARENTA E QUATRO "
                                           "REAIS E QUARENTA E QUATRO CENTAVOS)");
    const TextItem item = texto({0, 0, 147.638, 9.26}, extenso, arial11, Align::Left, true, false, true);
    const LaidText laid = layOutText(item, extenso);
    EXPECT_LE(laid.lines.size(), 2u);
    EXPECT_LE(laid.depth(), 9.27);
    EXPECT_LT(laid.points, 11);
    EXPECT_NEAR(laid.indent, textWidth(qtFont(arial11, 11), QString(35, QLatin1Char(' '))), 0.01);
    // Every word is there, in order.
    QStringList palavras;
    for (const QString &l : laid.lines)
        palavras << l.simplified();
    EXPECT_EQ(palavras.join(QLatin1Char(' ')), extenso.simplified());
}

TEST_F(ReportEngineTest, BlanksInsideALineStayAndBlanksAtABreakGo)
{
    const Font arial{Family::Arial, 10, false};
    const QString data = QStringLiteral("QUINZE  DIAS DO MÊS DE MARÇO ");
    const TextItem largo = texto({0, 0, 150, 4}, data, arial, Align::Left, true);
    EXPECT_EQ(layOutText(largo, data).lines, std::vector<QString>{data});
    const TextItem estreito = texto({0, 0, 30, 20}, data, arial, Align::Left, true);
    const auto linhas = layOutText(estreito, data).lines;
    ASSERT_GE(linhas.size(), 2u);
    EXPECT_EQ(linhas.front(), QStringLiteral("QUINZE  DIAS DO"));
}

TEST_F(ReportEngineTest, ABandThatDoesNotFitStartsTheNextPageAndPagesCountThemselves)
{
    const Font arial{Family::Arial, 10, false};
    TextItem numero{{0, 0, 20, 5}, field(QStringLiteral("N")), arial, Align::Left, false, false, false};
    TextItem pagina{{100, 0, 40, 5}, Content{Content::Kind::PageOfPages, {}, {}, {}, {}}, arial, Align::Right,
                    false, false, false};
    auto doc = documento({numero, pagina}, 100, 5);   // 284.3 mm of body: two bands a page
    doc->report.pageFooter.height = 10;
    doc->report.pageFooter.items.push_back(pagina);
    Printout printout(doc);
    ASSERT_EQ(printout.pageCount(), 3);
    EXPECT_EQ(printout.page(0).bands.size(), 4u);   // header, two rows, footer
    const auto palavras = pdf::palavras(pdf(doc));
    EXPECT_EQ(pdf::textoDaPagina(palavras, 1), QStringLiteral("1 1 de 3 2 1 de 3 1 de 3"));
    EXPECT_EQ(pdf::textoDaPagina(palavras, 3), QStringLiteral("5 3 de 3 3 de 3"));
}

TEST_F(ReportEngineTest, GroupsBreakOnTheirFieldWithSumsOverTheirRows)
{
    const Font arial{Family::Arial, 10, false};
    auto doc = documento({TextItem{{0, 0, 20, 5}, field(QStringLiteral("N")), arial, Align::Left, false, false, false}},
                         5, 7);
    Group grupo;
    grupo.field = QStringLiteral("Grupo");
    grupo.header.height = 5;
    grupo.header.items.push_back(TextItem{{0, 0, 30, 5},
                                          Content{Content::Kind::Field, QStringLiteral("Grupo"), {}, QStringLiteral("G"), {}},
                                          arial, Align::Left, false, false, false});
    grupo.footer.height = 5;
    grupo.footer.items.push_back(TextItem{{0, 0, 40, 5},
                                          Content{Content::Kind::Sum, QStringLiteral("Valor"), QStringLiteral("###,##0.00"),
                                                  {}, {}},
                                          arial, Align::Left, false, false, false});
    doc->report.groups.push_back(grupo);
    doc->report.summary.height = 5;
    doc->report.summary.items.push_back(TextItem{{0, 0, 40, 5},
                                                 Content{Content::Kind::Sum, QStringLiteral("Valor"),
                                                         QStringLiteral("###,##0.00"), {}, {}},
                                                 arial, Align::Left, false, false, false});
    const auto palavras = pdf::palavras(pdf(doc));
    EXPECT_EQ(pdf::textoDaPagina(palavras, 1),
              QStringLiteral("G1 1 2 3 6,00 G2 4 5 6 15,00 G3 7 7,00 28,00"));
}

TEST_F(ReportEngineTest, AGroupKeptTogetherStartsANewPageRatherThanSplit)
{
    const Font arial{Family::Arial, 10, false};
    auto doc = documento({TextItem{{0, 0, 20, 5}, field(QStringLiteral("N")), arial, Align::Left, false, false, false}},
                         80, 6);   // three rows of 80 mm fit a page; a group holds three rows
    Group grupo;
    grupo.field = QStringLiteral("Grupo");
    grupo.header.height = 20;
    grupo.keepTogether = true;
    doc->report.groups.push_back(grupo);
    Printout printout(doc);
    ASSERT_EQ(printout.pageCount(), 2);   // 20 + 3 × 80 = 260 fits; the second group goes to page 2
    const auto palavras = pdf::palavras(pdf(doc));
    EXPECT_EQ(pdf::textoDaPagina(palavras, 1), QStringLiteral("1 2 3"));
    EXPECT_EQ(pdf::textoDaPagina(palavras, 2), QStringLiteral("4 5 6"));
}

// Two groups, the outer kept together, rows of several heights: laid out a page at a time, the
// pages are those of the whole layout, band for band.
TEST_F(ReportEngineTest, LaidOutAPageAtATimeThePagesAreThoseOfTheWholeLayout)
{
    const Font arial{Family::Arial, 10, false};
    auto doc = documento({TextItem{{0, 0, 20, 5}, field(QStringLiteral("N")), arial}}, 23, 40);
    for (const char *campo : {"Grupo", "N"}) {
        Group grupo;
        grupo.field = QString::fromLatin1(campo);
        grupo.header.height = 11;
        grupo.footer.height = 7;
        grupo.keepTogether = grupo.field == QLatin1String("Grupo");
        doc->report.groups.push_back(grupo);
    }
    doc->report.summary.height = 30;
    const std::vector<Page> inteiras = paginate(*doc);
    Pagination aos_poucos(*doc);
    for (int paginas = 1; !aos_poucos.done(); ++paginas) {
        aos_poucos.layOutUntil(paginas);
        EXPECT_GE(aos_poucos.completePages(), std::min<int>(paginas, static_cast<int>(inteiras.size())));
    }
    const std::vector<Page> &feitas = aos_poucos.pages();
    ASSERT_EQ(feitas.size(), inteiras.size());
    for (size_t p = 0; p < feitas.size(); ++p) {
        ASSERT_EQ(feitas[p].bands.size(), inteiras[p].bands.size()) << p;
        for (size_t b = 0; b < feitas[p].bands.size(); ++b) {
            const PlacedBand &x = feitas[p].bands[b], &y = inteiras[p].bands[b];
            EXPECT_TRUE(x.band == y.band && x.row == y.row && x.firstRow == y.firstRow && x.lastRow == y.lastRow &&
                        x.top == y.top && x.height == y.height)
                << "page " << p << " band " << b;
        }
    }
}

// A value with a floor shrinks on its line; too wide even at the floor, it wraps at that size and
// the row stretches: the rule under it and everything below move down, the rules across follow.
TEST_F(ReportEngineTest, ATextWithAFloorShrinksThenWrapsAndItsRowStretchesWithItsRules)
{
    const Font arial{Family::Arial, 10, false};
    TextItem valor{{2, 0.3, 20, 4.2}, field(QStringLiteral("Texto")), arial, Align::Left, true, false, true, 6};
    auto doc = documento({valor, LineItem{{0, 4.5, 30, 0}, Edge::Top}, LineItem{{0, 0, 0, 4.5}, Edge::Left},
                          TextItem{{2, 6, 20, 4}, literal(QStringLiteral("abaixo")), arial}},
                         10, 3);
    doc->report.detail.front().stretchLines = {4.5};
    auto linhas = std::make_shared<TableSource>();
    const char *const textos[] = {"curto", "um texto mais largo", "um texto que nem a seis pontos cabe na linha"};
    for (const char *texto : textos) {
        linhas->addRow();
        linhas->set(QStringLiteral("Texto"), QString::fromLatin1(texto));
    }
    doc->sources[doc->detailSource] = linhas;
    Printout impresso(doc);
    const auto &faixas = impresso.page(0).bands;
    double cresceu[3] = {};
    for (int i = 0; i < 3; ++i) {
        const PlacedBand &faixa = faixas[static_cast<size_t>(i) + 1];
        const std::vector<Item> itens = placedItems(*doc, faixa);
        const LaidText laid = layOutText(valor, QString::fromLatin1(textos[i]));
        cresceu[i] = faixa.height - 10;
        const double regra = std::get<LineItem>(itens[1]).box.top;
        EXPECT_NEAR(std::get<LineItem>(itens[2]).box.bottom(), regra, 1e-9) << i;   // the rule across follows
        EXPECT_NEAR(std::get<TextItem>(itens[3]).box.top - regra, 1.5, 1e-9) << i;  // what is below moves with it
        EXPECT_LE(valor.box.top + laid.depth(), regra) << i;                           // the lines above the rule
        EXPECT_GE(laid.points, 6.0) << i;
        EXPECT_FALSE(laid.clip) << i;
    }
    EXPECT_EQ(cresceu[0], 0.0);
    EXPECT_EQ(cresceu[1], 0.0);   // it shrank on its line
    EXPECT_GT(cresceu[2], 0.0);
}

QByteArray figura(const char *formato)
{
    return pdf::figuraAzul(formato, 40, 20);
}

TEST_F(ReportEngineTest, PicturesAreBitmapsJpegOrPngAndAnythingElseDrawsNothing)
{
    const struct {
        const char *nome;
        QByteArray bytes;
        bool desenha;
    } casos[] = {
        {"BMP", figura("BMP"), true},
        {"JPEG", figura("JPEG"), true},
        {"PNG", figura("PNG"), true},
        {"XPM", figura("XPM"), false},
        {"lixo", QByteArray("BM isto não é uma figura"), false},
        {"nenhuma", QByteArray(), false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        auto doc = documento({PictureItem{{10, 10, 40, 20}, QStringLiteral("Logo.Bytes"), false}});
        auto logo = std::make_shared<TableSource>();
        logo->set(QStringLiteral("Bytes"), c.bytes, zeltra::db::FieldKind::Blob);
        doc->sources[QStringLiteral("Logo")] = logo;
        const QImage pagina = Printout(doc).pageImage(0, 4);
        const QColor meio = pagina.pixelColor(qRound((6.35 + 30) * 4), qRound((6.35 + 20) * 4));
        EXPECT_EQ(meio.blue() > 200 && meio.red() < 60, c.desenha);
    }
}

TEST_F(ReportEngineTest, APictureKeepingItsAspectIsCentredInItsBox)
{
    auto doc = documento({PictureItem{{0, 0, 100, 20}, QStringLiteral("Logo.Bytes"), true}});
    auto logo = std::make_shared<TableSource>();
    logo->set(QStringLiteral("Bytes"), figura("BMP"), zeltra::db::FieldKind::Blob);   // 2:1
    doc->sources[QStringLiteral("Logo")] = logo;
    const QImage pagina = Printout(doc).pageImage(0, 4);
    const auto azul = [&](double x, double y) {
        return pagina.pixelColor(qRound((6.35 + x) * 4), qRound((6.35 + y) * 4)).blue() > 200 &&
               pagina.pixelColor(qRound((6.35 + x) * 4), qRound((6.35 + y) * 4)).red() < 60;
    };
    EXPECT_TRUE(azul(50, 10));
    EXPECT_TRUE(azul(31, 10));
    EXPECT_FALSE(azul(29, 10));   // 40 mm wide, centred: from 30 to 70
    EXPECT_FALSE(azul(71, 10));
}

// A device that keeps, of every change of pen, brush or transformation it is handed, whether
// something was drawn with it before the next change of the same state.
class EstadosUsados : public QPaintDevice {
public:
    QStringList desperdicados;   // the changes replaced before anything was drawn with them

    QPaintEngine *paintEngine() const override { return &motor_; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 1200;
        case PdmWidth:
            return 9921;
        case PdmHeight:
            return 14031;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(m);
        }
    }

private:
    class Motor : public QPaintEngine {
    public:
        explicit Motor(EstadosUsados &dono) : QPaintEngine(AllFeatures), dono_(dono) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        Type type() const override { return User; }
        void updateState(const QPaintEngineState &estado) override
        {
            const struct {
                DirtyFlag flag;
                const char *nome;
            } estados[] = {{DirtyPen, "caneta"}, {DirtyBrush, "pincel"}, {DirtyTransform, "transformação"}};
            for (const auto &e : estados)
                if (estado.state() & e.flag) {
                    if (pendentes_ & e.flag)
                        dono_.desperdicados << QString::fromLatin1(e.nome);
                    pendentes_ |= e.flag;
                }
        }
        void drawTextItem(const QPointF &, const QTextItem &) override { pendentes_ = {}; }
        void drawPath(const QPainterPath &) override { pendentes_ = {}; }
        void drawLines(const QLineF *, int) override { pendentes_ = {}; }
        void drawRects(const QRectF *, int) override { pendentes_ = {}; }
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override { pendentes_ = {}; }
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { pendentes_ = {}; }
        void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override
        {
            pendentes_ = {};
        }

    private:
        EstadosUsados &dono_;
        DirtyFlags pendentes_;
    };
    mutable Motor motor_{*this};
};

// A PDF writes every change of state into its page: the renderer hands the device only those
// that something is drawn with, whatever the mix of texts, rules and boxes on the page.
TEST_F(ReportEngineTest, TheDeviceIsHandedOnlyTheChangesOfStateThatADrawingUses)
{
    const Font arial{Family::Arial, 10, false};
    const Font negrito{Family::Arial, 10, true};
    const struct {
        const char *nome;
        std::vector<Item> itens;
    } casos[] = {
        {"textos", {texto({10, 5, 60, 5}, QStringLiteral("Um"), arial), texto({10, 12, 60, 5}, QStringLiteral("Dois"), negrito),
                    texto({80, 12, 60, 5}, QStringLiteral("Três"), arial, Align::Right)}},
        {"regras e textos",
         {LineItem{{5, 4, 150, 0}, Edge::Top, LineStyle::Solid}, texto({10, 5, 60, 5}, QStringLiteral("Um"), arial),
          LineItem{{5, 11, 150, 0}, Edge::Top, LineStyle::Solid}, LineItem{{5, 4, 0, 7}, Edge::Left, LineStyle::Solid},
          LineItem{{5, 18, 150, 0}, Edge::Top, LineStyle::Dotted}, texto({10, 12, 60, 5}, QStringLiteral("Dois"), arial)}},
        {"caixas e textos girados",
         {RectItem{{5, 20, 40, 30}, true, kSilver, false}, texto({10, 25, 6, 20}, QStringLiteral("Girado"), arial,
                                                                 Align::Left, false, true),
          RectItem{{50, 20, 40, 30}, false, kWhite, true}, texto({55, 25, 30, 5}, QStringLiteral("Dentro"), arial)}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        const Printout impresso(documento(c.itens));
        EstadosUsados dispositivo;
        QPainter pintor(&dispositivo);
        impresso.drawPage(pintor, 0, 1200 / 25.4);
        pintor.end();
        EXPECT_EQ(dispositivo.desperdicados, QStringList());
    }
}

TEST_F(ReportEngineTest, ThePdfIsA4TitledWithTheDocumentAndUsesOnlyTheShippedFaces)
{
    const Font fontes[] = {{Family::Arial, 10, false}, {Family::Arial, 10, true}, {Family::TimesNewRoman, 10, false},
                           {Family::TimesNewRoman, 10, true}, {Family::CourierNew, 10, false}};
    std::vector<Item> itens;
    double y = 0;
    for (const Font &f : fontes)
        itens.push_back(texto({0, y += 6, 100, 5}, QStringLiteral("Ação nº 1"), f));
    const QString arquivo = pdf(documento(itens));
    EXPECT_EQ(pdf::info(arquivo, QStringLiteral("Title")), QStringLiteral("Teste do Motor"));
    EXPECT_EQ(pdf::info(arquivo, QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_TRUE(pdf::info(arquivo, QStringLiteral("Page size")).contains(QStringLiteral("(A4)")));
    const QStringList nomes = pdf::fontes(arquivo);
    ASSERT_EQ(nomes.size(), 5);
    for (const QString &nome : nomes)
        EXPECT_TRUE(nome.contains(QStringLiteral("Liberation"))) << nome.toStdString();
}

TEST_F(ReportEngineTest, WithoutTheFontFilesPrintingStopsWithAMessage)
{
    QTemporaryDir vazia;
    setFontFolder(vazia.path());
    try {
        Printout printout(documento({texto({0, 0, 10, 5}, QStringLiteral("x"), Font{})}));
        FAIL() << "printed without fonts";
    } catch (const FontsMissing &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("LiberationSans-Regular.ttf")));
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Não é possível imprimir")));
    }
}

TEST_F(ReportEngineTest, APrinterGivesTheSameWordsInTheSamePlacesAsThePdf)
{
    const Font arial{Family::Arial, 10, false};
    auto doc = documento({texto({10, 5, 60, 5}, QStringLiteral("Esquerda e mais"), arial),
                          texto({10, 15, 60, 6}, QStringLiteral("Direita"), Font{Family::TimesNewRoman, 12, true},
                                Align::Right),
                          texto({150, 5, 4, 60}, QStringLiteral("Girado para cima"), arial, Align::Left, false, true)},
                         100, 4);
    const auto direto = pdf::palavras(pdf(doc));
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setOutputFormat(QPrinter::PdfFormat);
    impressora.setOutputFileName(pasta.filePath(QStringLiteral("impressora.pdf")));
    Printout(doc).print(impressora);
    const auto impresso = pdf::palavras(pasta.filePath(QStringLiteral("impressora.pdf")));
    ASSERT_EQ(direto.size(), impresso.size());
    for (size_t i = 0; i < direto.size(); ++i) {
        EXPECT_EQ(direto[i].texto, impresso[i].texto);
        EXPECT_NEAR(direto[i].xMin, impresso[i].xMin, 0.05);
        EXPECT_NEAR(direto[i].yMin, impresso[i].yMin, 0.05);
        EXPECT_NEAR(direto[i].xMax, impresso[i].xMax, 0.05);
        EXPECT_NEAR(direto[i].yMax, impresso[i].yMax, 0.05);
    }
}

TEST_F(ReportEngineTest, AFailedSaveLeavesTheOldFileWholeAndNoLeftovers)
{
    const QString alvo = pasta.filePath(QStringLiteral("antigo.pdf"));
    {
        QFile antigo(alvo);
        ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
        antigo.write("conteudo antigo");
    }
    auto doc = documento({texto({0, 0, 10, 5}, QStringLiteral("x"), Font{})});
    // A folder in the place of the file: the new PDF cannot replace it.
    const QString pastaNoLugar = pasta.filePath(QStringLiteral("ocupado.pdf"));
    ASSERT_TRUE(QDir().mkdir(pastaNoLugar));
    QDir(pastaNoLugar).mkdir(QStringLiteral("dentro"));
    EXPECT_THROW(Printout(doc).writePdf(pastaNoLugar), OutputError);
    EXPECT_THROW(Printout(doc).writePdf(pasta.filePath(QStringLiteral("nao/existe/novo.pdf"))), OutputError);
    Printout(doc).writePdf(alvo);
    QFile novo(alvo);
    ASSERT_TRUE(novo.open(QIODevice::ReadOnly));
    EXPECT_TRUE(novo.readAll().startsWith("%PDF"));
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("antigo.pdf")});
}

// A PDF of many pages, over an older file of the same name.
class SalvarPdfTest : public ReportEngineTest {
protected:
    void SetUp() override
    {
        ReportEngineTest::SetUp();
        QFile antigo(alvo());
        ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
        antigo.write("conteudo antigo");
    }
    QString alvo() const { return pasta.filePath(QStringLiteral("relatorio.pdf")); }
    QByteArray conteudo() const
    {
        QFile f(alvo());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList arquivos() const { return QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden); }
    // Saves the long printout in a process whose writes past the limit kill it.
    void salvaMorrendoEm(rlim_t limite) const
    {
        const rlimit semCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &semCore);
        const rlimit tamanho{limite, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &tamanho);
        longo().writePdf(alvo());
    }
    static Printout longo() { return Printout(documento({texto({0, 0, 150, 8}, QStringLiteral("Linha de relatório"), Font{})}, 20, 400)); }
};

TEST_F(SalvarPdfTest, AFullDiskKeepsTheOldFileWholeAndLeavesNothingBehind)
{
    // Fails at the first write, in the middle, and just before the end.
    const Printout printout = longo();
    printout.writePdf(pasta.filePath(QStringLiteral("medida.pdf")));
    const qint64 tamanho = QFileInfo(pasta.filePath(QStringLiteral("medida.pdf"))).size();
    ASSERT_TRUE(QFile::remove(pasta.filePath(QStringLiteral("medida.pdf"))));
    for (const qint64 limite : {qint64(0), tamanho / 2, tamanho - 1}) {
        const testing_support::DiscoCheio cheio{rlim_t(limite)};
        ASSERT_TRUE(cheio.limitou());
        EXPECT_THROW(printout.writePdf(alvo()), OutputError) << limite;
        EXPECT_EQ(conteudo(), QByteArray("conteudo antigo")) << limite;
        EXPECT_EQ(arquivos(), QStringList{QStringLiteral("relatorio.pdf")}) << limite;
    }
    printout.writePdf(alvo());
    EXPECT_TRUE(conteudo().startsWith("%PDF"));
}

TEST_F(SalvarPdfTest, AKillWhileWritingKeepsTheOldFileWhole)
{
    // The child dies at a write (the size-limit signal's own action), as under kill -9.
    GTEST_FLAG_SET(death_test_style, "fast");
    for (const rlim_t limite : {rlim_t(0), rlim_t(20000)}) {
        EXPECT_EXIT(salvaMorrendoEm(limite), ::testing::KilledBySignal(SIGXFSZ), "")
            << limite;
        EXPECT_EQ(conteudo(), QByteArray("conteudo antigo")) << limite;
    }
}

} // namespace
