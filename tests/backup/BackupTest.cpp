// Backing up: failures, stops and the component's return to idle.
#include "BackupTestSupport.h"
#include "ReferenceArchive.h"
#include "ScriptedMessages.h"

#include "ArchiveFormat.h"

#include <QDir>
#include <QFileInfo>

using namespace zeltra::backup;
using namespace backup_testing;

namespace {

class BackupRun : public BackupFixture {
protected:
    bool backUp(const QStringList &entries) { return component.Backup(entries, path("X.bkp")); }
    reference::ArchiveSeen archive() const { return reference::read(readVolumes(path("X.bkp"))); }
};

} // namespace

// A file that shrinks while it is stored ends its chunk sequence where its data ends; the
// backup then fails as for an unreadable file instead of calling the copy good.
TEST_F(BackupRun, SourceThatShrinksWhileStoredEndsItsSequenceAndFails)
{
    for (int threads : {0, 2}) {
        SCOPED_TRACE(threads);
        errors = {};
        const QString source = makeFile("dados.mdb", randomBytes(20 * 16384));
        makeFile("depois.txt", "y");
        component.setWorkerThreads(threads);
        component.OnProgress = [&](TBackupFile &, const QString &name, TPercentage, bool &) {
            if (!name.isEmpty() && QFileInfo(source).size() > 16384)
                QFile::resize(source, 16384 + 100);
        };
        EXPECT_FALSE(backUp({source, path("depois.txt")}));
        EXPECT_EQ(errors.codes, QList<int>({1}));
        EXPECT_EQ(component.FilesProcessed(), 0);

        const reference::ArchiveSeen seen = archive();
        ASSERT_EQ(seen.records.size(), 1);
        EXPECT_EQ(seen.error, QByteArray("end of data"));   // its sequence ended, then nothing more
        EXPECT_EQ(seen.records[0].sequences, 1);
        EXPECT_LT(seen.records[0].content.size(), 20 * 16384);
        EXPECT_FALSE(component.Busy());
    }
}

TEST_F(BackupRun, FailuresAreReportedWithTheirCodeOnce)
{
    struct Case { const char *what; QString target; bool temporaryFails; int code; QString message; };
    const Case cases[] = {
        {"archive in a missing folder", path("nada/X.bkp"), false, 4, "Impossível gravar no arquivo"},
        {"no temporary folder", path("X.bkp"), true, 7,
         "Impossível criar o arquivo temporário para salvar a identificação do arquivo"},
    };
    makeFile("a.txt", "abc");
    const QByteArray oldTemp = qgetenv("TMPDIR");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        errors = {};
        component.SaveFileID = c.temporaryFails;
        if (c.temporaryFails)
            qputenv("TMPDIR", path("pasta-que-nao-existe").toLocal8Bit());
        EXPECT_FALSE(component.Backup({path("a.txt")}, c.target));
        qputenv("TMPDIR", oldTemp);
        EXPECT_EQ(errors.codes, QList<int>({c.code}));
        EXPECT_EQ(errors.messages, QStringList({c.message}));
        EXPECT_FALSE(component.Busy());
    }
    // Without the file list the archive still gets its header, and nothing more.
    EXPECT_EQ(readFile(path("X.bkp")), int32(0) + int32(3) + int32(1));
}

TEST_F(BackupRun, UnreadableSourceFailsWithCode1)
{
    const QString source = makeFile("trancado.txt", "segredo");
    QFile::setPermissions(source, QFileDevice::Permissions());
    if (QFile(source).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "running with rights to read any file";
    EXPECT_FALSE(backUp({source}));
    EXPECT_EQ(errors.codes, QList<int>({1}));
}

TEST_F(BackupRun, StopEndsAfterTheCurrentChunkWithoutEndMarker)
{
    makeFile("a.bin", randomBytes(10 * 16384));
    int chunks = 0;
    component.OnProgress = [&](TBackupFile &sender, const QString &name, TPercentage, bool &) {
        if (!name.isEmpty() && ++chunks == 2)
            sender.Stop();
    };
    EXPECT_FALSE(backUp({path("a.bin")}));
    EXPECT_TRUE(errors.codes.isEmpty());
    const reference::ArchiveSeen seen = archive();
    EXPECT_FALSE(seen.endMarker);
    ASSERT_EQ(seen.records.size(), 1);
    EXPECT_EQ(seen.records[0].chunks.size(), 2);
    EXPECT_EQ(component.FilesProcessed(), 0);
}

TEST_F(BackupRun, ProgressRunsFromZeroTo100)
{
    makeFile("a.txt", textBytes(50000));
    makeFile("b.bin", randomBytes(20000));
    QList<int> percents;
    component.OnProgress = [&](TBackupFile &, const QString &, TPercentage percent, bool &) {
        percents.append(percent);
    };
    ASSERT_TRUE(backUp({path("a.txt"), path("b.bin")}));
    EXPECT_EQ(percents, QList<int>({0, 23, 47, 70, 71, 95, 100, 100}));
}

// A volume size smaller than one chunk and its margin cannot make the backup ask for
// volumes without end: each further volume takes at least one chunk.
TEST_F(BackupRun, TinyVolumeSizeStillMakesProgress)
{
    const QByteArray content = randomBytes(3 * 16384 + 10);
    makeFile("a.bin", content);
    component.MaxSize = 1000;
    int asked = 0;
    component.OnNeedDisk = [&](TBackupFile &, quint16, bool &) { ++asked; };
    ASSERT_TRUE(backUp({path("a.bin")}));
    EXPECT_EQ(asked, 4);
    const reference::ArchiveSeen seen = archive();
    ASSERT_TRUE(seen.ok) << seen.error.constData();
    EXPECT_EQ(seen.records[0].content, content);
}

// Volume numbers have three digits: volume 1000 would be written over the archive's own
// ".000"/".001"..., so the backup stops instead.
TEST_F(BackupRun, ABackupNeedingVolume1000Stops)
{
    makeFile("a.bin", randomBytes(1000 * 16384));
    component.MaxSize = 1;
    component.CompressionLevel = clFastest;
    component.OnNeedDisk = [](TBackupFile &, quint16, bool &) {};
    EXPECT_FALSE(backUp({path("a.bin")}));
    EXPECT_EQ(errors.codes, QList<int>({4}));
    EXPECT_TRUE(QFileInfo::exists(path("X.999")));
    EXPECT_FALSE(QFileInfo::exists(path("X.000")));
}

TEST_F(BackupRun, ErrorsWithoutHandlerAreShownInAnErrorBox)
{
    component.OnError = nullptr;
    ScriptedMessages messages;
    messages.expect(QStringLiteral("Impossível gravar no arquivo"));
    EXPECT_FALSE(component.Backup({}, path("nada/X.bkp")));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.last().caption, QStringLiteral("Erro"));
    EXPECT_EQ(messages.last().text, QStringLiteral("Impossível gravar no arquivo"));
    EXPECT_EQ(messages.last().icon, zeltra::ui::Icon::Error);
}

TEST(BackupErrors, CodesHaveTheirMessages)
{
    const QStringList expected = {QString(),
                                  "Impossível ler o arquivo",
                                  "Falha ao sobrescrever o arquivo",
                                  "Impossível ler o arquivo",
                                  "Impossível gravar no arquivo",
                                  "Tipo de arquivo inválido",
                                  "Erro na compactação",
                                  "Impossível criar o arquivo temporário para salvar a identificação do arquivo",
                                  QString()};
    for (int code = 0; code < expected.size(); ++code)
        EXPECT_EQ(TBackupFile::ErrorMessage(code), expected[code]) << code;
}

TEST_F(BackupRun, OneOperationAtATimeAndIdleAfterAHandlerThrows)
{
    makeFile("a.txt", textBytes(40000));
    bool secondStarted = true;
    component.OnProgress = [&](TBackupFile &sender, const QString &name, TPercentage, bool &) {
        if (name.isEmpty())
            return;
        secondStarted = sender.Backup({path("a.txt")}, path("Y.bkp")) || sender.Restaurar(path("X.bkp"), path("r"));
        EXPECT_TRUE(sender.Busy());
        throw std::runtime_error("falha no evento");
    };
    EXPECT_THROW(backUp({path("a.txt")}), std::runtime_error);
    EXPECT_FALSE(secondStarted);
    EXPECT_FALSE(QFileInfo::exists(path("Y.bkp")));
    EXPECT_FALSE(component.Busy());

    component.OnProgress = nullptr;
    EXPECT_TRUE(backUp({path("a.txt")}));
}
