/*
 * Tests Query's keyset paging. setKeyset names the key columns, and the query then reads rows a
 * page of Query::kKeysetPage at a time by key instead of reading every row from the first. The
 * fixture creates a password-protected database with a Titulos table keyed by (Empresa, Numero);
 * preenche fills it and prepara builds either a paged query or an unpaged one ordered by the same
 * columns. The tests drive both kinds through random moves and compare them, use fetchedCount to
 * show that last and locate read only nearby pages, check edits, deletions and refresh, and check
 * a QueryModel over a paged query.
 */
#include "db/Connection.h"
#include "db/Query.h"
#include "db/QueryModel.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zeltra::db;

namespace {

// Titles numbered per company, with gaps, in a table keyed by (company, number).
class KeysetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString path = dir.filePath(QStringLiteral("paginas.db"));
        Connection::createFile(path, QStringLiteral("senha"));
        conn.setParameters({path, QStringLiteral("senha")});
        conn.execute(QStringLiteral("CREATE TABLE Titulos (Empresa INT NOT NULL, Numero INT NOT NULL, Nome TEXT(20), "
                                    "CONSTRAINT PrimaryKey PRIMARY KEY (Empresa, Numero))"));
    }

    // Row i goes to company 1 + i % 3 with number 2i + 1, so i = 4 gives 2/9. Each company's
    // numbers step by 6 (company 1 gets 1, 7, 13, ...), which leaves gaps where a row can be
    // inserted. All inserts run in one transaction.
    void preenche(int quantidade)
    {
        conn.startTransaction();
        for (int i = 0; i < quantidade; ++i)
            conn.execute(QStringLiteral("INSERT INTO Titulos VALUES (:e, :n, :nome)"),
                         {{QStringLiteral("e"), 1 + i % 3}, {QStringLiteral("n"), 2 * i + 1},
                          {QStringLiteral("nome"), QStringLiteral("T%1").arg(i)}});
        conn.commit();
    }

    // A query over the titles: paged by its key, or reading from the first in the same order.
    void prepara(Query &q, bool paginada, const QString &filtro = QString())
    {
        QStringList sql{QStringLiteral("SELECT * FROM Titulos")};
        if (!filtro.isEmpty())
            sql << filtro;
        // The paged query takes its order from the keyset, so only the unpaged query needs ORDER
        // BY on the same columns for both to list the rows alike.
        if (paginada)
            q.setKeyset({QStringLiteral("Empresa"), QStringLiteral("Numero")});
        else
            sql << QStringLiteral("ORDER BY Empresa, Numero");
        q.setSql(sql);
        // Naming the update table is what lets append, edit, post and remove write to Titulos.
        q.setUpdateTable(QStringLiteral("Titulos"));
    }

    static QString onde(Query &q)
    {
        // A negative current row means the cursor is on no row, and only the two flags are shown.
        if (q.currentRow() < 0)
            return QStringLiteral("vazio bof=%1 eof=%2").arg(q.bof()).arg(q.eof());
        return QStringLiteral("%1/%2 bof=%3 eof=%4")
            .arg(q.field(QStringLiteral("Empresa")).asInteger())
            .arg(q.field(QStringLiteral("Numero")).asInteger())
            .arg(q.bof())
            .arg(q.eof());
    }

    QTemporaryDir dir;
    Connection conn;
};

} // namespace

// Any series of moves lands on the same row, with the same beginning and end flags, as over a
// query that reads every row from the first; both know whether a row comes before and after.
TEST_F(KeysetTest, MovesAsAQueryThatReadsEveryRow)
{
    // The counts include an empty table, one row, and 63, 64 and 65 side by side, so any
    // difference in how the rows are split up between the two queries shows.
    for (int quantidade : {0, 1, 63, 64, 65, 130, 400}) {
        conn.execute(QStringLiteral("DELETE FROM Titulos"));
        preenche(quantidade);
        Query paginada(&conn), inteira(&conn);
        prepara(paginada, true);
        prepara(inteira, false);
        paginada.open();
        inteira.open();
        // The generator is seeded with the count, so a failing run repeats the same series of
        // moves.
        QRandomGenerator sorte(static_cast<quint32>(quantidade));
        for (int passo = 0; passo < 600; ++passo) {
            // Out of ten: 0 is first, 1 is last, 2 to 5 are next, 6 to 8 are prior, and 9 is
            // locate.
            const int movimento = static_cast<int>(sorte.bounded(10));
            if (movimento == 0) {
                paginada.first();
                inteira.first();
            } else if (movimento == 1) {
                paginada.last();
                inteira.last();
            } else if (movimento < 6) {
                paginada.next();
                inteira.next();
            } else if (movimento < 9) {
                paginada.prior();
                inteira.prior();
            } else {
                // The number is drawn from 0 to 2q+1, so it may be an even number that never
                // exists or an odd one that may. With q = 0 it is 0 or 1, and nothing is found.
                const QVariantList chave{1 + static_cast<int>(sorte.bounded(3)), static_cast<int>(sorte.bounded(2 * quantidade + 2))};
                const QStringList campos{QStringLiteral("Empresa"), QStringLiteral("Numero")};
                ASSERT_EQ(paginada.locate(campos, chave), inteira.locate(campos, chave)) << passo;
            }
            ASSERT_EQ(onde(paginada), onde(inteira)) << quantidade << " titulos, passo " << passo << ", movimento " << movimento;
            // Whether there is a row to go back or forward to, whatever the flags say.
            const int linha = inteira.currentRow();
            // The unpaged query's row number is the reference: a row comes before if it is above
            // 0, and after if it is below quantidade - 1.
            ASSERT_EQ(paginada.hasPrior(), linha > 0) << quantidade << " titulos, passo " << passo;
            ASSERT_EQ(paginada.hasNext(), linha >= 0 && linha + 1 < quantidade) << quantidade << " titulos, passo " << passo;
            ASSERT_EQ(inteira.hasNext(), linha >= 0 && linha + 1 < quantidade) << quantidade << " titulos, passo " << passo;
        }
    }
}

TEST_F(KeysetTest, TheLastRowAndARowByItsKeyReadOnlyThePagesAroundThem)
{
    preenche(3000);
    Query q(&conn);
    prepara(q, true);
    q.open();
    // Opening reads only the first page.
    EXPECT_EQ(q.fetchedCount(), Query::kKeysetPage);
    q.last();
    // The last row has i = 2999, giving company 1 + 2 = 3 and number 5999. The fetch count does
    // not grow, so the query does not read every page to get there.
    EXPECT_EQ(onde(q), QStringLiteral("3/5999 bof=0 eof=1"));
    EXPECT_EQ(q.fetchedCount(), Query::kKeysetPage);

    // The fields are given in a different order from the keyset and matched by name. 2/3003 is row
    // i = 1501, which is one more page away from the end.
    EXPECT_TRUE(q.locate({QStringLiteral("Numero"), QStringLiteral("Empresa")}, {3003, 2}));
    EXPECT_EQ(onde(q), QStringLiteral("2/3003 bof=0 eof=0"));
    EXPECT_EQ(q.fetchedCount(), 2 * Query::kKeysetPage);
    q.prior();
    // The row before 2/3003 in key order is 2/2997, six numbers lower in the same company.
    EXPECT_EQ(onde(q), QStringLiteral("2/2997 bof=0 eof=0"));

    // A key that is not there leaves the cursor where it was.
    EXPECT_FALSE(q.locate({QStringLiteral("Empresa"), QStringLiteral("Numero")}, {2, 3002}));
    EXPECT_EQ(onde(q), QStringLiteral("2/2997 bof=0 eof=0"));
    EXPECT_FALSE(q.locate({QStringLiteral("Empresa"), QStringLiteral("Numero")}, {QVariant(), 1}));

    // Another field is found as the first in the order.
    EXPECT_TRUE(q.locate(QStringLiteral("Nome"), QStringLiteral("T4")));
    // T4 is row i = 4, so the cursor lands on 2/9.
    EXPECT_EQ(onde(q), QStringLiteral("2/9 bof=0 eof=0"));

    // A write holds no statement open and reads nothing more.
    q.last();
    const int lidas = q.fetchedCount();
    conn.execute(QStringLiteral("UPDATE Titulos SET Nome = 'X' WHERE Numero = 1"));
    // The fetch count is unchanged after an UPDATE on the same connection.
    EXPECT_EQ(q.fetchedCount(), lidas);
}

TEST_F(KeysetTest, TheTextMayFilterWithItsOwnParameters)
{
    preenche(500);
    Query q(&conn);
    prepara(q, true, QStringLiteral("WHERE Empresa = :emp AND Nome LIKE 'T%'"));
    q.setParam(QStringLiteral("emp"), 2);
    q.open();
    // Company 2 holds the rows with i % 3 == 1. The first is i = 1, giving 2/3, and the last is i
    // = 499, giving 2/999.
    EXPECT_EQ(onde(q), QStringLiteral("2/3 bof=1 eof=0"));
    q.last();
    EXPECT_EQ(onde(q), QStringLiteral("2/999 bof=0 eof=1"));
    // That is every i from 1 to 499 in steps of 3: (499 - 1) / 3 + 1 = 167.
    EXPECT_EQ(q.recordCount(), 167);
    // The key exists in the table but lies outside the filter, so it is not found.
    EXPECT_FALSE(q.locate({QStringLiteral("Empresa"), QStringLiteral("Numero")}, {1, 1}));
}

TEST_F(KeysetTest, AStoredRowShowsInItsPlaceAndADeletedOneGivesWayToTheNext)
{
    preenche(300);
    Query q(&conn);
    prepara(q, true);
    q.open();
    q.last();
    q.append();
    q.field(QStringLiteral("Empresa")).setValue(1);
    q.field(QStringLiteral("Numero")).setValue(4);
    q.post();
    // 1/4 falls between 1/1 and 1/7, and the cursor stays on it in its key order.
    EXPECT_EQ(onde(q), QStringLiteral("1/4 bof=0 eof=0"));
    q.prior();
    EXPECT_EQ(onde(q), QStringLiteral("1/1 bof=0 eof=0"));
    q.next();
    q.next();
    EXPECT_EQ(onde(q), QStringLiteral("1/7 bof=0 eof=0"));

    // A changed key moves the row.
    q.edit();
    q.field(QStringLiteral("Empresa")).setValue(3);
    q.field(QStringLiteral("Numero")).setValue(10000);
    q.post();
    EXPECT_EQ(onde(q), QStringLiteral("3/10000 bof=0 eof=0"));
    q.next();
    // 3/10000 is past the last row, 3/599, so moving next only sets eof.
    EXPECT_EQ(onde(q), QStringLiteral("3/10000 bof=0 eof=1"));

    q.remove();
    // No row follows, so removing the last row leaves the cursor on the one before it.
    EXPECT_EQ(onde(q), QStringLiteral("3/599 bof=0 eof=0"));
    EXPECT_TRUE(q.locate({QStringLiteral("Empresa"), QStringLiteral("Numero")}, {2, 3}));
    q.remove();
    // With 2/3 removed, the next row in company 2 is 2/9.
    EXPECT_EQ(onde(q), QStringLiteral("2/9 bof=0 eof=0"));

    // Refreshing keeps the row; when it is gone, the next one shows.
    conn.execute(QStringLiteral("UPDATE Titulos SET Nome = 'novo' WHERE Empresa = 2 AND Numero = 9"));
    q.refresh();
    EXPECT_EQ(q.field(QStringLiteral("Nome")).asString(), QStringLiteral("novo"));
    conn.execute(QStringLiteral("DELETE FROM Titulos WHERE Empresa = 2 AND Numero = 9"));
    q.refresh();
    // Once 2/9 is deleted outside the query, refresh moves to the next key, 2/15.
    EXPECT_EQ(onde(q), QStringLiteral("2/15 bof=0 eof=0"));

    conn.execute(QStringLiteral("DELETE FROM Titulos WHERE Empresa <> 2 OR Numero <> 15"));
    q.refresh();
    q.remove();
    // Removing the only row leaves an empty query with both bof and eof set.
    EXPECT_EQ(onde(q), QStringLiteral("vazio bof=1 eof=1"));
    EXPECT_TRUE(q.isEmpty());
}

TEST_F(KeysetTest, AGridOverAPagedQueryCountsTheRowsHeld)
{
    preenche(200);
    Query q(&conn);
    prepara(q, true);
    q.open();
    QueryModel modelo(&q);
    // The model's row count follows the rows the query holds, which is one page right after open.
    EXPECT_EQ(modelo.rowCount(), Query::kKeysetPage);
    EXPECT_TRUE(modelo.canFetchMore(QModelIndex()));
    modelo.fetchMore(QModelIndex());
    EXPECT_EQ(modelo.rowCount(), q.fetchedCount());
    q.last();
    EXPECT_EQ(modelo.rowCount(), q.fetchedCount());
    for (int i = 0; i < Query::kKeysetPage + 3; ++i)
        q.prior();
    EXPECT_EQ(modelo.rowCount(), q.fetchedCount());
    EXPECT_EQ(modelo.data(modelo.index(q.currentRow(), 1)).toString(), q.field(QStringLiteral("Numero")).displayText());
    while (modelo.canFetchMore(QModelIndex()))
        modelo.fetchMore(QModelIndex());
    EXPECT_EQ(modelo.rowCount(), q.fetchedCount());
    // The last row in key order is company 3's highest row, i = 197, whose number is 395. Column 1
    // is Numero because SELECT * lists Empresa, Numero, Nome.
    EXPECT_EQ(modelo.data(modelo.index(modelo.rowCount() - 1, 1)).toString(), QStringLiteral("395"));
}

TEST_F(KeysetTest, AKeyThatIsNotAColumnIsRefused)
{
    Query q(&conn);
    q.setSql(QStringLiteral("SELECT Empresa, Nome FROM Titulos"));
    q.setKeyset({QStringLiteral("Empresa"), QStringLiteral("Numero")});
    // The keyset names Numero, which the SELECT leaves out, so open throws and the query stays
    // closed.
    EXPECT_ANY_THROW(q.open());
    EXPECT_FALSE(q.isOpen());
}
