/*
 * Checks the title search against a test database. MontaPesquisaTitulos turns the typed criteria
 * into SQL lines plus named parameters, aplicaEm loads them into a db::Query, and the fixture
 * reads back the key and names of each row found. Notes are matched through the
 * ObservacoesTrigramas full-text index, reached through ObservacoesBusca, or, for text shorter
 * than the index's pieces, by a LIKE over semacento of each note. One test compares the index with
 * a scan of every note, and another checks that the index follows updates and deletes; typed text
 * is expected to reach the database only as parameters.
 */
#include "Apoio.h"

#include "PesquisaTitulos.h"
#include "db/Collation.h"
#include "db/Query.h"

using namespace zeltra;

namespace {

// Six titles over two companies and three clients. Numbers 1 and 12 exist in both companies, 1/2
// has no notes, and 2/1 and 2/12 have no guarantor. The notes carry accents, an apostrophe, '%'
// and '_', so matching and escaping can be told apart.
class PesquisaTitulosBanco : public titles_test::BancoFornecido {
protected:
    void SetUp() override
    {
        BancoFornecido::SetUp();
        // Clientes serves as both drawee and guarantor, so Ana, Bruno and Carla can appear in
        // either role through Cliente_ID and Avalista_ID.
        executa({"INSERT INTO Empresa (Empresa_ID, Fantasia) VALUES (1, 'A'), (2, 'B')",
                 "INSERT INTO Clientes (Cliente_ID, RazaoSocial) VALUES (1, 'Ana'), (2, 'Bruno'), (3, 'Carla')"});
        // QVariant fields let a braced {} insert SQL NULL for a missing guarantor or note, which
        // the joins and the notes index then have to handle.
        struct {
            int empresa, duplicata, cliente;
            QVariant avalista, observacao;
        } const titulos[] = {
            {1, 1, 1, 2, QStringLiteral("Entrega em São Paulo")},
            {2, 1, 2, {}, QStringLiteral("Cliente D'Ávila")},
            {1, 12, 3, 2, QStringLiteral("Desconto de 10% à vista")},
            {1, 2, 1, 3, {}},
            {2, 12, 1, {}, QStringLiteral("SAO PAULO filial")},
            {1, 100, 2, 1, QStringLiteral("100_por_cento")},
        };
        for (const auto &t : titulos)
            conn.execute(QStringLiteral("INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, Cliente_ID, Avalista_ID, "
                                        "Observacao, Tipo) VALUES (:e, :d, :c, :a, :o, 0)"),
                         {{QStringLiteral("e"), t.empresa}, {QStringLiteral("d"), t.duplicata},
                          {QStringLiteral("c"), t.cliente}, {QStringLiteral("a"), t.avalista},
                          {QStringLiteral("o"), t.observacao}});
    }

    // The titles found, as "company/number" in the order listed.
    QString encontrados(const CriteriosPesquisaTitulos &criterios)
    {
        db::Query q(&conn);
        // aplicaEm must run before open so the statement and its bound parameters are in place.
        MontaPesquisaTitulos(criterios).aplicaEm(q);
        q.open();
        QStringList lista;
        for (q.first(); !q.eof(); q.next())
            lista << QStringLiteral("%1/%2").arg(q.field(QStringLiteral("Empresa_ID")).asInteger())
                         .arg(q.field(QStringLiteral("Duplicata_ID")).asInteger());
        // nomes holds only the latest search, since every call clears it before refilling.
        nomes.clear();
        // first() rewinds the result, so this second pass reads the name columns of exactly the
        // rows just listed.
        for (q.first(); !q.eof(); q.next())
            nomes << q.field(QStringLiteral("NomeEmpresa")).asString() + QLatin1Char('/') + q.field(QStringLiteral("NomeCliente")).asString()
                         + QLatin1Char('/') + q.field(QStringLiteral("NomeAvalista")).asString();
        return lista.join(QLatin1Char(' '));
    }
    QStringList nomes;   // company/drawee/guarantor of each title found, in order
};

// Arguments follow the aggregate's field order: number, client, guarantor, notes, order. The
// literals are read as UTF-8 so accented notes survive.
CriteriosPesquisaTitulos criterios(const char *fatura, std::optional<qint64> cliente, std::optional<qint64> avalista,
                                   const char *observacoes, OrdemPesquisaTitulos ordem)
{
    return {QString::fromUtf8(fatura), cliente, avalista, QString::fromUtf8(observacoes), ordem};
}

} // namespace

// Each case runs one search on the fixture and compares the keys found, in order. O::Fatura
// expects number first, then company, so 1/1 comes before 2/1, which comes before 1/2.
TEST_F(PesquisaTitulosBanco, CriteriaAndOrders)
{
    using O = OrdemPesquisaTitulos;
    // nullopt for client or guarantor means no filter on that field.
    const auto nenhum = std::nullopt;
    // "1 OR 1=1" finds nothing rather than everything, because a non-numeric number matches no
    // title. The last case traces the PTBR order: the null note of 1/2 comes first, then
    // "100_por_cento", "Cliente D'Ávila", "Desconto…", "Entrega…" and "SAO PAULO filial". Digits
    // sort before letters, and case is ignored.
    const struct {
        CriteriosPesquisaTitulos criterios;
        const char *esperado;
    } casos[] = {
        // Every title of every company; the same number in two companies shows twice.
        {criterios("", nenhum, nenhum, "", O::Fatura), "1/1 2/1 1/2 1/12 2/12 1/100"},
        // The number typed matches exactly, on each keystroke.
        {criterios("1", nenhum, nenhum, "", O::Fatura), "1/1 2/1"},
        {criterios("12", nenhum, nenhum, "", O::Fatura), "1/12 2/12"},
        {criterios(" 12 ", nenhum, nenhum, "", O::Fatura), "1/12 2/12"},
        {criterios("3", nenhum, nenhum, "", O::Fatura), ""},
        {criterios("1 OR 1=1", nenhum, nenhum, "", O::Fatura), ""},
        {criterios("", 1, nenhum, "", O::Cliente), "1/1 1/2 2/12"},
        {criterios("", nenhum, 2, "", O::Cliente), "1/1 1/12"},
        {criterios("", 3, 1, "", O::Cliente), ""},
        // Notes: contained anywhere, whatever the case and the accents.
        {criterios("", nenhum, nenhum, "sao paulo", O::Observacao), "1/1 2/12"},
        {criterios("", nenhum, nenhum, "SÃO", O::Observacao), "1/1 2/12"},
        {criterios("", nenhum, nenhum, "d'ávila", O::Observacao), "2/1"},
        {criterios("", nenhum, nenhum, "D'AVILA", O::Observacao), "2/1"},
        {criterios("", nenhum, nenhum, "' OR 1=1 --", O::Observacao), ""},
        // "%" and "_" typed are looked for as they are, not as wildcards.
        {criterios("", nenhum, nenhum, "%", O::Observacao), "1/12"},
        {criterios("", nenhum, nenhum, "_", O::Observacao), "1/100"},
        {criterios("", nenhum, nenhum, "10%", O::Observacao), "1/12"},
        // All the criteria together.
        {criterios("", 1, nenhum, "paulo", O::Observacao), "1/1 2/12"},
        {criterios("12", 1, nenhum, "paulo", O::Fatura), "2/12"},
        // Ordered by the notes in Portuguese order, titles without notes first.
        {criterios("", nenhum, nenhum, "", O::Observacao), "1/2 1/100 2/1 1/12 1/1 2/12"},
    };
    // The streamed number and notes name the failing case in the report.
    for (const auto &c : casos) {
        EXPECT_EQ(encontrados(c.criterios), QString::fromLatin1(c.esperado))
            << c.criterios.fatura.toStdString() << " | " << c.criterios.observacoes.toStdString();
    }
}

TEST_F(PesquisaTitulosBanco, EachTitleComesWithItsCompanyDraweeAndGuarantor)
{
    EXPECT_EQ(encontrados(criterios("1", std::nullopt, std::nullopt, "", OrdemPesquisaTitulos::Fatura)), QStringLiteral("1/1 2/1"));
    // Title 1/1 belongs to company A, drawee Ana (client 1) and guarantor Bruno (client 2). Title
    // 2/1 has no guarantor, so its LEFT JOIN leaves NomeAvalista empty and the entry ends in '/'.
    EXPECT_EQ(nomes, (QStringList{"A/Ana/Bruno", "B/Bruno/"}));
}

// Needs no database: it inspects only the SQL lines and parameter map that MontaPesquisaTitulos
// builds.
TEST(PesquisaTitulos, TypedTextNeverEntersTheStatement)
{
    // Every criterion is set, so every WHERE line appears. The notes hold a quote and a statement,
    // to show that they end up only in a parameter.
    const CriteriosPesquisaTitulos c{QStringLiteral("42"), 7, 9, QStringLiteral("x'); DROP TABLE Duplicatas; --"),
                                     OrdemPesquisaTitulos::Observacao};
    const ConsultaPesquisaTitulos consulta = MontaPesquisaTitulos(c);
    const QString sql = consulta.sql.join(QLatin1Char('\n'));
    // Each criterion adds one AND line with its own placeholder. The notes filter maps index rows
    // back to title keys through ObservacoesBusca. The Observacao order sorts by the PTBR
    // collation, then number, then company.
    EXPECT_EQ(sql, QStringLiteral("SELECT D.*, E.Fantasia AS NomeEmpresa, C.RazaoSocial AS NomeCliente, A.RazaoSocial AS NomeAvalista\n"
                                  "FROM Duplicatas D\n"
                                  "LEFT JOIN Empresa E ON E.Empresa_ID = D.Empresa_ID\n"
                                  "LEFT JOIN Clientes C ON C.Cliente_ID = D.Cliente_ID\n"
                                  "LEFT JOIN Clientes A ON A.Cliente_ID = D.Avalista_ID\n"
                                  "WHERE D.Duplicata_ID IS NOT NULL\n"
                                  "AND D.Duplicata_ID = :fatura\n"
                                  "AND D.Cliente_ID = :cliente\n"
                                  "AND D.Avalista_ID = :avalista\n"
                                  "AND (D.Empresa_ID, D.Duplicata_ID) IN (SELECT B.Empresa_ID, B.Duplicata_ID "
                                  "FROM ObservacoesBusca B WHERE B.Observacao_ID IN (SELECT rowid FROM "
                                  "ObservacoesTrigramas WHERE ObservacoesTrigramas MATCH :observacoes))\n"
                                  "ORDER BY D.Observacao COLLATE PTBR, D.Duplicata_ID, D.Empresa_ID"));
    // The number arrives as the integer 42, not as text spliced into the statement.
    EXPECT_EQ(consulta.params.value(QStringLiteral("fatura")).toLongLong(), 42);
    // The notes are lowercased and wrapped in double quotes, which a full-text MATCH reads as one
    // quoted string. Words such as drop, or the -- marker, therefore carry no query syntax.
    EXPECT_EQ(consulta.params.value(QStringLiteral("observacoes")).toString(),
              QStringLiteral("\"x'); drop table duplicatas; --\""));

    // Shorter than the index's pieces, the text is looked for in each title's notes.
    const ConsultaPesquisaTitulos curta = MontaPesquisaTitulos({{}, {}, {}, QStringLiteral("Ã%"), OrdemPesquisaTitulos::Fatura});
    EXPECT_TRUE(curta.sql.contains(QStringLiteral("AND semacento(D.Observacao) LIKE :observacoes ESCAPE '\\'")));
    // Traced: 'Ã' becomes 'a', without case or accent. '%' is escaped as \% for the ESCAPE '\'
    // clause, and the whole is wrapped in '%' to match anywhere, giving %a\%%.
    EXPECT_EQ(curta.params.value(QStringLiteral("observacoes")).toString(), QStringLiteral("%a\\%%"));
}

// The index finds the same titles as reading every title's notes would, whatever is typed.
TEST_F(PesquisaTitulosBanco, TheIndexFindsWhatTheScanFinds)
{
    // Notes with accents, wildcard characters, quotes, runs of spaces, backslashes, a newline and
    // an empty string: each is a way the index and a LIKE scan could disagree.
    const char *const notas[] = {
        "Entrega em São Paulo", "CONCEIÇÃO do araguaia", "50% à vista, 50% em 30 dias", "taxa_extra 2%",
        "aspas \"duplas\" e 'simples'", "Ação   com   espaços", "ÀÉÎÕÜ ç Ñ", "a\\b\\c", "ÇÇÇ",
        "São João d'El-Rei", "100_000", "%%%", "linha1\nlinha2", "entregue", "",
    };
    // ++numero runs before binding, so the numbers are 1001 to 1015. The expression 1 + :d % 2
    // alternates the company: 1001 goes to company 2 and 1002 to company 1.
    int numero = 1000;
    for (const char *nota : notas)
        conn.execute(QStringLiteral("INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, Cliente_ID, Observacao, Tipo) "
                                    "VALUES (1 + :d % 2, :d, 1, :o, 0)"),
                     {{QStringLiteral("d"), ++numero}, {QStringLiteral("o"), QString::fromUtf8(nota)}});
    // The searches mix texts shorter than the index's pieces, such as "a", "%" and "'", with
    // longer ones, so both ways of matching are held to the scan.
    const char *const procurados[] = {
        "são", "SAO", "sao paulo", "ão pau", "conceição", "CONCEICAO DO", "50%", "% à", "0% e", "_ex", "a_e",
        "\"dup", "s\" e", "'sim", "d'el", "   com", "com   es", "aeiou", "ÀÉÎ", "ç ñ", "\\b\\", "ccc", "cç", "100_",
        "%%%", "%%", "1\nl", "entreg", "ENTREGUE", "xyz", "ão", "a", "%", "_", "'", "\"",
    };
    for (const char *procurado : procurados) {
        const QString texto = QString::fromUtf8(procurado);
        db::Query varredura(&conn);
        // The scan applies semacento and an escaped LIKE to every note. It joins the keys in the
        // same ORDER BY as the Observacao search, giving a string in the format encontrados
        // returns.
        varredura.setSql(QStringLiteral("SELECT group_concat(Empresa_ID || '/' || Duplicata_ID, ' ') FROM (SELECT * FROM Duplicatas "
                                        "WHERE semacento(Observacao) LIKE :p ESCAPE '\\' "
                                        "ORDER BY Observacao COLLATE PTBR, Duplicata_ID, Empresa_ID)"));
        // likeLiteral escapes the typed text so '%' and '_' match literally, and the surrounding
        // '%' make it a contains-match.
        varredura.setParam(QStringLiteral("p"), QLatin1Char('%') + db::likeLiteral(texto) + QLatin1Char('%'));
        varredura.open();
        EXPECT_EQ(encontrados({{}, {}, {}, texto, OrdemPesquisaTitulos::Observacao}), varredura.field(0).asString())
            << procurado;
    }
}

// The index follows every change of a title's notes, of its key and of its existence.
TEST_F(PesquisaTitulosBanco, TheIndexFollowsEveryChangeOfTheTitles)
{
    // Searches in number order, so results read 1/1 before 2/12.
    const auto busca = [this](const char *texto) {
        return encontrados({{}, {}, {}, QString::fromUtf8(texto), OrdemPesquisaTitulos::Fatura});
    };
    // ASSERT, because every later step relies on the fixture's two notes that contain "paulo".
    ASSERT_EQ(busca("paulo"), QStringLiteral("1/1 2/12"));
    conn.execute(QStringLiteral("UPDATE Duplicatas SET Observacao = 'Campinas' WHERE Empresa_ID = 1 AND Duplicata_ID = 1"));
    EXPECT_EQ(busca("paulo"), QStringLiteral("2/12"));
    EXPECT_EQ(busca("campinas"), QStringLiteral("1/1"));
    // Changing only the key must move the index entry: the note "Campinas" now comes back under
    // 1/7.
    conn.execute(QStringLiteral("UPDATE Duplicatas SET Duplicata_ID = 7 WHERE Empresa_ID = 1 AND Duplicata_ID = 1"));
    EXPECT_EQ(busca("campinas"), QStringLiteral("1/7"));
    // A NULL note takes the title out of the index.
    conn.execute(QStringLiteral("UPDATE Duplicatas SET Observacao = NULL WHERE Duplicata_ID = 7"));
    EXPECT_EQ(busca("campinas"), QString());
    // Deleting a client deletes its titles, and their notes leave the index.
    conn.execute(QStringLiteral("DELETE FROM Clientes WHERE Cliente_ID = 1"));
    // With client 1 gone, 1/7 and 2/12 are gone too, so no note with "paulo" is left.
    EXPECT_EQ(busca("paulo"), QString());
    // ObservacoesBusca should keep one row per title with a non-empty note. NULL <> '' is not
    // true, so titles without notes are left out of the right-hand count.
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT count(*) FROM ObservacoesBusca")).toInt(),
              conn.scalar(QStringLiteral("SELECT count(*) FROM Duplicatas WHERE Observacao <> ''")).toInt());
    // This insert is the FTS5 'integrity-check' command with rank 1. It makes SQLite compare the
    // index with its content and fail the statement if they disagree.
    EXPECT_NO_THROW(conn.execute(QStringLiteral("INSERT INTO ObservacoesTrigramas (ObservacoesTrigramas, rank) "
                                                "VALUES ('integrity-check', 1)")));
}
