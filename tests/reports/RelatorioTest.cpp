#include "BaseRelTitulos.h"

#include "FonteRelTitulos.h"
#include "LayoutRelTitulos.h"
#include "MaisLargos.h"
#include "PalavrasNoLugar.h"
#include "PdfTexto.h"
#include "report/Fonts.h"
#include "report/Printout.h"

#include <QFile>

using namespace zeltra;

namespace {

constexpr double kX = 6.35;             // the left margin
constexpr double kTolerancia = 0.3;
// Band tops of the first page: the kind's header under the page header, the drawee's under it.
constexpr double kTopoTipo = 6.35 + 14.288;
constexpr double kTopoSacado = kTopoTipo + 9.525;
constexpr double kTopoDetalhe = kTopoSacado + 15.610;
constexpr double kAlturaDetalhe = 4.763;
constexpr double kTopoRodape = 297 - 6.35 - 11.906;

const QDateTime kImpressoEm(QDate(2025, 6, 10), QTime(14, 30, 5));

class RelatorioTest : public reltitulos_test::BaseRelTitulos {
protected:
    void SetUp() override
    {
        BaseRelTitulos::SetUp();
        report::setFontFolder(QStringLiteral(ZELTRA_FONTS_DIR));
        // Without title 4 the first drawee has title 5's three installments: 33,33 + 33,33 + 33,34.
        executa({"DELETE FROM Duplicatas WHERE Empresa_ID = 1 AND Duplicata_ID = 4"});
    }

    std::vector<pdf::Palavra> imprime(const FiltroRelTitulos &filtro = {})
    {
        auto linhas = std::make_shared<FonteRelTitulos>(conn, filtro);
        auto doc = DocumentoRelTitulos(linhas, TituloRelTitulos(filtro.controle, filtro.inicio, filtro.fim), kImpressoEm);
        arquivo = dir.filePath(QStringLiteral("relatorio.pdf"));
        report::Printout impresso(doc);
        paginas = impresso.pageCount();
        impresso.writePdf(arquivo);
        foraDoLugar = pdf::palavrasForaDoLugar(pdf::palavras(arquivo), impresso, pdf::Textos::Inteiros);
        // To look at the report: ZELTRA_PASTA_PDF=<folder> keeps a copy, named for its test.
        if (const QString guarda = qEnvironmentVariable("ZELTRA_PASTA_PDF"); !guarda.isEmpty()) {
            const QString copia = QStringLiteral("%1/%2.pdf").arg(
                guarda, QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
            QFile::remove(copia);
            QFile::copy(arquivo, copia);
        }
        return pdf::palavras(arquivo);
    }

    QString arquivo;
    int paginas = 0;
    QStringList foraDoLugar;   // the words of the last report out of their boxes or across a rule
};

struct Esperado {
    const char *texto;
    double left, top, width;
    char alinha;   // 'e' left, 'c' centred, 'd' right
};

void confere(const std::vector<pdf::Palavra> &palavras, int pagina, double topoBanda, const Esperado &e)
{
    SCOPED_TRACE(e.texto);
    const auto f = frase(palavras, QString::fromUtf8(e.texto), pagina, topoBanda + e.top, 0.5);
    ASSERT_TRUE(f);
    EXPECT_NEAR(f->yMin, topoBanda + e.top, kTolerancia);
    if (e.alinha == 'c')
        EXPECT_NEAR(f->meioX(), kX + e.left + e.width / 2, kTolerancia);
    else if (e.alinha == 'd')
        EXPECT_NEAR(f->xMax, kX + e.left + e.width, kTolerancia);
    else
        EXPECT_NEAR(f->xMin, kX + e.left, kTolerancia);
}

} // namespace

TEST_F(RelatorioTest, EachItemWhereTheBandTablePutsIt)
{
    const auto palavras = imprime();
    EXPECT_EQ(pdf::info(arquivo, QStringLiteral("Title")), QStringLiteral("Relação de Títulos Emitidos"));
    confere(palavras, 1, 6.35, {"Relação de Títulos emitidos", 3.175, 2.646, 190.500, 'c'});
    confere(palavras, 1, kTopoTipo, {"DUPLICATAS", 67.733, 1.588, 59.796, 'c'});
    // The drawee's header comes from its first row: title 5's terms, guarantor and notes.
    const Esperado sacado[] = {
        {"Cliente..:", 3.704, 1.058, 0, 'e'},
        {"Ana; \"Aninha\" Souza", 19.050, 1.058, 0, 'e'},
        {"Desc. De:", 96.573, 1.058, 0, 'e'},
        {"2%", 112.977, 1.323, 0, 'e'},
        {"Até:", 128.852, 1.058, 0, 'e'},
        {"10", 135.732, 1.323, 0, 'e'},
        {"Cond. Esp.:", 151.871, 1.058, 0, 'e'},
        {"À vista", 171.980, 1.323, 0, 'e'},
        {"Avalista:", 3.969, 6.085, 0, 'e'},
        {"Obs:", 96.573, 6.085, 0, 'e'},
        {"Primeira linha segunda linha", 105.040, 6.350, 0, 'e'},
        {"Fatura", 3.440, 11.113, 10.848, 'c'},
        {"Parcela", 19.315, 11.113, 12.965, 'c'},
        {"Vencimento", 33.867, 11.113, 21.696, 'c'},
        {"Valor", 56.621, 11.113, 22.490, 'c'},
        {"Recebido em", 80.963, 11.113, 21.960, 'c'},
    };
    for (const Esperado &e : sacado)
        confere(palavras, 1, kTopoSacado, e);
    const Esperado primeiraParcela[] = {
        {"5", 3.440, 0.265, 14.552, 'c'},
        {"1", 18.785, 0.265, 13.494, 'c'},
        {"10/03/2025", 33.602, 0.265, 21.696, 'c'},
        {"33,33", 56.621, 0.265, 23.019, 'd'},
        {"09/03/2025", 81.227, 0.265, 24.077, 'c'},
    };
    for (const Esperado &e : primeiraParcela)
        confere(palavras, 1, kTopoDetalhe, e);
    confere(palavras, 1, kTopoDetalhe + 2 * kAlturaDetalhe, {"33,34", 56.621, 0.265, 23.019, 'd'});
    // The drawee's total under its three installments, exact.
    const double topoTotal = kTopoDetalhe + 3 * kAlturaDetalhe;
    confere(palavras, 1, topoTotal, {"Total :", 3.440, 0.265, 14.023, 'd'});
    confere(palavras, 1, topoTotal, {"100,00", 19.050, 0.265, 36.248, 'd'});
    // The foot of the page.
    confere(palavras, 1, kTopoRodape, {"Impresso em :", 2.381, 0.529, 0, 'e'});
    confere(palavras, 1, kTopoRodape, {"10/06/2025 às 14:30", 20.902, 0.529, 0, 'e'});
    confere(palavras, 1, kTopoRodape, {"Página :", 169.863, 0.529, 0, 'e'});
    confere(palavras, 1, kTopoRodape, {"1 de 1", 181.505, 0.529, 14.023, 'd'});
    // The grand total: 100,00 + 100,00 + 7,00 + 1.000,00 + 1.234,56.
    const pdf::Palavra *geral = pdf::procura(palavras, QStringLiteral("Geral"), 1);
    ASSERT_TRUE(geral);
    const double topoResumo = geral->yMin - 1.323;
    confere(palavras, 1, topoResumo, {"Total Geral :", 9.324, 1.323, 20.574, 'd'});
    confere(palavras, 1, topoResumo, {"2.441,56", 35.190, 1.323, 29.104, 'd'});
}

TEST_F(RelatorioTest, GroupsByKindAndDraweeInTheGoldenDump)
{
    const auto palavras = imprime();
    const QString texto = pdf::textoDaPagina(palavras, 1);
    // Duplicatas, promissory notes, then the boleto under its heading; a drawee without a name
    // and two drawees of one name each have their own group and total.
    EXPECT_LT(texto.indexOf(QStringLiteral("DUPLICATAS")), texto.indexOf(QStringLiteral("PROMISSÓRIAS")));
    EXPECT_LT(texto.indexOf(QStringLiteral("PROMISSÓRIAS")), texto.indexOf(QStringLiteral("BOLETOS")));
    EXPECT_EQ(texto.count(QStringLiteral("Total :")), 6);
    EXPECT_EQ(texto.count(QStringLiteral("Bruno Lima")), 3);

    const QString dourado = QStringLiteral(ZELTRA_TEST_GOLDEN "/relatorio.txt");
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

TEST_F(RelatorioTest, PageOfPagesAndDraweesKeptTogether)
{
    // Twenty drawees with ten installments each: about four to a page.
    executa({"WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 199) "
             "INSERT INTO Clientes (Cliente_ID, RazaoSocial) SELECT 100 + i, 'Sacado ' || (100 + i) FROM n WHERE i < 20",
             "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 19) "
             "INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, Cliente_ID, Tipo) SELECT 3, 100 + i, 100 + i, 0 FROM n",
             "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 199) "
             "INSERT INTO ItensDuplicata (Empresa_ID, Duplicata_ID, Parcela, Vencimento, Valor) "
             "SELECT 3, 100 + i / 10, 1 + i % 10, '2025-07-01', 10000 FROM n"});
    FiltroRelTitulos filtro;
    filtro.empresa = 3;
    const auto palavras = imprime(filtro);
    ASSERT_GT(paginas, 3);
    for (int pagina = 1; pagina <= paginas; ++pagina) {
        EXPECT_TRUE(frase(palavras, QStringLiteral("%1 de %2").arg(pagina).arg(paginas), pagina, kTopoRodape + 0.529,
                          0.5))
            << pagina;
        // Every drawee that starts on a page ends on it.
        const QString texto = pdf::textoDaPagina(palavras, pagina);
        EXPECT_EQ(texto.count(QStringLiteral("Cliente..:")), texto.count(QStringLiteral("Total :"))) << pagina;
    }
    const pdf::Palavra *geral = pdf::procura(palavras, QStringLiteral("Geral"), paginas);
    ASSERT_TRUE(geral);
    EXPECT_TRUE(frase(palavras, QStringLiteral("200,00"), paginas, geral->yMin, 0.3));
}

// Values too wide for their columns print whole between the rules: shrunk down to 6 points, then
// wrapped onto more lines of a taller row; an amount right-aligned inside its column.
TEST_F(RelatorioTest, EveryValueWholeInItsColumnBetweenTheRules)
{
    using mais_largos::texto;
    const QString nome = texto(50);
    conn.execute(QStringLiteral("INSERT INTO Clientes (Cliente_ID, RazaoSocial) VALUES (7, :n), (8, 'Curto')"),
                 {{QStringLiteral("n"), nome}});
    const struct {
        qint64 duplicata;
        int cliente;
        QString de, ate, condicoes, observacao;
    } titulos[] = {
        {mais_largos::kInteiro, 7, texto(30), texto(30), texto(180), texto(200)},
        {21, 8, QStringLiteral("2% ATE O VENCIMENTO"), QStringLiteral("10 DIAS"), QStringLiteral("PAGAMENTO EM TRES"),
         QString()},
    };
    for (const auto &t : titulos)
        conn.execute(QStringLiteral("INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, Cliente_ID, Avalista_ID, Tipo, "
                                    "Descontode, DescontoAte, CondEspeciais, Observacao) "
                                    "VALUES (3, :d, :c, 7, 1, :de, :ate, :cond, :obs)"),
                     {{QStringLiteral("d"), t.duplicata}, {QStringLiteral("c"), t.cliente}, {QStringLiteral("de"), t.de},
                      {QStringLiteral("ate"), t.ate}, {QStringLiteral("cond"), t.condicoes},
                      {QStringLiteral("obs"), t.observacao.isEmpty() ? QVariant() : QVariant(t.observacao)}});
    conn.execute(QStringLiteral("INSERT INTO ItensDuplicata (Empresa_ID, Duplicata_ID, Parcela, Vencimento, Valor, "
                                "DataRecebimento) VALUES (3, :d, :p, '2888-12-28', :v, '2888-12-28'), "
                                "(3, :d, 1, '2888-12-28', :v, NULL), (3, 21, 1, '2025-07-01', 7777777777700, NULL)"),
                 {{QStringLiteral("d"), qint64(mais_largos::kInteiro)}, {QStringLiteral("p"), qint64(mais_largos::kParcela)},
                  {QStringLiteral("v"), qint64(mais_largos::kValor)}});
    FiltroRelTitulos filtro;
    filtro.empresa = 3;
    const auto palavras = imprime(filtro);
    EXPECT_EQ(foraDoLugar, QStringList());   // every value read whole in its box
    EXPECT_TRUE(pdf::procura(palavras, QStringLiteral("777.777.777,77")));
    for (const pdf::Palavra &p : palavras)   // nothing smaller than 6 points
        EXPECT_GE(p.yMax - p.yMin, 6 * 1.1 * 25.4 / 72 - 0.05) << p.texto.toStdString();
}
