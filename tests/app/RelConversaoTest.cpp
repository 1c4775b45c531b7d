// The conversion's report on the report engine: every section, laid out as the golden dump holds.

#include "PdfTexto.h"
#include "RelConversao.h"

#include "report/Fonts.h"
#include "report/Printout.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zeltra;

namespace {

data::RelatorioConversao relatorioDeUmaLoja()
{
    data::RelatorioConversao r;
    r.tabelas = {
        {QStringLiteral("Empresa"), 2, 2, {}, {}},
        {QStringLiteral("Clientes"), 10000, 10000, {}, {}},
        {QStringLiteral("Duplicatas"), 20000, 20000, {{QStringLiteral("Valor"), Money::fromUnits(123456789012)}},
         {{QStringLiteral("Valor"), Money::fromUnits(123456789012)}}},
        {QStringLiteral("ItensDuplicata"), 100000, 100000,
         {{QStringLiteral("Valor"), Money::fromUnits(123456789012)}, {QStringLiteral("ValorPago"), Money::fromCents(50)}},
         {{QStringLiteral("Valor"), Money::fromUnits(123456789012)}, {QStringLiteral("ValorPago"), Money::fromCents(50)}}},
    };
    r.orfaos = {QStringLiteral("ItensDuplicata (Empresa_ID 1, Duplicata_ID 88888): não há linha correspondente em Duplicatas")};
    r.textosAlterados = {QStringLiteral("Clientes Cliente_ID 7, Fantasia: caracteres de controle retirados"),
                         QStringLiteral("Clientes Cliente_ID 9, Endereco: caracteres de controle retirados")};
    r.senhaDifere = true;
    return r;
}

std::vector<pdf::Palavra> imprime(const data::RelatorioConversao &r, QTemporaryDir &pasta)
{
    report::setFontFolder(QStringLiteral(ZELTRA_FONTS_DIR));
    const QString arquivo = pasta.filePath(QStringLiteral("conversao.pdf"));
    report::Printout(documentoConversao(r, QStringLiteral("Dados-classico.mdb"), QStringLiteral("Dados.mdb"),
                                        QDateTime(QDate(2025, 6, 10), QTime(14, 30, 5))))
        .writePdf(arquivo);
    if (const QString guarda = qEnvironmentVariable("ZELTRA_PASTA_PDF"); !guarda.isEmpty()) {
        QFile::remove(guarda + QStringLiteral("/conversao.pdf"));
        QFile::copy(arquivo, guarda + QStringLiteral("/conversao.pdf"));
    }
    return pdf::palavras(arquivo);
}

} // namespace

TEST(RelConversao, CadaSecaoNoDespejoDourado)
{
    QTemporaryDir pasta;
    const auto palavras = imprime(relatorioDeUmaLoja(), pasta);
    const QString texto = pdf::textoDaPagina(palavras, 1);
    for (const char *trecho : {"Registros convertidos", "Registros órfãos, mantidos como estavam (1)", "Textos alterados (2)",
                               "Senha", "Avisos (0)", "Duplicata_ID 88888", "12.345.678,90", "100.000", "difere"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(trecho))) << trecho;

    const QString dourado = QStringLiteral(ZELTRA_APP_GOLDEN "/conversao.txt");
    const QString atual = pdf::despejo(palavras);
    QFile f(dourado);
    if (qEnvironmentVariableIsSet("ZELTRA_GRAVA_GOLDEN")) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(atual.toUtf8());
        return;
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(atual, QString::fromUtf8(f.readAll()));
}

// A list of any length prints whole, over as many pages as it needs.
TEST(RelConversao, ListaLongaContinuaNasPaginasSeguintes)
{
    data::RelatorioConversao r = relatorioDeUmaLoja();
    r.textosAlterados.clear();
    for (int i = 1; i <= 400; ++i)
        r.textosAlterados << QStringLiteral("Clientes Cliente_ID %1, Fantasia: caracteres de controle retirados").arg(i);
    QTemporaryDir pasta;
    const auto palavras = imprime(r, pasta);
    QString tudo;
    for (int pagina = 1; !pdf::daPagina(palavras, pagina).empty(); ++pagina)
        tudo += pdf::textoDaPagina(palavras, pagina) + u'\n';
    for (int i : {1, 200, 400})
        EXPECT_TRUE(tudo.contains(QStringLiteral("Cliente_ID %1,").arg(i))) << i;
    EXPECT_TRUE(tudo.contains(QStringLiteral("Avisos (0)")));
}
