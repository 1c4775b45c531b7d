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
