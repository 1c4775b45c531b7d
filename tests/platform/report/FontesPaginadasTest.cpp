/*
 * Tests report::PagedQuerySource, which reads a query's rows in the order of given key columns, a
 * block of kBloco rows at a time. The fixture fills a table with 3000 rows whose insertion order
 * differs from key order. fonte builds sources with an optional filter and named parameters.
 * passos counts the SQLite virtual-machine steps spent reading one row, to show that a late block
 * costs about what an early one does.
 */
#include "db/Connection.h"
#include "report/Source.h"

#include <QTemporaryDir>

#include <utility>

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace zeltra;

namespace {

// Rows keyed by (company, number) in a table whose natural order is another: the source reads
// them in the key's order, a block at a time.
class FontesPaginadasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString path = dir.filePath(QStringLiteral("fonte.db"));
        db::Connection::createFile(path, QStringLiteral("senha"));
        conn.setParameters({path, QStringLiteral("senha")});
        conn.execute(QStringLiteral("CREATE TABLE Linhas (Empresa INT NOT NULL, Numero INT NOT NULL, Nome TEXT(20), "
                                    "CONSTRAINT PrimaryKey PRIMARY KEY (Empresa, Numero))"));
        conn.startTransaction();
        // Even i goes to Empresa 1 and odd i to Empresa 2, while Numero counts down from 3000.
        // Company 1 thus holds the even numbers 2..3000 and company 2 the odd numbers 1..2999,
        // each inserted in descending order. All the inserts share one transaction.
        for (int i = 0; i < kLinhas; ++i)
            conn.execute(QStringLiteral("INSERT INTO Linhas VALUES (:e, :n, :nome)"),
                         {{QStringLiteral("e"), 1 + i % 2}, {QStringLiteral("n"), kLinhas - i},
                          {QStringLiteral("nome"), QStringLiteral("L%1").arg(i)}});
        conn.commit();
    }

    report::PagedQuerySource fonte(const QString &filtro = QString(), QHash<QString, QVariant> params = {})
    {
        // The filter text is passed apart from the SELECT, and the key is Empresa and then Numero.
        return report::PagedQuerySource(conn, {QStringLiteral("SELECT Empresa, Numero, Nome FROM Linhas"), filtro},
                                        {QStringLiteral("Empresa"), QStringLiteral("Numero")}, std::move(params),
                                        kBloco);
    }

    // The engine's steps while the source reads a row.
    int passos(report::PagedQuerySource &f, int linha)
    {
        int contador = 0;
        // The handler is called about once per virtual-machine instruction. The lambda counts and
        // returns 0, so the statement is never interrupted. It is removed right after, so only
        // this one read is counted.
        sqlite3_progress_handler(conn.handle(), 1, [](void *c) { return ++*static_cast<int *>(c), 0; }, &contador);
        f.value(linha, QStringLiteral("Nome"));
        sqlite3_progress_handler(conn.handle(), 0, nullptr, nullptr);
        return contador;
    }

    static constexpr int kLinhas = 3000;
    static constexpr int kBloco = 100;
    QTemporaryDir dir;
    db::Connection conn;
};

} // namespace

TEST_F(FontesPaginadasTest, RowsComeInTheKeysOrderForwardsBackwardsAndByJumps)
{
    report::PagedQuerySource f = fonte();
    ASSERT_EQ(f.count(), kLinhas);
    const auto chave = [&f](int linha) {
        return QStringLiteral("%1/%2").arg(f.value(linha, QStringLiteral("Empresa")).asInteger())
            .arg(f.value(linha, QStringLiteral("Numero")).asInteger());
    };
    const auto ordem = [&f](int linha) {
        return std::pair{f.value(linha, QStringLiteral("Empresa")).asInteger(),
                         f.value(linha, QStringLiteral("Numero")).asInteger()};
    };
    // Each row must be strictly after the one before it in (Empresa, Numero) order.
    for (int linha = 1; linha < kLinhas; ++linha)
        ASSERT_LT(ordem(linha - 1), ordem(linha)) << chave(linha - 1).toStdString() << " " << chave(linha).toStdString();
    // All 1500 rows of company 1 come first: row 0 is 1/2, row 1499 is 1/3000, row 1500 is 2/1 and
    // row 2999 is 2/2999. Row 250 holds 1/(2 × 251) = 1/502.
    EXPECT_EQ(chave(0), QStringLiteral("1/2"));
    EXPECT_EQ(chave(kLinhas - 1), QStringLiteral("2/2999"));
    EXPECT_EQ(chave(1499), QStringLiteral("1/3000"));
    EXPECT_EQ(chave(1500), QStringLiteral("2/1"));
    EXPECT_EQ(chave(250), QStringLiteral("1/502"));   // back, into a block read again
    EXPECT_EQ(chave(251), QStringLiteral("1/504"));
    // A row past the end, or an unknown column, gives a null value.
    EXPECT_TRUE(f.value(kLinhas, QStringLiteral("Nome")).isNull());
    EXPECT_TRUE(f.value(0, QStringLiteral("NaoExiste")).isNull());
}

TEST_F(FontesPaginadasTest, AFilterWithParametersKeepsToItsRows)
{
    report::PagedQuerySource f = fonte(QStringLiteral("WHERE Empresa = :e AND Numero > :n"),
                                       {{QStringLiteral("e"), 2}, {QStringLiteral("n"), 2700}});
    // Company 2 with Numero above 2700 means the odd numbers 2701..2999: 150 rows, row k holding
    // 2701 + 2k.
    ASSERT_EQ(f.count(), 150);
    for (int linha = 0; linha < f.count(); ++linha)
        ASSERT_EQ(f.value(linha, QStringLiteral("Numero")).asInteger(), 2701 + 2 * linha);
}

// Read forwards, a block at the end of the list costs what one at its start does.
TEST_F(FontesPaginadasTest, ABlockAtTheEndCostsWhatOneAtTheStartDoes)
{
    report::PagedQuerySource f = fonte();
    // Counting and reading the first block first means the measured block is not the first read of
    // the source.
    f.count();
    passos(f, 0);
    const int segundo = passos(f, kBloco);
    // Every block in between is read, so the last block is reached by moving forward one block at
    // a time.
    for (int linha = 2 * kBloco; linha < kLinhas - kBloco; linha += kBloco)
        f.value(linha, QStringLiteral("Nome"));
    const int ultimo = passos(f, kLinhas - kBloco);
    EXPECT_GT(segundo, 0);
    // Needs the last block to cost under 1.5 times the second. A read that passed over all earlier
    // rows would cost far more at row 2900.
    EXPECT_LT(ultimo, segundo * 3 / 2) << "segundo bloco: " << segundo << " passos, último: " << ultimo;
}
