// Texts with control characters, as a field hands them to the engine, print as their clean
// selves: the same words in the same places and the same pixels, no missing-glyph box.
#include "PdfTexto.h"
#include "TextosHostis.h"

#include "report/Fonts.h"
#include "report/Printout.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zeltra::report;
using testing_support::TextoHostil;

namespace {

// One page: a field in a plain box, the same shrinking to fit, a note in a box that wraps, and a
// list row of the note.
std::shared_ptr<Document> documento(const QString &linha, const QString &nota)
{
    const Font arial{Family::Arial, 10, false};
    auto doc = std::make_shared<Document>();
    doc->report.name = QStringLiteral("Textos");
    Band banda;
    banda.height = 120;
    banda.items = {
        TextItem{{10, 10, 150, 5}, field(QStringLiteral("Linha")), arial, Align::Left, false, false, false},
        TextItem{{10, 20, 40, 5}, field(QStringLiteral("Linha")), arial, Align::Right, false, false, true},
        TextItem{{10, 30, 150, 30}, field(QStringLiteral("Nota")), arial, Align::Left, true, false, false},
        ListItem{{10, 70, 150, 40}, QStringLiteral("Itens"), 0, 5,
                 {TextItem{{0, 0, 150, 5}, field(QStringLiteral("Linha")), arial, Align::Left, false, false, false}}, 0},
    };
    doc->report.detail.push_back(banda);
    auto linhas = std::make_shared<TableSource>();
    linhas->addRow();
    linhas->set(QStringLiteral("Linha"), linha, zeltra::db::FieldKind::Text);
    linhas->set(QStringLiteral("Nota"), nota, zeltra::db::FieldKind::Text);
    doc->detailSource = QStringLiteral("Linhas");
    doc->sources[doc->detailSource] = linhas;
    auto itens = std::make_shared<TableSource>();
    itens->addRow();
    itens->set(QStringLiteral("Linha"), linha, zeltra::db::FieldKind::Text);
    doc->sources[QStringLiteral("Itens")] = itens;
    return doc;
}

} // namespace

TEST(TextosHostisPdf, ControlCharactersPrintAsTheirCleanText)
{
    setFontFolder(QStringLiteral(ZELTRA_FONTS_DIR));
    QTemporaryDir pasta;
    for (const TextoHostil &h : testing_support::textosHostis()) {
        const QString hostil = pasta.filePath(QStringLiteral("hostil.pdf"));
        const QString limpo = pasta.filePath(QStringLiteral("limpo.pdf"));
        Printout(documento(h.texto, QStringLiteral("Nota: ") + h.texto)).writePdf(hostil);
        Printout(documento(h.linha, QStringLiteral("Nota: ") + h.nota)).writePdf(limpo);
        const std::vector<pdf::Palavra> palavras = pdf::palavras(hostil);
        EXPECT_EQ(pdf::despejo(palavras), pdf::despejo(pdf::palavras(limpo))) << h.caso;
        for (const pdf::Palavra &p : palavras)
            for (const QChar c : p.texto)
                EXPECT_TRUE(c.isPrint() && c != QChar::ReplacementCharacter) << h.caso << ": " << std::hex << int(c.unicode());
        const QImage figuraHostil(pdf::rasteriza(hostil, 1, 100, pasta.path()));
        if (const QString fotos = qEnvironmentVariable("ZELTRA_SHOTS"); !fotos.isEmpty())
            figuraHostil.copy(0, 0, figuraHostil.width(), figuraHostil.height() / 2)
                .save(QDir(fotos).filePath(QStringLiteral("pdf-%1.png").arg(QString::fromUtf8(h.caso).replace(QLatin1Char(' '), QLatin1Char('-')))));
        const QImage figuraLimpa(pdf::rasteriza(limpo, 1, 100, pasta.path()));
        ASSERT_FALSE(figuraLimpa.isNull());
        EXPECT_TRUE(figuraHostil == figuraLimpa) << h.caso;
    }
    // A note's line breaks start new lines where the box wraps.
    const QString caminho = pasta.filePath(QStringLiteral("nota.pdf"));
    Printout(documento(QStringLiteral("x"), QStringLiteral("Primeira\r\nSegunda\nTerceira"))).writePdf(caminho);
    const std::vector<pdf::Palavra> palavras = pdf::palavras(caminho);
    const pdf::Palavra *primeira = pdf::procura(palavras, QStringLiteral("Primeira"));
    const pdf::Palavra *segunda = pdf::procura(palavras, QStringLiteral("Segunda"));
    const pdf::Palavra *terceira = pdf::procura(palavras, QStringLiteral("Terceira"));
    ASSERT_TRUE(primeira && segunda && terceira);
    EXPECT_LT(primeira->yMax, segunda->yMin);
    EXPECT_LT(segunda->yMax, terceira->yMin);
}
