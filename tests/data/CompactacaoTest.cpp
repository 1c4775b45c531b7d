#include "Fixtures.h"

#include "Compactacao.h"
#include "db/Connection.h"
#include "db/DatabaseError.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace zeltra;
using data::EtapaReparo;

namespace {

const QString kSenha = QString::fromLatin1(testing_support::kPassword);

class CompactacaoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        banco = testing_support::copySuppliedDatabase(dir.path());
        db::Connection c;
        testing_support::openDatabase(c, banco);
        c.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                 "INSERT INTO Clientes (Cliente_ID, RazaoSocial, Observacoes) "
                                 "SELECT i, 'Cliente ' || i, hex(randomblob(200)) FROM n"));
        c.execute(QStringLiteral("INSERT INTO Empresa (RazaoSocial) VALUES ('A'), ('B'), ('C')"));
        c.execute(QStringLiteral("DELETE FROM Empresa WHERE RazaoSocial = 'C'"));
        c.execute(QStringLiteral("DELETE FROM Clientes WHERE Cliente_ID > 100"));
    }

    // The database opens with the rows it had.
    void expectWhole()
    {
        db::Connection c;
        testing_support::openDatabase(c, banco);
        EXPECT_EQ(c.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM Clientes")).toInt(), 100);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM Municipios")).toInt(), 5571);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT group_concat(RazaoSocial) FROM Empresa")).toString(), QStringLiteral("A,B"));
        EXPECT_FALSE(QFile::exists(copia()));
    }
    QString copia() { return dir.filePath(QStringLiteral("Dados.new")); }

    QTemporaryDir dir;
    QString banco;
};

} // namespace

TEST_F(CompactacaoTest, RepairCompactsAndKeepsEveryRowAndCounter)
{
    const qint64 antes = QFileInfo(banco).size();
    ASSERT_TRUE(data::ReparaBanco(dir.path(), kSenha));
    expectWhole();
    EXPECT_LT(QFileInfo(banco).size(), antes * 3 / 4);
    db::Connection c;
    testing_support::openDatabase(c, banco);
    c.execute(QStringLiteral("INSERT INTO Empresa (RazaoSocial) VALUES ('D')"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT Empresa_ID FROM Empresa WHERE RazaoSocial = 'D'")).toInt(), 4);   // 3 is not given again
    db::Connection semSenha;
    semSenha.setParameters({banco, QString()});
    EXPECT_THROW(semSenha.open(), db::DatabaseError);
}

TEST_F(CompactacaoTest, ACopyLeftByAnEarlierRunIsRemovedFirst)
{
    QFile resto(copia());
    ASSERT_TRUE(resto.open(QIODevice::WriteOnly));
    resto.write("restos de uma execução interrompida");
    resto.close();
    ASSERT_TRUE(data::ReparaBanco(dir.path(), kSenha));
    expectWhole();
}

TEST_F(CompactacaoTest, AnInterruptionAtAnyStepLeavesTheDatabaseWhole)
{
    for (EtapaReparo falha : {EtapaReparo::Copia, EtapaReparo::Verificacao, EtapaReparo::Substituicao}) {
        const bool reparado = data::ReparaBanco(dir.path(), kSenha, [falha](EtapaReparo etapa) {
            if (etapa == falha)
                throw std::runtime_error("interrompido");
        });
        EXPECT_FALSE(reparado) << static_cast<int>(falha);
        expectWhole();
    }
}

TEST_F(CompactacaoTest, AFileInUseByAnotherProgramIsNotReplaced)
{
    db::Connection outroPrograma;
    testing_support::openDatabase(outroPrograma, banco);
    EXPECT_FALSE(data::ReparaBanco(dir.path(), kSenha));
    outroPrograma.execute(QStringLiteral("INSERT INTO Empresa (RazaoSocial) VALUES ('escrita depois')"));
    EXPECT_EQ(outroPrograma.scalar(QStringLiteral("SELECT count(*) FROM Empresa")).toInt(), 3);
    outroPrograma.close();
    EXPECT_TRUE(data::ReparaBanco(dir.path(), kSenha));
}

TEST_F(CompactacaoTest, AWrongPasswordFailsWithoutTouchingTheFile)
{
    QFile f(banco);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray antes = f.readAll();
    f.close();
    EXPECT_FALSE(data::ReparaBanco(dir.path(), QStringLiteral("outra")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), antes);
    EXPECT_FALSE(QFile::exists(copia()));
}

// The copy is checked row by row against the original: a copy that lost rows (while
// still a sound file) never replaces the database.
TEST_F(CompactacaoTest, ACopyThatLostRowsIsRefused)
{
    struct Case { const char *what; QString change; };
    const Case cases[] = {
        {"a client fewer", QStringLiteral("DELETE FROM Clientes WHERE Cliente_ID = 1")},
        {"a company more", QStringLiteral("INSERT INTO Empresa (RazaoSocial) VALUES ('intrusa')")},
        {"an empty table", QStringLiteral("DELETE FROM Municipios")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const bool reparado = data::ReparaBanco(dir.path(), kSenha, [this, &c](EtapaReparo etapa) {
            if (etapa != EtapaReparo::Verificacao)
                return;
            db::Connection copy;
            testing_support::openDatabase(copy, copia());
            copy.setForeignKeysEnforced(false);
            copy.execute(c.change);
        });
        EXPECT_FALSE(reparado);
        expectWhole();
    }
}

// Replacing the file keeps who may read it: a database readable by its owner alone stays
// so, and the copy is never readable by others while it is written.
TEST_F(CompactacaoTest, TheRepairedFileKeepsItsModeAndTheCopyIsTheOwnersAlone)
{
    for (const QFileDevice::Permissions mode :
         {QFileDevice::ReadOwner | QFileDevice::WriteOwner,
          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup}) {
        ASSERT_TRUE(QFile::setPermissions(banco, mode));
        QFileDevice::Permissions copyMode;
        const bool reparado = data::ReparaBanco(dir.path(), kSenha, [this, &copyMode](EtapaReparo etapa) {
            if (etapa == EtapaReparo::Verificacao)
                copyMode = QFileInfo(copia()).permissions();
        });
        ASSERT_TRUE(reparado);
        const auto significant = [](QFileDevice::Permissions p) { return p & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser); };
        EXPECT_EQ(significant(QFileInfo(banco).permissions()), significant(mode));
        EXPECT_EQ(significant(copyMode), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        expectWhole();
    }
}
