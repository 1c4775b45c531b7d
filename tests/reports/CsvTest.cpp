/*
 * Checks the CSV field helpers and the title report's CSV export. csv::campo quotes a field only
 * for ';', '"' or a line break. csv::campoTexto also cleans control characters and puts an
 * apostrophe before a leading formula sign. The export tests compare against a golden file. They
 * also check that the destination is left as it was when the export is cancelled, meets a full
 * disk or is killed, and that two overlapping writers leave one whole file. sobras shows that no
 * temporary file is left in the folder.
 */
#include "BaseRelTitulos.h"

#include "text/Csv.h"
#include "ExportaRelTitulos.h"

#include "DiscoCheio.h"
#include "TextosHostis.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <csignal>

using namespace zeltra;
using reltitulos_test::BaseRelTitulos;

namespace {

// A file that cannot be opened reads as "(ausente)", so a missing file never compares equal to
// empty expected content.
QByteArray le(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(ausente)");
}

// A failed ASSERT in this void helper returns only from the helper; the calling test goes on.
void grava(const QString &caminho, const QByteArray &conteudo)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
}

// What the folder holds besides the expected file: temporary files left behind.
QStringList sobras(const QString &pasta, const QString &arquivo)
{
    // Hidden entries are listed too, so a leftover whose name starts with a dot still counts.
    QStringList nomes = QDir(pasta).entryList(QDir::Files | QDir::Hidden);
    nomes.removeAll(arquivo);
    // Dados.mdb is also left out of the leftovers, like the expected file.
    nomes.removeAll(QStringLiteral("Dados.mdb"));
    return nomes;
}

} // namespace

// The separator is ';', so "a,b" needs no quotes. Inner quotes are doubled: O "Tio" becomes "O
// ""Tio""" inside the outer quotes.
TEST(Csv, FieldsAreQuotedOnlyWhenTheyMustBe)
{
    const struct {
        const char *valor, *campo;
    } casos[] = {
        {"", ""},
        {"Ana Souza", "Ana Souza"},
        {"Ana; Bia", "\"Ana; Bia\""},
        {"O \"Tio\"", "\"O \"\"Tio\"\"\""},
        {"linha\numa", "\"linha\numa\""},
        {"linha\rduas", "\"linha\rduas\""},
        {"a,b", "a,b"},
    };
    for (const auto &caso : casos)
        EXPECT_EQ(csv::campo(QString::fromUtf8(caso.valor)), QString::fromUtf8(caso.campo)) << caso.valor;
}

// A leading '=', '+', '-' or '@' gets an apostrophe in front. Quoting is applied after that, so
// "=A1;B1" becomes "'=A1;B1" in quotes. A text that already starts with an apostrophe, or has its
// sign later on, is left alone. A tab becomes a space in single-line mode, as "\t@usuario" shows.
TEST(Csv, TextsThatLookLikeFormulasStayText)
{
    const struct {
        const char *valor, *campo;
    } casos[] = {
        {"=SOMA(A1)", "'=SOMA(A1)"},
        {"+55 11 5555", "'+55 11 5555"},
        {"-desconto", "'-desconto"},
        {"@usuario", "'@usuario"},
        {"=A1;B1", "\"'=A1;B1\""},
        {"a=b", "a=b"},
        {"'já citado", "'já citado"},
        // Blanks and line breaks before the sign count as nothing.
        {" =SOMA(A1)", "' =SOMA(A1)"},
        {"   +55 11 5555", "'   +55 11 5555"},
        {"\u00A0-desconto", "'\u00A0-desconto"},
        {"\t@usuario", "' @usuario"},
        {"  texto", "  texto"},
        {"   ", "   "},
        {" a=b", " a=b"},
    };
    for (const auto &caso : casos)
        EXPECT_EQ(csv::campoTexto(QString::fromUtf8(caso.valor)), QString::fromUtf8(caso.campo)) << caso.valor;
    // A note keeps its line breaks, and they count as blanks before a sign.
    const struct {
        const char *valor, *campo;
    } notas[] = {
        {"\n=1+1", "\"'\n=1+1\""},
        {"\r\n@x", "\"'\r\n@x\""},
        {" \n -5", "\"' \n -5\""},
        {"\rcmd", "\"'\rcmd\""},
        {"linha\n=2", "\"linha\n=2\""},
        {"\nlinha", "\"\nlinha\""},
    };
    for (const auto &nota : notas)
        EXPECT_EQ(csv::campoTexto(QString::fromUtf8(nota.valor), zeltra::text::Lines::Multi), QString::fromUtf8(nota.campo))
            << nota.valor;
}

// Each hostile text carries its expected single-line field and its cleaned note. The multi-line
// result must equal that note after csv::campo, so cleaning comes first and quoting second.
TEST(Csv, NoControlCharacterGoesIntoAField)
{
    for (const testing_support::TextoHostil &h : testing_support::textosHostis()) {
        EXPECT_EQ(csv::campoTexto(h.texto), h.linha) << h.caso;
        EXPECT_EQ(csv::campoTexto(h.texto, zeltra::text::Lines::Multi), csv::campo(h.nota)) << h.caso;
    }
}

// Every export test writes to the report's default file name in the fixture's folder.
class ExportaCsvTest : public BaseRelTitulos {
protected:
    QString destino() const { return dir.filePath(NomeArquivoCsvRelTitulos()); }
};

// A default filter exports all 10 rows of kTodas. The file is then compared byte for byte with the
// golden copy.
TEST_F(ExportaCsvTest, WritesTheGoldenFile)
{
    const ExportacaoCsv r = ExportaRelTitulosCsv(conn, {}, destino());
    ASSERT_TRUE(r.gravado) << r.erro.toStdString();
    EXPECT_EQ(r.linhas, 10);
    const QString arquivoGolden = QStringLiteral(ZELTRA_TEST_GOLDEN "/titulos.csv");
    // A reviewed change of the format is recorded by running the test with this variable set.
    if (qEnvironmentVariableIsSet("ZELTRA_GRAVA_GOLDEN")) {
        // QFile::copy does not overwrite an existing file, so the old golden copy is removed
        // first.
        QFile::remove(arquivoGolden);
        QFile::copy(destino(), arquivoGolden);
    }
    const QByteArray esperado = le(arquivoGolden);
    EXPECT_EQ(le(destino()), esperado);
    EXPECT_EQ(sobras(dir.path(), NomeArquivoCsvRelTitulos()), QStringList());
}

// Only the control is set, so the other fields keep their defaults. Pagos keeps 1/5/1 and 1/6/2.
TEST_F(ExportaCsvTest, TheSameFiltersAsTheReport)
{
    FiltroRelTitulos f;
    f.controle = ControleRelatorio::Pagos;
    ASSERT_TRUE(ExportaRelTitulosCsv(conn, f, destino()).gravado);
    const QStringList linhas = QString::fromUtf8(le(destino())).split(QStringLiteral("\r\n"));
    ASSERT_EQ(linhas.size(), 4);   // header, two rows, and the empty text after the last line break
    // Row 1/6/2 has amount 5000000, shown as 500,00. Its guarantor 5 is named '=SOMA(A1)' and is
    // written with the apostrophe in front.
    EXPECT_EQ(linhas[2], QStringLiteral("Promissória;Bruno Lima;6;2;15/03/2025;500,00;15/03/2025;'=SOMA(A1);;;;"));
}

TEST_F(ExportaCsvTest, TheFileCarriesNoControlCharacter)
{
    for (const testing_support::TextoHostil &h : testing_support::textosHostis()) {
        // Drawee 3 is the client of 2/5/1, the row checked below. Its text ends up both in the
        // client column and in the conditions column.
        conn.execute(QStringLiteral("UPDATE Clientes SET RazaoSocial = :t WHERE Cliente_ID = 3"), {{"t", h.texto}});
        conn.execute(QStringLiteral("UPDATE Duplicatas SET CondEspeciais = :t, Observacao = :n "
                                    "WHERE Empresa_ID = 2 AND Duplicata_ID = 5"),
                     {{"t", h.texto}, {"n", QStringLiteral("Nota ") + h.texto}});
        ASSERT_TRUE(ExportaRelTitulosCsv(conn, {}, destino()).gravado);
        const QString arquivo = QString::fromUtf8(le(destino()));
        // Row 2/5/1 has amount 1000000, shown as 100,00. The hostile text appears in column 1 and
        // column 10, and the note, quoted, in column 11.
        const QString linha = QStringLiteral("Duplicata;%1;5;1;31/03/2025;100,00;;;;;%1;%2\r\n")
                                  .arg(h.linha, csv::campo(QStringLiteral("Nota ") + h.nota));
        EXPECT_TRUE(arquivo.contains(linha)) << h.caso << "\n" << arquivo.toStdString();
        // Only the ends of the lines and the note's line breaks are left.
        QString resto = arquivo;
        // CRLF pairs go first, then any loose '\n' or '\r' from a note. Whatever is left must hold
        // no control character at all.
        resto.replace(QStringLiteral("\r\n"), QString()).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        EXPECT_FALSE(std::any_of(resto.begin(), resto.end(), zeltra::text::isControl)) << h.caso;
    }
}

// The 9000 extra rows give the callback far more than 4000 rows to report.
TEST_F(ExportaCsvTest, CancellingKeepsTheOldFile)
{
    grava(destino(), "antigo");
    executa({"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 9000) "
             "INSERT INTO ItensDuplicata (Empresa_ID, Duplicata_ID, Parcela, Vencimento, Valor) "
             "SELECT 1, 7, i, '2025-01-01', 100 FROM n"});
    qint64 ultima = -1;
    // The callback gets the count of rows written so far and refuses once it reaches 4000. ultima
    // equal to 4000 shows there was no call after the refusal. A cancelled result reports 0 rows.
    const ExportacaoCsv r = ExportaRelTitulosCsv(conn, {}, destino(), [&ultima](qint64 linhas) {
        ultima = linhas;
        return linhas < 4000;
    });
    EXPECT_TRUE(r.cancelada());
    EXPECT_EQ(r.linhas, 0);
    EXPECT_EQ(ultima, 4000);
    EXPECT_EQ(le(destino()), QByteArray("antigo"));
    EXPECT_EQ(sobras(dir.path(), NomeArquivoCsvRelTitulos()), QStringList());
}

// The folder in the path does not exist. The error starts with the full path in quotes, followed
// by the reason.
TEST_F(ExportaCsvTest, AFolderThatCannotBeWrittenIsReported)
{
    const QString caminho = dir.filePath(QStringLiteral("não existe/Relação.csv"));
    const ExportacaoCsv r = ExportaRelTitulosCsv(conn, {}, caminho);
    EXPECT_FALSE(r.gravado);
    EXPECT_TRUE(r.erro.startsWith(QStringLiteral("Não foi possível salvar \"%1\": ").arg(caminho)))
        << r.erro.toStdString();
}

// DiscoCheio caps writing at 64 KiB while it is in scope. The block ends it before the checks, so
// reading the old file back is not affected by it.
TEST_F(ExportaCsvTest, AFullDiskKeepsTheOldFile)
{
    grava(destino(), "antigo");
    executa({"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
             "INSERT INTO ItensDuplicata (Empresa_ID, Duplicata_ID, Parcela, Vencimento, Valor) "
             "SELECT 1, 7, i, '2025-01-01', 100 FROM n"});
    ExportacaoCsv r;
    {
        const testing_support::DiscoCheio cheio(64 * 1024);
        ASSERT_TRUE(cheio.limitou());
        r = ExportaRelTitulosCsv(conn, {}, destino());
    }
    EXPECT_FALSE(r.gravado);
    EXPECT_FALSE(r.erro.isEmpty());
    EXPECT_EQ(le(destino()), QByteArray("antigo"));
    EXPECT_EQ(sobras(dir.path(), NomeArquivoCsvRelTitulos()), QStringList());
}

TEST_F(ExportaCsvTest, AKillAtAnyStepLeavesTheOldFileWhole)
{
    grava(destino(), "antigo");
    executa({"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 9000) "
             "INSERT INTO ItensDuplicata (Empresa_ID, Duplicata_ID, Parcela, Vencimento, Valor) "
             "SELECT 1, 7, i, '2025-01-01', 100 FROM n"});
    // The child must write where this test looks: forked, not started afresh.
    GTEST_FLAG_SET(death_test_style, "fast");
    // Killed while the rows are sorted, after the first rows, near the end.
    for (qint64 escritas : {0, 2000, 8000}) {
        // With the fast style the child is forked from this process, so it shares conn and the
        // folder.
        EXPECT_EXIT(
            {
                ExportaRelTitulosCsv(conn, {}, destino(), [&](qint64 linhas) {
                    // With escritas 0 the kill comes at the first call. The parent then checks
                    // that the old contents survived.
                    if (linhas >= escritas)
                        std::raise(SIGKILL);
                    return true;
                });
            },
            ::testing::KilledBySignal(SIGKILL), "")
            << escritas;
        EXPECT_EQ(le(destino()), QByteArray("antigo"));
    }
    // A new export afterwards replaces it whole.
    EXPECT_TRUE(ExportaRelTitulosCsv(conn, {}, destino()).gravado);
    // A whole file starts with the UTF-8 mark and then the header's first columns.
    EXPECT_TRUE(le(destino()).startsWith(csv::marcaUtf8() + "Tipo;Cliente;"));
}

TEST_F(ExportaCsvTest, TwoWritersAtOnceLeaveOneWholeFile)
{
    FiltroRelTitulos pagos;
    pagos.controle = ControleRelatorio::Pagos;
    // pagos.csv is the reference the short export's result is compared against.
    ASSERT_TRUE(ExportaRelTitulosCsv(conn, pagos, dir.filePath(QStringLiteral("pagos.csv"))).gravado);
    executa({"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
             "INSERT INTO ItensDuplicata (Empresa_ID, Duplicata_ID, Parcela, Vencimento, Valor) "
             "SELECT 1, 7, i, '2025-01-01', 100 FROM n"});
    // While the long export writes, a short one to the same file starts and finishes.
    bool outro = false;
    // On the first call with rows already written, a complete short export to the same path runs
    // inside the long one. It must succeed, and the file must equal the reference at that moment.
    // The long export then finishes and replaces it.
    const ExportacaoCsv longo = ExportaRelTitulosCsv(conn, {}, destino(), [&](qint64 linhas) {
        if (linhas > 0 && !outro) {
            outro = true;
            EXPECT_TRUE(ExportaRelTitulosCsv(conn, pagos, destino()).gravado);
            EXPECT_EQ(le(destino()), le(dir.filePath(QStringLiteral("pagos.csv"))));
        }
        return true;
    });
    ASSERT_TRUE(outro);
    ASSERT_TRUE(longo.gravado);
    // Title 7 now has installments: 9 rows of the fixture and 5000 new ones.
    EXPECT_EQ(longo.linhas, 5009);
    // The 5010 line ends are the header plus the 5009 rows.
    EXPECT_EQ(le(destino()).count("\r\n"), 5010);
    // The reference is removed so that only the destination is left for sobras to exclude.
    QFile::remove(dir.filePath(QStringLiteral("pagos.csv")));
    EXPECT_EQ(sobras(dir.path(), NomeArquivoCsvRelTitulos()), QStringList());
}
