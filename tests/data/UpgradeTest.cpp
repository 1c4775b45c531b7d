#include "Fixtures.h"
#include "OlderFiles.h"
#include "SchemaComparison.h"

#include "LivroDuplicatas.h"
#include "Upgrade.h"
#include "db/Command.h"
#include "db/Connection.h"
#include "db/DatabaseError.h"
#include "db/Query.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zeltra;

namespace {

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

class UpgradeTest : public ::testing::Test {
protected:
    // Opens a file of that age and runs both stages as start-up does.
    void upgrade(Age age, const OlderFileOptions &options = {})
    {
        path = createOlderFile(dir.path(), age, options);
        testing_support::openDatabase(conn, path);
        runBothStages();
    }

    void runBothStages()
    {
        data::runFirstStage(conn, probe, command);
        data::runSecondStage(conn, command, schemaVersion());
    }

    int schemaVersion()
    {
        QString digits;
        for (QChar c : conn.scalar(QStringLiteral("SELECT Versao FROM Versao")).toString())
            if (c.isDigit())
                digits += c;
        return digits.toInt();
    }

    QStringList rows(const QString &table, const QString &order) { return tableRows(conn, table, order); }
    bool hasColumn(const QString &table, const QString &column)
    {
        db::Query info(&conn);
        info.setSql(QStringLiteral("PRAGMA table_info(%1)").arg(table));
        info.open();
        return info.locate(QStringLiteral("name"), column);
    }
    int count(const QString &sql) { return static_cast<int>(conn.scalar(sql).toLongLong()); }

    void expectSameStructureAsASuppliedFile()
    {
        QTemporaryDir freshDir;
        db::Connection fresh;
        testing_support::openDatabase(fresh, testing_support::copySuppliedDatabase(freshDir.path()));
        const auto expected = schemaShape(fresh);
        const auto actual = schemaShape(conn);
        EXPECT_EQ(actual.keys(), expected.keys());
        for (const QString &table : expected.keys()) {
            const TableShape &e = expected[table];
            const TableShape &a = actual.value(table);
            EXPECT_EQ(a.columns, e.columns) << table.toStdString();
            EXPECT_EQ(a.constraints, e.constraints) << table.toStdString();
            EXPECT_EQ(a.indexes, e.indexes) << table.toStdString();
            EXPECT_EQ(a.tableInfo, e.tableInfo) << table.toStdString();
            EXPECT_EQ(a.foreignKeys, e.foreignKeys) << table.toStdString();
        }
        EXPECT_EQ(count(QStringLiteral("PRAGMA foreign_keys")), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name LIKE '%Tmp' OR name LIKE '%_Reconstrucao'")), 0);
        EXPECT_EQ(conn.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        db::Query check(&conn);
        check.setSql(QStringLiteral("PRAGMA foreign_key_check"));
        check.open();
        EXPECT_TRUE(check.isEmpty());
    }

    QTemporaryDir dir;
    QString path;
    db::Connection conn;
    db::Query probe{&conn};
    db::Command command{&conn};
};

const QString kSettingsRow = QStringLiteral("1|2|1|Apos o vencimento cobrar 0,33% ao dia|<null>|<null>|1");

} // namespace

TEST_F(UpgradeTest, TheOldestFileGetsEveryStepAndTheDefaultCompany)
{
    upgrade(Age::Oldest);
    expectSameStructureAsASuppliedFile();
    EXPECT_EQ(rows(QStringLiteral("Empresa"), QStringLiteral("Empresa_ID")).size(), 1);
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT RazaoSocial || '/' || Municipio_ID FROM Empresa")).toString(),
              QStringLiteral("EMPRESA PADRAO/5583"));
    const int company = count(QStringLiteral("SELECT Empresa_ID FROM Empresa"));
    // Titles keep their numbers and drawees; ordinary titles are paid where their drawee is.
    EXPECT_EQ(rows(QStringLiteral("Duplicatas"), QStringLiteral("Duplicata_ID")),
              (QStringList{QStringLiteral("%1|10|1|<null>|0|100|<null>|<null>|<null>|<null>|<null>|<null>").arg(company),
                           QStringLiteral("%1|11|2|<null>|0|<null>|<null>|<null>|<null>|<null>|<null>|<null>").arg(company),
                           QStringLiteral("%1|12|<null>|<null>|0|<null>|<null>|<null>|<null>|<null>|<null>|<null>").arg(company)}));
    EXPECT_EQ(rows(QStringLiteral("ItensDuplicata"), QStringLiteral("Duplicata_ID, Parcela")),
              (QStringList{QStringLiteral("%1|10|1|2025-01-10|1000000|<null>").arg(company),
                           QStringLiteral("%1|10|2|2025-02-10|1000000|<null>").arg(company),
                           QStringLiteral("%1|11|1|2025-03-01|55000|<null>").arg(company)}));
    EXPECT_EQ(rows(QStringLiteral("Configuracoes"), QStringLiteral("1")), QStringList{kSettingsRow});
    EXPECT_EQ(rows(QStringLiteral("Versao"), QStringLiteral("1")), QStringList{QStringLiteral("4.4.3.0|2009-06-09")});
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Clientes")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Municipios")), 2);
}

TEST_F(UpgradeTest, ASingleCompanyFileWithSeveralCompaniesGivesEveryTitleToTheFirst)
{
    upgrade(Age::BeforeCompanies, {2});
    expectSameStructureAsASuppliedFile();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Empresa")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Duplicatas WHERE Empresa_ID = 7")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ItensDuplicata WHERE Empresa_ID = 7")), 2);
    EXPECT_EQ(rows(QStringLiteral("Faturas"), QStringLiteral("Nota")),
              (QStringList{QStringLiteral("10|2025-01-05|123|2000000|7"), QStringLiteral("10|2025-01-06|124|5|7")}));
    // What the file already had stays as it was: guarantors, types, places of payment, the settings row.
    EXPECT_EQ(rows(QStringLiteral("Duplicatas"), QStringLiteral("Duplicata_ID")).first(),
              QStringLiteral("7|10|1|3|0|100|<null>|<null>|<null>|<null>|<null>|<null>"));
    EXPECT_EQ(count(QStringLiteral("SELECT Tipo FROM Duplicatas WHERE Duplicata_ID = 12")), 2);
    EXPECT_EQ(rows(QStringLiteral("Configuracoes"), QStringLiteral("1")),
              QStringList{QStringLiteral("0|2|1|Apos o vencimento cobrar 0,33% ao dia|<null>|<null>|1")});
    // The relationships work: deleting the drawee takes its titles with their installments and invoices.
    conn.execute(QStringLiteral("DELETE FROM Clientes WHERE Cliente_ID = 1"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Faturas")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Duplicatas")), 1);
}

TEST_F(UpgradeTest, AFileStamped3820GetsBothVersionSteps)
{
    upgrade(Age::Stamped3820);
    expectSameStructureAsASuppliedFile();
    EXPECT_EQ(rows(QStringLiteral("Versao"), QStringLiteral("1")), QStringList{QStringLiteral("4.4.3.0|2009-06-09")});
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Duplicatas")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Faturas")), 1);
}

TEST_F(UpgradeTest, AFileStamped4200GetsOnlyTheMobileNumber)
{
    upgrade(Age::Stamped4200);
    expectSameStructureAsASuppliedFile();
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT Versao FROM Versao")).toString(), QStringLiteral("4.4.3.0"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Clientes")), 3);
}

// The title search's index of notes is built for the titles a file already has, and follows
// those it gets afterwards.
TEST_F(UpgradeTest, TheIndexOfNotesIsBuiltForTheTitlesAlreadyThere)
{
    path = createOlderFile(dir.path(), Age::Stamped4200);
    testing_support::openDatabase(conn, path);
    conn.execute(QStringLiteral("UPDATE Duplicatas SET Observacao = 'Entrega em SÃO PAULO' WHERE Empresa_ID = 7"));
    ASSERT_EQ(count(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name LIKE 'Observacoes%'")), 0);
    runBothStages();
    expectSameStructureAsASuppliedFile();
    const QString achados = QStringLiteral("SELECT count(*) FROM ObservacoesTrigramas WHERE ObservacoesTrigramas MATCH '\"%1\"'");
    EXPECT_EQ(count(achados.arg(QStringLiteral("sao paulo"))), 1);
    conn.execute(QStringLiteral("UPDATE Duplicatas SET Observacao = 'Campinas' WHERE Empresa_ID = 9"));
    EXPECT_EQ(count(achados.arg(QStringLiteral("campinas"))), 1);
    EXPECT_EQ(count(achados.arg(QStringLiteral("sao paulo"))), 1);
}

TEST_F(UpgradeTest, ACurrentFileIsLeftUntouched)
{
    path = createOlderFile(dir.path(), Age::Current);
    const QByteArray before = fileHash(path);
    testing_support::openDatabase(conn, path);
    runBothStages();
    runBothStages();
    conn.close();
    EXPECT_EQ(fileHash(path), before);
}

TEST_F(UpgradeTest, TheFirstStageCanRunAgainAfterItsWork)
{
    upgrade(Age::Oldest);
    const auto shape = schemaShape(conn);
    const QStringList titles = rows(QStringLiteral("Duplicatas"), QStringLiteral("Duplicata_ID"));
    data::runFirstStage(conn, probe, command);
    EXPECT_EQ(schemaShape(conn), shape);
    EXPECT_EQ(rows(QStringLiteral("Duplicatas"), QStringLiteral("Duplicata_ID")), titles);
}

TEST_F(UpgradeTest, AFailingStepRollsBackItsGroupAndKeepsWhatCameBefore)
{
    // A title whose drawee is not among the clients: the relationship cannot be created.
    path = createOlderFile(dir.path(), Age::Oldest, {0, true});
    testing_support::openDatabase(conn, path);
    try {
        data::runFirstStage(conn, probe, command);
        FAIL() << "the upgrade went through";
    } catch (const db::DatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("ClientesDuplicatas"))) << e.message().toStdString();
    }
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(count(QStringLiteral("PRAGMA foreign_keys")), 1);
    // The groups before the company rebuild stay done...
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN ('Faturas', 'Configuracoes')")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Duplicatas WHERE Tipo = 0")), 4);
    // ...the rebuild itself left nothing behind: no company, the old title table with every row.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Empresa")), 0);
    EXPECT_FALSE(hasColumn(QStringLiteral("Duplicatas"), QStringLiteral("Empresa_ID")));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Duplicatas")), 4);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ItensDuplicata")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name LIKE '%Tmp'")), 0);

    // Once the orphan is mended, the next opening finishes the work from the failed step.
    conn.execute(QStringLiteral("DELETE FROM Duplicatas WHERE Cliente_ID = 99"));
    runBothStages();
    expectSameStructureAsASuppliedFile();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Duplicatas")), 3);
}

TEST_F(UpgradeTest, AFailingVersionStepIsRolledBackAndKeepsTheStamp)
{
    path = createOlderFile(dir.path(), Age::Stamped4200, {2, false, true});
    testing_support::openDatabase(conn, path);
    data::runFirstStage(conn, probe, command);
    EXPECT_THROW(data::runSecondStage(conn, command, 4200), db::DatabaseError);
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT Versao FROM Versao")).toString(), QStringLiteral("4.2.0.0"));
}

TEST_F(UpgradeTest, VersionStepsAreDecidedByTheVersionReadBeforeThem)
{
    path = createOlderFile(dir.path(), Age::Stamped3820);
    testing_support::openDatabase(conn, path);
    data::runFirstStage(conn, probe, command);
    data::runSecondStage(conn, command, 4200);   // a file said to be 4.2.0.0 skips the first step
    EXPECT_FALSE(hasColumn(QStringLiteral("Duplicatas"), QStringLiteral("DataEmissao")));
    EXPECT_TRUE(hasColumn(QStringLiteral("Clientes"), QStringLiteral("Celular")));
}

// Widening the tax id rebuilds the companies table: numbers given once, even to a company
// deleted since, are never given again.
TEST_F(UpgradeTest, RebuildingATableKeepsItsAutoNumberCounter)
{
    path = createOlderFile(dir.path(), Age::BeforeCompanies, {2});
    testing_support::openDatabase(conn, path);
    conn.execute(QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial) VALUES (12, 'Apagada')"));
    conn.execute(QStringLiteral("DELETE FROM Empresa WHERE Empresa_ID = 12"));
    runBothStages();
    ASSERT_EQ(count(QStringLiteral("SELECT max(Empresa_ID) FROM Empresa")), 9);
    conn.execute(QStringLiteral("INSERT INTO Empresa (RazaoSocial) VALUES ('Nova')"));
    EXPECT_EQ(count(QStringLiteral("SELECT Empresa_ID FROM Empresa WHERE RazaoSocial = 'Nova'")), 13);
}

// Files of every age get the receipts, and each company present the default charges (2 % fine,
// 1 % interest a month), which later files keep as they were changed.
TEST_F(UpgradeTest, OlderFilesGetTheReceiptsAndEachCompanyTheDefaultCharges)
{
    for (const Age age : {Age::Oldest, Age::BeforeCompanies, Age::Stamped3820, Age::Stamped4200}) {
        conn.close();
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        upgrade(age, {2});
        expectSameStructureAsASuppliedFile();
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Empresa WHERE Multa = 20000 AND JurosMes = 10000")),
                  count(QStringLiteral("SELECT count(*) FROM Empresa")));
        EXPECT_GE(count(QStringLiteral("SELECT count(*) FROM Empresa")), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Recebimentos")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ContasCobranca")), 0);
    }
    conn.execute(QStringLiteral("UPDATE Empresa SET Multa = 100000"));
    data::runFirstStage(conn, probe, command);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Empresa WHERE Multa = 100000")), 2);
}

// A file from before the register of duplicatas gets it with the duplicatas it holds entered once,
// company by company in number order, marked as entered at the upgrade; other titles stay out.
TEST_F(UpgradeTest, DuplicatasAlreadyIssuedAreEnteredInTheBookOnceInNumberOrder)
{
    path = createOlderFile(dir.path(), Age::Stamped3820, {2});
    testing_support::openDatabase(conn, path);
    conn.execute(QStringLiteral("INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, Cliente_ID, Tipo) VALUES "
                                "(7, 3, 1, 0), (7, 2, 2, NULL), (9, 2, 1, 0)"));
    conn.execute(QStringLiteral("INSERT INTO ItensDuplicata (Empresa_ID, Duplicata_ID, Parcela, Vencimento, Valor) VALUES "
                                "(7, 3, 2, '2025-06-10', 300), (7, 3, 1, '2025-05-10', 200), (7, 2, 1, '2025-04-10', 100), "
                                "(9, 2, 1, '2025-04-10', 900)"));
    runBothStages();
    const QString resumo = QStringLiteral("SELECT group_concat(Sequencia || ' ' || Tipo || ' ' || Duplicata_ID || '-' || "
                                          "Parcela || ' ' || Valor || ' ' || NaAtualizacao, ', ') FROM "
                                          "(SELECT * FROM LivroDuplicatas WHERE Empresa_ID = %1 ORDER BY Sequencia)");
    EXPECT_EQ(conn.scalar(resumo.arg(7)).toString(),
              QStringLiteral("1 EMISSAO 1-1 1000000 1, 2 EMISSAO 2-1 100 1, 3 EMISSAO 3-1 200 1, 4 EMISSAO 3-2 300 1"));
    EXPECT_EQ(conn.scalar(resumo.arg(9)).toString(), QStringLiteral("1 EMISSAO 2-1 900 1"));   // title 1 is a note
    EXPECT_TRUE(data::verificaLivro(conn).isEmpty());
    expectSameStructureAsASuppliedFile();

    data::runFirstStage(conn, probe, command);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM LivroDuplicatas")), 5);
}
