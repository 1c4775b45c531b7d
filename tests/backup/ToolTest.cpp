// zeltra-bkp, run as a script would run it.
#include "BackupTestSupport.h"

#include <QFileInfo>
#include <QProcess>

using namespace backup_testing;

namespace {

struct ToolRun {
    int status = -1;
    QString out;
    QString err;
};

class Tool : public BackupFixture {
protected:
    ToolRun run(const QStringList &arguments)
    {
        QProcess process;
        process.start(QStringLiteral(ZELTRA_BKP), arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }
};

} // namespace

TEST_F(Tool, BacksUpListsAndRestoresOverVolumes)
{
    const QByteArray text = textBytes(80000);
    const QByteArray random = randomBytes(50000);
    makeFile("dados/Dados.mdb", text);
    makeFile("dados/sub/sorteio.bin", random);

    const ToolRun backedUp = run({"backup", "--title", "Cópia", "--level", "default", "--volume-size", "40000",
                            "--file-list", path("X.bkp"), path("dados/*.* /s")});
    ASSERT_EQ(backedUp.status, 0) << backedUp.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(path("X.002")));

    const ToolRun list = run({"list", path("X.bkp")});
    ASSERT_EQ(list.status, 0) << list.err.toStdString();
    const QStringList lines = list.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("Nome\tData\tGravado\tOriginal\tVolume"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("FILE:LIST\t")));
    EXPECT_TRUE(lines[2].contains(QStringLiteral("\\sub\\sorteio.bin\t")));
    EXPECT_TRUE(lines[2].contains(QStringLiteral("\t50000\t1-")));
    EXPECT_TRUE(lines[3].contains(QStringLiteral("\\dados.mdb\t")));
    EXPECT_TRUE(lines[3].contains(QStringLiteral("\t80000\t")));
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("2 arquivo(s)")));

    const ToolRun restore = run({"restore", "--full-path", "--mode", "no-overwrite", path("X.bkp"), path("alvo")});
    ASSERT_EQ(restore.status, 0) << restore.err.toStdString();
    const QString below = path("alvo") + QFileInfo(path("dados")).absoluteFilePath().toLower();
    EXPECT_EQ(readFile(below + "/dados.mdb"), text);
    EXPECT_EQ(readFile(below + "/sub/sorteio.bin"), random);
}

TEST_F(Tool, FailuresExitNonZeroWithAMessage)
{
    makeFile("a.bin", randomBytes(50000));
    ASSERT_EQ(run({"backup", "--volume-size", "30000", path("X.bkp"), path("a.bin")}).status, 0);
    QFile::remove(path("X.003"));
    writeFile(path("ruim.bkp"), int32(0) + int32(0) + int32(1) + int32(-3));

    struct Case { QStringList arguments; int status; QString message; };
    const Case cases[] = {
        {{"restore", path("X.bkp"), path("alvo")}, 1, "Volume 3 do backup não encontrado: " + path("X.003")},
        {{"list", path("X.bkp")}, 1, "Volume 3 do backup não encontrado: " + path("X.003")},
        {{"list", path("ruim.bkp")}, 1, "Tipo de arquivo inválido"},
        {{"restore", path("nada.bkp"), path("alvo")}, 1, "Arquivo não encontrado: " + path("nada.bkp")},
        {{"backup", path("Y.bkp"), path("nada/*.*")}, 1, "Nenhum arquivo encontrado: " + path("nada/*.*")},
        {{"backup", "--level", "muito", path("Y.bkp"), path("a.bin")}, 2, "zeltra-bkp: nível de compressão inválido"},
        {{"backup", "--volume-size", "-1", path("Y.bkp"), path("a.bin")}, 2, "zeltra-bkp: tamanho de volume inválido"},
        {{"restore", "--mode", "tudo", path("X.bkp"), path("alvo")}, 2, "zeltra-bkp: modo de restauração inválido"},
        {{"copiar"}, 2, "zeltra-bkp: comando desconhecido: copiar"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ToolRun r = run(c.arguments);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err.split(QLatin1Char('\n')).first(), c.message);
    }
    EXPECT_FALSE(QFileInfo::exists(path("alvo/a.bin")));
    EXPECT_FALSE(QFileInfo::exists(path("Y.bkp")));
}
