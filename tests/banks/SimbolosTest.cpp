#include "Bancos.h"
#include "Pix.h"

#include "report/Barras.h"
#include "report/Fonts.h"
#include "report/Printout.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace zeltra;
using namespace zeltra::report;

namespace {

constexpr double kLarguraBarras = 103;   // mm, without the quiet zones
constexpr double kAlturaBarras = 13;
constexpr double kZonaClara = 5;

// A page with a barcode or a QR of each row's "Simbolo", one row per page.
std::shared_ptr<Document> documento(const QStringList &simbolos, bool qr)
{
    auto doc = std::make_shared<Document>();
    doc->report.name = QStringLiteral("Símbolos");
    Band banda;
    banda.height = 280;
    const QString campo = QStringLiteral("Simbolo");
    if (qr)
        banda.items.push_back(QrItem{{40, 150, 50, 50}, campo});
    else
        banda.items.push_back(BarcodeItem{{20, 250, kLarguraBarras + 2 * kZonaClara, kAlturaBarras}, campo, kZonaClara});
    doc->report.detail.push_back(banda);
    auto linhas = std::make_shared<TableSource>();
    for (const QString &s : simbolos) {
        linhas->addRow();
        linhas->set(campo, s);
    }
    doc->detailSource = QStringLiteral("Linhas");
    doc->sources[doc->detailSource] = linhas;
    return doc;
}

QString roda(const QString &programa, const QStringList &argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    EXPECT_TRUE(p.waitForFinished(60000)) << programa.toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// What a scanner reads from each page of the PDF, at 300 dpi.
QStringList lidos(const QTemporaryDir &pasta, const std::shared_ptr<Document> &doc)
{
    const QString pdf = pasta.filePath(QStringLiteral("simbolos.pdf"));
    Printout(doc).writePdf(pdf);
    roda(QStringLiteral(ZELTRA_PDFTOPPM), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), pdf,
                                           pasta.filePath(QStringLiteral("pagina"))});
    QStringList leituras;
    const QStringList paginas = QDir(pasta.path()).entryList({QStringLiteral("pagina*.png")}, QDir::Files, QDir::Name);
    for (const QString &pagina : paginas) {
        QString lido = roda(QStringLiteral(ZELTRA_ZBARIMG), {QStringLiteral("--raw"), QStringLiteral("--nodbus"),
                                                             QStringLiteral("-q"), pasta.filePath(pagina)});
        if (lido.endsWith(u'\n'))
            lido.chop(1);
        leituras << lido;
    }
    return leituras;
}

QString codigo(const char *banco, const char *agencia, const char *conta, const char *carteira, const char *variacao,
               const char *beneficiario, qint64 sequencia, const char *valor)
{
    const auto s = [](const char *t) { return QString::fromLatin1(t); };
    const banks::Boleto b{{s(banco), s(agencia), s(conta), s(carteira), s(variacao), s(beneficiario)},
                          sequencia, 1, {2026, 1, 1}, *Money::parse(s(valor))};
    return banks::codigoBarras(b).valor;
}

} // namespace

TEST(Simbolos, Interleaved2Of5Geometry)
{
    const QString digitos = QStringLiteral("34194254800006757871090001015271248021246000");
    const auto barras = barrasI25(digitos, kLarguraBarras);
    ASSERT_FALSE(barras.empty());
    const double estreita = kLarguraBarras / 405;
    EXPECT_EQ(modulosI25(44), 405);
    EXPECT_NEAR(barras.front().inicio, 0, 1e-9);
    EXPECT_NEAR(barras.back().inicio + barras.back().largura, kLarguraBarras, 1e-9);
    double anterior = -1;
    for (const Faixa &f : barras) {
        const bool estreitaOuLarga =
            std::abs(f.largura - estreita) < 1e-9 || std::abs(f.largura - 3 * estreita) < 1e-9;
        EXPECT_TRUE(estreitaOuLarga) << f.largura;
        EXPECT_GT(f.inicio, anterior);
        const double modulos = f.inicio / estreita;
        EXPECT_NEAR(modulos, std::round(modulos), 1e-6) << "bars start on the narrow grid";
        anterior = f.inicio + f.largura;
    }
    // Start: bar, space, bar, space, all narrow; stop: wide bar, narrow space, narrow bar.
    EXPECT_NEAR(barras[1].inicio, 2 * estreita, 1e-9);
    EXPECT_NEAR(barras[barras.size() - 2].largura, 3 * estreita, 1e-9);
    EXPECT_NEAR(barras.back().inicio, kLarguraBarras - estreita, 1e-9);
    for (const char *recusado : {"", "1", "123", "12a4", "12 4"})
        EXPECT_TRUE(barrasI25(QString::fromLatin1(recusado), kLarguraBarras).empty()) << recusado;
}

TEST(Simbolos, QrModulesOfAPixPayload)
{
    const QString payload = banks::payloadPix({QStringLiteral("123e4567-e12b-12d1-a456-426655440000"),
                                               QStringLiteral("Fulano de Tal"), QStringLiteral("BRASILIA"),
                                               std::nullopt, QString()})
                                .valor;
    const ModulosQr qr = modulosQr(payload);
    ASSERT_GT(qr.lado, 0);
    EXPECT_EQ((qr.lado - 17) % 4, 0) << "a QR symbol's side is 17 + 4 × version";
    EXPECT_EQ(qr.linhas.size(), static_cast<size_t>(qr.lado));
    // The finder pattern's top row: seven dark modules from the corner.
    ASSERT_FALSE(qr.linhas.front().empty());
    EXPECT_EQ(qr.linhas.front().front().inicio, 0);
    EXPECT_EQ(qr.linhas.front().front().largura, 7);
    EXPECT_EQ(modulosQr(QString()).lado, 0);
    EXPECT_EQ(modulosQr(QString(8000, u'x')).lado, 0) << "more than a QR symbol holds";
}

TEST(Simbolos, ScannedBackFromThePdf)
{
    setFontFolder(QStringLiteral(ZELTRA_FONTS_DIR));
    const QStringList barras = {
        QStringLiteral("00193373700000001000500940144816060680935031"),
        QStringLiteral("34194254800006757871090001015271248021246000"),
        codigo("237", "1234", "12345", "09", "", "", 2, "1.234,56"),
        codigo("104", "1234", "12345678", "", "", "123456", 1, "50,00"),
        codigo("756", "3069", "12345", "1", "01", "123", 1, "999,99"),
        codigo("001", "1234", "12345678", "18", "", "1234567", 1, "100,00"),
    };
    for (const QString &c : barras)
        ASSERT_EQ(c.size(), 44) << c.toStdString();
    const QTemporaryDir pastaBarras;
    EXPECT_EQ(lidos(pastaBarras, documento(barras, false)), barras);

    QStringList payloads;
    const banks::Pix pixes[] = {
        {QStringLiteral("123e4567-e12b-12d1-a456-426655440000"), QStringLiteral("Fulano de Tal"),
         QStringLiteral("BRASILIA"), std::nullopt, QString()},
        {QStringLiteral("fulano.de.tal@exemplo.com.br"), QStringLiteral("Comércio de Peças São João Ltda"),
         QStringLiteral("São José dos Campos"), Money::fromCents(123456), QStringLiteral("E12T345P2")},
        {QStringLiteral("+5511987654321"), QStringLiteral("Padaria"), QStringLiteral("Santos"), Money::fromCents(1),
         QString(25, u'Z')},
    };
    for (const banks::Pix &pix : pixes) {
        const auto r = banks::payloadPix(pix);
        ASSERT_TRUE(r.ok()) << r.erro.toStdString();
        payloads << r.valor;
    }
    const QTemporaryDir pastaQr;
    EXPECT_EQ(lidos(pastaQr, documento(payloads, true)), payloads);
}
