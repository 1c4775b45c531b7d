/*
 * Tests QueryModel, the Qt table model over a db Query. The model shows each field's display text
 * and reads rows from the query lazily, in batches of kFetchBatch. It also follows the query's own
 * moves, inserts, edits, deletes and close. Each test gets a fresh database file in a temporary
 * directory, holding a thousand rows. The query is sorted by Parcela and not yet opened, so each
 * test opens it itself, or changes its SQL first.
 */
#include "QtPrinters.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/QueryModel.h"

#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zeltra::db;

namespace {

class QueryModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString path = dir.filePath(QStringLiteral("m.db"));
        Connection::createFile(path, QStringLiteral("x"));
        conn.setParameters({path, QStringLiteral("x")});
        conn.execute(QStringLiteral("CREATE TABLE Itens (Parcela INT NOT NULL PRIMARY KEY, Vencimento DATE, Valor CURRENCY)"));
        // The recursive CTE yields 1..1000. Valor is i * 12345600 units, so row 1 shows 1.234,56
        // and row i shows i times that.
        conn.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                                    "INSERT INTO Itens SELECT i, '2025-01-10', i * 12345600 FROM n"));
        q.setSql(QStringLiteral("SELECT * FROM Itens ORDER BY Parcela"));
        // Names Itens as the table the query writes to when a test posts or removes.
        q.setUpdateTable(QStringLiteral("Itens"));
        q.fieldSettings(QStringLiteral("Valor")).displayFormat = QStringLiteral("###,###,###,###0.00");
        q.fieldSettings(QStringLiteral("Vencimento")).displayLabel = QStringLiteral("Vencimento");
        q.fieldSettings(QStringLiteral("Parcela")).displayLabel = QStringLiteral("Parcela");
    }

    QTemporaryDir dir;
    Connection conn;
    // Declared after conn, so it is built after it and destroyed before it, by the declaration
    // order of members.
    Query q{&conn};
};

} // namespace

TEST_F(QueryModelTest, ShowsDisplayTextsAndReadsRowsAsTheViewNeedsThem)
{
    q.open();
    QueryModel model(&q);
    model.setColumns({QStringLiteral("Parcela"), QStringLiteral("Vencimento"), QStringLiteral("Valor")});
    EXPECT_EQ(model.columnCount(), 3);
    // No label was set for Valor, yet the header shows the field name.
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Valor"));
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("10/01/2025"));
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), QStringLiteral("1.234,56"));
    // The money column is right-aligned.
    EXPECT_EQ(model.data(model.index(0, 2), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight, Qt::AlignRight);

    // Only part of the thousand rows is announced at first; the rest waits for fetchMore.
    EXPECT_LT(model.rowCount(), 1000);
    ASSERT_TRUE(model.canFetchMore(QModelIndex()));
    const int before = model.rowCount();
    model.fetchMore(QModelIndex());
    EXPECT_EQ(model.rowCount(), before + QueryModel::kFetchBatch);
    // Moving the query to its end reads every row, and the model grows to 1000 without any
    // fetchMore.
    q.last();
    EXPECT_EQ(model.rowCount(), 1000);
    EXPECT_FALSE(model.canFetchMore(QModelIndex()));
}

TEST_F(QueryModelTest, FollowsInsertsEditsAndDeletes)
{
    q.setSql(QStringLiteral("SELECT * FROM Itens WHERE Parcela <= 3 ORDER BY Parcela"));
    q.open();
    // recordCount is called before the model is built. The model then reports all three rows.
    q.recordCount();
    QueryModel model(&q);
    QTableView view;
    view.setModel(&model);
    EXPECT_EQ(model.rowCount(), 3);

    // The pending row shows as a fourth row at once. Its field edits show before posting,
    // formatted, so "2,5" appears as "2,50".
    q.append();
    EXPECT_EQ(model.rowCount(), 4);
    q.field(QStringLiteral("Parcela")).setValue(4000);
    q.field(QStringLiteral("Valor")).setValue(QStringLiteral("2,5"));
    EXPECT_EQ(model.data(model.index(3, 2)).toString(), QStringLiteral("2,50"));
    // Cancelling drops the pending row from the view.
    q.cancel();
    EXPECT_EQ(model.rowCount(), 3);

    q.append();
    q.field(QStringLiteral("Parcela")).setValue(4000);
    q.post();
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.data(model.index(3, 0)).toString(), QStringLiteral("4000"));

    q.first();
    // The edit shows in the view before the post. remove then deletes that current first row, so
    // Parcela 2 moves up to row 0.
    q.edit();
    q.field(QStringLiteral("Valor")).setValue(QStringLiteral("9,99"));
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), QStringLiteral("9,99"));
    q.post();
    q.remove();
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("2"));
    // Closing the query empties the model.
    q.close();
    EXPECT_EQ(model.rowCount(), 0);
}

// Rows the query read for its own reasons (moving to a row, a lookup) show in the views too,
// before the rows it reads next, and the pending row of an insert stays last.
TEST_F(QueryModelTest, RowsTheQueryReadOnItsOwnShowBeforeTheNextOnes)
{
    q.open();
    QueryModel model(&q);
    QTableView view;
    view.setModel(&model);
    const int anunciadas = model.rowCount();
    // moveTo is zero-based: 599 reads up to the 600th row, but the model keeps its count until the
    // next fetchMore. That fetchMore announces exactly those 600 rows instead of a full batch;
    // only the following call adds kFetchBatch.
    ASSERT_TRUE(q.moveTo(599));
    EXPECT_EQ(model.rowCount(), anunciadas);
    ASSERT_TRUE(model.canFetchMore(QModelIndex()));
    model.fetchMore(QModelIndex());
    EXPECT_EQ(model.rowCount(), 600);
    EXPECT_EQ(model.data(model.index(599, 0)).toString(), QStringLiteral("600"));
    model.fetchMore(QModelIndex());
    EXPECT_EQ(model.rowCount(), 600 + QueryModel::kFetchBatch);

    ASSERT_TRUE(q.moveTo(899));   // read on its own again: shown before the pending row
    q.append();
    q.field(QStringLiteral("Parcela")).setValue(5000);
    // 900 rows read by the move plus the pending insert.
    EXPECT_EQ(model.rowCount(), 901);
    EXPECT_EQ(model.data(model.index(899, 0)).toString(), QStringLiteral("900"));
    EXPECT_EQ(model.data(model.index(900, 0)).toString(), QStringLiteral("5000"));
    q.post();   // a write reads the rest first: the new row is stored after the thousandth
    EXPECT_EQ(model.rowCount(), 1001);
    EXPECT_EQ(model.data(model.index(900, 0)).toString(), QStringLiteral("901"));
    EXPECT_EQ(model.data(model.index(1000, 0)).toString(), QStringLiteral("5000"));
}

// A typed search looks through every row, reading on as far as it needs, letter case and accents
// aside; it comes back round to the top when asked to.
TEST_F(QueryModelTest, ATypedSearchReachesEveryRow)
{
    // 3000 rows named 'Abadia i', then two accented names, placed well beyond the first batch.
    conn.execute(QStringLiteral("CREATE TABLE Nomes (Id INT PRIMARY KEY, Nome TEXT)"));
    conn.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                "INSERT INTO Nomes SELECT i, 'Abadia ' || i FROM n"));
    conn.execute(QStringLiteral("INSERT INTO Nomes VALUES (3001, 'São Paulo'), (3002, 'Zortéa')"));
    Query nomes(&conn);
    nomes.setSql(QStringLiteral("SELECT * FROM Nomes ORDER BY Id"));
    nomes.open();
    QueryModel model(&nomes);
    model.setColumns({QStringLiteral("Nome")});
    // Proves that the rows searched for have not been read yet when the search starts.
    ASSERT_LT(model.rowCount(), 3000);
    struct Caso { const char *procurado; int linha; };
    for (const Caso &c : {Caso{"sao p", 3000}, Caso{"ZORTEA", 3001}, Caso{"abadia 2999", 2998}, Caso{"nenhum", -1}}) {
        // Qt's default flags for match are MatchStartsWith | MatchWrap, with one hit. "sao p"
        // finds São Paulo at row 3000, "ZORTEA" finds Zortéa at 3001, and "abadia 2999" finds row
        // 2998, since Id is row + 1.
        const QModelIndexList achados = model.match(model.index(0, 0), Qt::DisplayRole, QString::fromUtf8(c.procurado));
        EXPECT_EQ(achados.isEmpty() ? -1 : achados.first().row(), c.linha) << c.procurado;
    }
    const QModelIndexList volta = model.match(model.index(3001, 0), Qt::DisplayRole, QStringLiteral("abadia 1"), 1,
                                              Qt::MatchStartsWith | Qt::MatchWrap);
    ASSERT_EQ(volta.size(), 1);
    EXPECT_EQ(volta.first().row(), 0);
    EXPECT_TRUE(model.match(model.index(3001, 0), Qt::DisplayRole, QStringLiteral("abadia 1"), 1, Qt::MatchStartsWith).isEmpty());
}
