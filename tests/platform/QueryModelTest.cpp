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
        conn.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                                    "INSERT INTO Itens SELECT i, '2025-01-10', i * 12345600 FROM n"));
        q.setSql(QStringLiteral("SELECT * FROM Itens ORDER BY Parcela"));
        q.setUpdateTable(QStringLiteral("Itens"));
        q.fieldSettings(QStringLiteral("Valor")).displayFormat = QStringLiteral("###,###,###,###0.00");
        q.fieldSettings(QStringLiteral("Vencimento")).displayLabel = QStringLiteral("Vencimento");
        q.fieldSettings(QStringLiteral("Parcela")).displayLabel = QStringLiteral("Parcela");
    }

    QTemporaryDir dir;
    Connection conn;
    Query q{&conn};
};

} // namespace

TEST_F(QueryModelTest, ShowsDisplayTextsAndReadsRowsAsTheViewNeedsThem)
{
    q.open();
    QueryModel model(&q);
    model.setColumns({QStringLiteral("Parcela"), QStringLiteral("Vencimento"), QStringLiteral("Valor")});
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Valor"));
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("10/01/2025"));
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), QStringLiteral("1.234,56"));
    EXPECT_EQ(model.data(model.index(0, 2), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight, Qt::AlignRight);

    EXPECT_LT(model.rowCount(), 1000);
    ASSERT_TRUE(model.canFetchMore(QModelIndex()));
    const int before = model.rowCount();
    model.fetchMore(QModelIndex());
    EXPECT_EQ(model.rowCount(), before + QueryModel::kFetchBatch);
    q.last();
    EXPECT_EQ(model.rowCount(), 1000);
    EXPECT_FALSE(model.canFetchMore(QModelIndex()));
}

TEST_F(QueryModelTest, FollowsInsertsEditsAndDeletes)
{
    q.setSql(QStringLiteral("SELECT * FROM Itens WHERE Parcela <= 3 ORDER BY Parcela"));
    q.open();
    q.recordCount();
    QueryModel model(&q);
    QTableView view;
    view.setModel(&model);
    EXPECT_EQ(model.rowCount(), 3);

    q.append();
    EXPECT_EQ(model.rowCount(), 4);
    q.field(QStringLiteral("Parcela")).setValue(4000);
    q.field(QStringLiteral("Valor")).setValue(QStringLiteral("2,5"));
    EXPECT_EQ(model.data(model.index(3, 2)).toString(), QStringLiteral("2,50"));
    q.cancel();
    EXPECT_EQ(model.rowCount(), 3);

    q.append();
    q.field(QStringLiteral("Parcela")).setValue(4000);
    q.post();
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.data(model.index(3, 0)).toString(), QStringLiteral("4000"));

    q.first();
    q.edit();
    q.field(QStringLiteral("Valor")).setValue(QStringLiteral("9,99"));
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), QStringLiteral("9,99"));
    q.post();
    q.remove();
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("2"));
    q.close();
    EXPECT_EQ(model.rowCount(), 0);
}
