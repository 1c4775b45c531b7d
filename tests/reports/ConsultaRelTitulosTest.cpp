/*
 * Checks the titles report's query layer against the BaseRelTitulos database. It covers which rows
 * each mix of control, kind, date bounds, company, drawee and guarantor selects, and in what
 * order. It also checks that MontaConsultaRelTitulos binds every value as a named parameter, that
 * LeitorRelTitulos yields typed columns and throws when its callback refuses, and that the
 * headings and kind names come out right. One test checks that the reader, the report source
 * FonteRelTitulos and the CSV export give title 20's rows in one order.
 */
#include "BaseRelTitulos.h"

#include "ExportaRelTitulos.h"
#include "FonteRelTitulos.h"

#include <QFile>
#include <QTemporaryDir>

#include <QRegularExpression>

using namespace zeltra;
using reltitulos_test::BaseRelTitulos;
using titles_test::data;

namespace {

using C = ControleRelatorio;
using T = TipoRelatorio;

// Builds a FiltroRelTitulos from positional arguments, with dates as dd/mm/yyyy text. Callers pass
// "" for a bound they leave open and {} for a company, drawee or guarantor they leave unfiltered;
// the cases below select as if that filter were absent.
FiltroRelTitulos filtro(C controle, T tipo, const char *inicio = "", const char *fim = "",
                        std::optional<qint64> empresa = {}, std::optional<qint64> cliente = {},
                        std::optional<qint64> avalista = {})
{
    // The brace order must match the member order of FiltroRelTitulos: control, kind, start, end,
    // company, drawee, guarantor.
    return {controle, tipo, data(inicio), data(fim), empresa, cliente, avalista};
}

// Every row in the report's order: duplicatas, promissory notes, then the boleto; each drawee's
// installments by due date, equal dates by title number; the drawee without a name is a drawee.
const char *const kTodas = "1/4/1 1/5/1 1/5/2 1/5/3 1/7/- 2/5/1 2/9/1 1/6/2 1/6/1 1/8/1";

} // namespace

// Adds nothing; SetUp rebuilds the BaseRelTitulos database for each test.
class ConsultaRelTitulosTest : public BaseRelTitulos {};

// Ordering example from kTodas: drawee 4's promissory rows come as 1/6/2 (due 15/03) before 1/6/1
// (due 15/05), so the due date wins over the installment number. Both drawees 3 and 4 are named
// "Bruno Lima", yet 2/9/1 (drawee 3) stays ahead of drawee 4's rows. Open/paid splits only on
// DataRecebimento: 1/5/1 and 1/6/2 are the rows with a receipt.
TEST_F(ConsultaRelTitulosTest, FilterCombinationsSelectTheirRowsInOrder)
{
    // The cases have no names, so each failure message is built from the expected rows and the
    // date bounds.
    const struct {
        FiltroRelTitulos filtro;
        const char *esperado;
    } casos[] = {
        {filtro(C::Todos, T::Ambos), kTodas},
        // A title without installments has no receipt: open, never paid.
        {filtro(C::EmAberto, T::Ambos), "1/4/1 1/5/2 1/5/3 1/7/- 2/5/1 2/9/1 1/6/1 1/8/1"},
        {filtro(C::Pagos, T::Ambos), "1/5/1 1/6/2"},
        {filtro(C::Todos, T::Duplicata), "1/4/1 1/5/1 1/5/2 1/5/3 1/7/- 2/5/1"},
        {filtro(C::Todos, T::Promissoria), "2/9/1 1/6/2 1/6/1"},
        {filtro(C::Todos, T::Boleto), "1/8/1"},
        // The end day counts whole, also for a due date stored with a time; any date filter
        // drops the title without installments.
        {filtro(C::Todos, T::Ambos, "01/03/2025", "31/03/2025"), "1/4/1 1/5/1 1/5/2 2/5/1 2/9/1 1/6/2 1/8/1"},
        {filtro(C::Todos, T::Ambos, "31/03/2025", "31/03/2025"), "1/5/2 2/5/1 2/9/1"},
        {filtro(C::Todos, T::Ambos, "31/03/2025"), "1/5/2 1/5/3 2/5/1 2/9/1 1/6/1"},
        {filtro(C::Todos, T::Ambos, "", "10/03/2025"), "1/4/1 1/5/1"},
        {filtro(C::EmAberto, T::Ambos, "11/03/2025"), "1/5/2 1/5/3 2/5/1 2/9/1 1/6/1 1/8/1"},
        {filtro(C::Pagos, T::Ambos, "", "14/03/2025"), "1/5/1"},
        // A start after the end selects nothing.
        {filtro(C::Todos, T::Ambos, "01/04/2025", "31/03/2025"), ""},
        // The same title number in two companies: each company its own.
        {filtro(C::Todos, T::Ambos, "", "", 2), "2/5/1 2/9/1"},
        {filtro(C::Todos, T::Ambos, "", "", 1, 1), "1/4/1 1/5/1 1/5/2 1/5/3 1/8/1"},
        {filtro(C::Todos, T::Ambos, "", "", {}, 4), "1/6/2 1/6/1"},
        {filtro(C::Todos, T::Ambos, "", "", {}, 99), ""},
        // The guarantor filters only while its list is enabled, that is for promissory notes.
        {filtro(C::Todos, T::Promissoria, "", "", {}, {}, 5), "1/6/2 1/6/1"},
        {filtro(C::Todos, T::Promissoria, "", "", {}, {}, 6), "2/9/1"},
        {filtro(C::Todos, T::Ambos, "", "", {}, {}, 5), kTodas},
        {filtro(C::Todos, T::Duplicata, "", "", {}, {}, 5), "1/4/1 1/5/1 1/5/2 1/5/3 1/7/- 2/5/1"},
    };
    // The message prints the expected rows and both bounds so that a failing case can be found
    // among the unnamed ones.
    for (const auto &caso : casos)
        EXPECT_EQ(linhas(caso.filtro), QString::fromLatin1(caso.esperado))
            << caso.esperado << " from " << caso.filtro.inicio.toString().toStdString() << " to "
            << caso.filtro.fim.toString().toStdString();
}

// Title 20 of both companies for one drawee, its two installments due on one day: company 2's
// written first, so that only the order the statement asks for puts company 1's first.
TEST_F(ConsultaRelTitulosTest, TwoCompaniesTitlesOfOneNumberAndDueDateComeInOneOrderUnderEveryFilter)
{
    // Both titles are promissory notes with guarantor 5, so they pass the guarantor filter as well
    // as the others in the cases.
    executa({
        "INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, Cliente_ID, Avalista_ID, Tipo) VALUES "
        "(2, 20, 6, 5, 1), (1, 20, 6, 5, 1)",
        "INSERT INTO ItensDuplicata (Empresa_ID, Duplicata_ID, Parcela, Vencimento, Valor) VALUES "
        "(2, 20, 2, '2025-06-02', 40000), (2, 20, 1, '2025-06-02', 30000), "
        "(1, 20, 2, '2025-06-02', 20000), (1, 20, 1, '2025-06-02', 10000)",
    });
    // Amounts are stored scaled so that 10000 shows as 1,00, as 333300 shows as 33,33 elsewhere.
    // The four amounts, 1,00 to 4,00, therefore name one row each, and the CSV column shows which
    // company came first.
    const struct {
        FiltroRelTitulos filtro;
        const char *linhas, *valores;
    } casos[] = {
        {filtro(C::Todos, T::Ambos), "1/20/1 1/20/2 2/20/1 2/20/2", "1,00 2,00 3,00 4,00"},
        {filtro(C::EmAberto, T::Ambos), "1/20/1 1/20/2 2/20/1 2/20/2", "1,00 2,00 3,00 4,00"},
        {filtro(C::Todos, T::Promissoria), "1/20/1 1/20/2 2/20/1 2/20/2", "1,00 2,00 3,00 4,00"},
        {filtro(C::Todos, T::Ambos, "02/06/2025", "02/06/2025"), "1/20/1 1/20/2 2/20/1 2/20/2", "1,00 2,00 3,00 4,00"},
        {filtro(C::Todos, T::Ambos, "01/06/2025"), "1/20/1 1/20/2 2/20/1 2/20/2", "1,00 2,00 3,00 4,00"},
        {filtro(C::EmAberto, T::Ambos, "", "30/06/2025"), "1/20/1 1/20/2 2/20/1 2/20/2", "1,00 2,00 3,00 4,00"},
        {filtro(C::Todos, T::Ambos, "", "", {}, 6), "1/20/1 1/20/2 2/20/1 2/20/2", "1,00 2,00 3,00 4,00"},
        {filtro(C::Todos, T::Promissoria, "", "", {}, 6, 5), "1/20/1 1/20/2 2/20/1 2/20/2", "1,00 2,00 3,00 4,00"},
        {filtro(C::EmAberto, T::Promissoria, "01/06/2025", "30/06/2025", {}, 6, 5), "1/20/1 1/20/2 2/20/1 2/20/2",
         "1,00 2,00 3,00 4,00"},
        {filtro(C::Todos, T::Ambos, "", "", 2, 6), "2/20/1 2/20/2", "3,00 4,00"},
        {filtro(C::Todos, T::Ambos, "", "", 1), "1/20/1 1/20/2", "1,00 2,00"},
    };
    // The folder and the file in it are removed when the test ends. Each case overwrites the same
    // file.
    QTemporaryDir pasta;
    const QString csv = pasta.filePath(QStringLiteral("titulos.csv"));
    for (const auto &caso : casos) {
        // Labels any failure in this iteration with the rows the case expects.
        SCOPED_TRACE(caso.linhas);
        // The statement, as the report's rows come from it.
        QStringList doTitulo;
        // The fixture's own rows pass most of these filters too, so only rows whose second part is
        // title 20 are kept before comparing.
        for (const QString &linha : linhas(caso.filtro).split(QLatin1Char(' ')))
            if (linha.section(QLatin1Char('/'), 1, 1) == QLatin1String("20"))
                doTitulo << linha;
        EXPECT_EQ(doTitulo.join(QLatin1Char(' ')), QString::fromLatin1(caso.linhas));
        // The report's source.
        FonteRelTitulos fonte(conn, caso.filtro);
        QStringList doRelatorio;
        // FonteRelTitulos is read by row index, from 0 to count() - 1, rather than by stepping a
        // cursor like LeitorRelTitulos.
        for (int i = 0; i < fonte.count(); ++i)
            if (fonte.valor(i, ColunaRel::Duplicata_ID).asInteger() == 20)
                doRelatorio << QStringLiteral("%1/20/%2")
                                   .arg(fonte.valor(i, ColunaRel::Empresa_ID).asInteger())
                                   .arg(fonte.valor(i, ColunaRel::Parcela).asInteger());
        EXPECT_EQ(doRelatorio.join(QLatin1Char(' ')), QString::fromLatin1(caso.linhas));
        // The spreadsheet, where the amounts tell the companies apart.
        ASSERT_TRUE(ExportaRelTitulosCsv(conn, caso.filtro, csv).gravado);
        QFile arquivo(csv);
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
        QStringList doCsv;
        // Rows end in CRLF. The header and the empty text after the last break never hold "20" in
        // column 2, the title number. Column 5 is the amount.
        for (const QString &linha : QString::fromUtf8(arquivo.readAll()).split(QStringLiteral("\r\n")))
            if (linha.section(QLatin1Char(';'), 2, 2) == QLatin1String("20"))
                doCsv << linha.section(QLatin1Char(';'), 5, 5);
        EXPECT_EQ(doCsv.join(QLatin1Char(' ')), QString::fromLatin1(caso.valores));
    }
}

// The bound values are digits that appear nowhere in the statement's own text. If any of them, or
// the year or month of a date, shows up in the SQL, it was written in instead of bound.
TEST_F(ConsultaRelTitulosTest, EveryValueIsBoundNeverWrittenIntoTheStatement)
{
    const ConsultaRelTitulos c =
        MontaConsultaRelTitulos(filtro(C::Todos, T::Promissoria, "02/03/2025", "31/12/2025", 7771, 8882, 9993));
    // The statement is kept as a list of lines; joining them lets one search cover the whole text.
    const QString sql = c.sql.join(QLatin1Char('\n'));
    for (const char *valor : {"7771", "8882", "9993", "2025", "03"})
        EXPECT_FALSE(sql.contains(QLatin1String(valor))) << valor;
    EXPECT_EQ(c.params.value(QStringLiteral("empresa")).toLongLong(), 7771);
    EXPECT_EQ(c.params.value(QStringLiteral("cliente")).toLongLong(), 8882);
    EXPECT_EQ(c.params.value(QStringLiteral("avalista")).toLongLong(), 9993);
    // Dates as the database stores them; the end as the next day's start.
    EXPECT_EQ(c.params.value(QStringLiteral("ini")).toString(), QStringLiteral("2025-03-02"));
    // The end 31/12/2025 is bound as the next day's start, so the year rolls over to 2026-01-01. A
    // due date stored with a time on the 31st still falls before it.
    EXPECT_EQ(c.params.value(QStringLiteral("fim")).toString(), QStringLiteral("2026-01-01"));
}

// Company 1 and drawee 1 select 1/4/1 and then 1/5/1. The second row is the one with a receipt, an
// amount of 333300 (33,33), and the discount and condition texts that title 1/5 carries.
TEST_F(ConsultaRelTitulosTest, ColumnsCarryTheirKinds)
{
    LeitorRelTitulos leitor(conn, filtro(C::Todos, T::Ambos, "", "", 1, 1));
    ASSERT_TRUE(leitor.proxima());
    ASSERT_TRUE(leitor.proxima());
    EXPECT_EQ(leitor.valor(ColunaRel::Cliente).asString(), QStringLiteral("Ana; \"Aninha\" Souza"));
    EXPECT_EQ(leitor.valor(ColunaRel::Valor).asMoney(), titles_test::valor("33,33"));
    EXPECT_EQ(leitor.valor(ColunaRel::Vencimento).asDate(), QDate(2025, 3, 10));
    EXPECT_EQ(leitor.valor(ColunaRel::DataRecebimento).asDate(), QDate(2025, 3, 9));
    EXPECT_EQ(leitor.valor(ColunaRel::DescontoDe).asString(), QStringLiteral("2%"));
    EXPECT_EQ(leitor.valor(ColunaRel::DescontoAte).asString(), QStringLiteral("10 dias"));
    EXPECT_EQ(leitor.valor(ColunaRel::CondEspeciais).asString(), QStringLiteral("À vista"));
    // Kind 0 of title 1/5 maps to the heading "DUPLICATAS".
    EXPECT_EQ(ccTipo(leitor.valor(ColunaRel::Tipo)), QStringLiteral("DUPLICATAS"));
}

// Paid promissory notes exist because 1/6/2 was received. Company 2 has only open rows, 2/5/1 and
// 2/9/1, so "paid" finds none there.
TEST_F(ConsultaRelTitulosTest, WhetherAnyRowMeetsTheFilters)
{
    EXPECT_TRUE(ExistemTitulosNoRelatorio(conn, filtro(C::Todos, T::Ambos)));
    EXPECT_TRUE(ExistemTitulosNoRelatorio(conn, filtro(C::Pagos, T::Promissoria)));
    EXPECT_FALSE(ExistemTitulosNoRelatorio(conn, filtro(C::Pagos, T::Ambos, "", "", 2)));
    EXPECT_FALSE(ExistemTitulosNoRelatorio(conn, filtro(C::Todos, T::Ambos, "01/04/2025", "31/03/2025")));
}

// The 20000 extra installments all go to title 7 in company 1, which had none.
TEST_F(ConsultaRelTitulosTest, ReadingStopsWhenTheCallerSaysSo)
{
    // Enough rows for the engine to ask while it sorts them.
    executa({"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
             "INSERT INTO ItensDuplicata (Empresa_ID, Duplicata_ID, Parcela, Vencimento, Valor) "
             "SELECT 1, 7, i, '2025-01-01', 100 FROM n"});
    int perguntas = 0;
    // The callback allows calls 1 and 2 and refuses on call 3. Stopping comes through the
    // LeituraInterrompida exception rather than proxima() returning false. The count of 3 also
    // shows the reader asks nothing after the refusal.
    LeitorRelTitulos leitor(conn, filtro(C::Todos, T::Ambos), [&perguntas]() { return ++perguntas < 3; });
    EXPECT_THROW(
        {
            while (leitor.proxima()) {
            }
        },
        LeitorRelTitulos::LeituraInterrompida);
    EXPECT_EQ(perguntas, 3);
}

// The twelve headings are three controls times four bound shapes: none, both, start only and end
// only. nenhuma is a null QDate and stands for an absent bound.
TEST(TituloRelTitulos, TheTwelveHeadings)
{
    const QDate ini(2025, 3, 1), fim(2025, 3, 31), nenhuma;
    const struct {
        ControleRelatorio controle;
        QDate inicio, fim;
        const char *titulo;
    } casos[] = {
        {C::Todos, nenhuma, nenhuma, "Relação de Títulos emitidos"},
        {C::Todos, ini, fim, "Relação de Títulos emitidos entre 01/03/2025 e 31/03/2025"},
        {C::Todos, ini, nenhuma, "Relação de Títulos emitidos a partir de 01/03/2025"},
        {C::Todos, nenhuma, fim, "Relação de Títulos emitidos até 31/03/2025"},
        {C::EmAberto, nenhuma, nenhuma, "Relação de Títulos em aberto"},
        {C::EmAberto, ini, fim, "Relação de Títulos em aberto entre 01/03/2025 e 31/03/2025"},
        {C::EmAberto, ini, nenhuma, "Relação de Títulos em aberto a partir de 01/03/2025"},
        {C::EmAberto, nenhuma, fim, "Relação de Títulos em aberto até 31/03/2025"},
        {C::Pagos, nenhuma, nenhuma, "Relação de Títulos pagos"},
        {C::Pagos, ini, fim, "Relação de Títulos pagos entre 01/03/2025 e 31/03/2025"},
        {C::Pagos, ini, nenhuma, "Relação de Títulos pagos a partir de 01/03/2025"},
        {C::Pagos, nenhuma, fim, "Relação de Títulos pagos até 31/03/2025"},
    };
    for (const auto &caso : casos)
        EXPECT_EQ(TituloRelTitulos(caso.controle, caso.inicio, caso.fim), QString::fromUtf8(caso.titulo));
}

// A null kind still gets the heading "NENHUM" but an empty name. An unknown kind such as 3 gets
// empty text for both.
TEST(TituloRelTitulos, KindHeadingsAndNames)
{
    using db::FieldKind;
    const struct {
        QVariant tipo;
        const char *cabecalho, *nome;
    } casos[] = {
        {qint64(0), "DUPLICATAS", "Duplicata"},
        {qint64(1), "PROMISSÓRIAS", "Promissória"},
        {qint64(2), "BOLETOS", "Boleto"},
        {QVariant(), "NENHUM", ""},
        {qint64(3), "", ""},
    };
    for (const auto &c : casos) {
        const db::Value tipo(c.tipo, FieldKind::Byte);
        EXPECT_EQ(ccTipo(tipo), QString::fromUtf8(c.cabecalho)) << c.cabecalho;
        EXPECT_EQ(NomeTipo(tipo), QString::fromUtf8(c.nome)) << c.nome;
    }
}
