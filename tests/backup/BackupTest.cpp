// Backing up: failures, stops and the component's return to idle.
#include "BackupTestSupport.h"
#include "ReferenceArchive.h"
#include "ScriptedMessages.h"

#include "ArchiveFormat.h"
#include "SourceFile.h"
#include "db/Connection.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <chrono>
#include <thread>

using namespace zeltra::backup;
using namespace backup_testing;

namespace {

class BackupRun : public BackupFixture {
protected:
    bool backUp(const QStringList &entries) { return component.Backup(entries, path("X.bkp")); }
    reference::ArchiveSeen archive() const { return reference::read(readVolumes(path("X.bkp"))); }
    // The files of the folder named like the archive: its volumes and any temporary ones.
    QStringList archiveFiles() const { return QDir(dir.path()).entryList({"X.*"}, QDir::Files, QDir::Name); }
};

} // namespace

// A file that shrinks while it is stored (written by a program that takes no lock) fails the
// backup as an unreadable file would, instead of calling a copy that no longer matches it good.
TEST_F(BackupRun, SourceThatShrinksWhileStoredFailsTheBackup)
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
        EXPECT_EQ(archiveFiles(), QStringList());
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
    // A failed backup leaves no archive of its own.
    EXPECT_EQ(archiveFiles(), QStringList());
}

// A listed file that is a folder by the time it is read (replaced between listing and
// reading) cannot be read, even by the superuser.
TEST_F(BackupRun, UnreadableSourceFailsWithCode1)
{
    const QString source = makeFile("trancado.txt", "segredo");
    component.OnProgress = [&](TBackupFile &, const QString &name, TPercentage, bool &) {
        if (name.isEmpty() && QFileInfo(source).isFile()) {
            QFile::remove(source);
            QDir().mkdir(source);
        }
    };
    EXPECT_FALSE(backUp({source}));
    EXPECT_EQ(errors.codes, QList<int>({1}));
    EXPECT_EQ(archiveFiles(), QStringList());
}

// A stop ends the backup after the chunk in hand; what it had written goes, and the archive
// that was there stays as it was.
TEST_F(BackupRun, StopEndsAfterTheCurrentChunkAndKeepsThePreviousArchive)
{
    makeFile("antigo.txt", "antigo");
    ASSERT_TRUE(backUp({path("antigo.txt")}));
    const QByteArray previous = readFile(path("X.bkp"));
    makeFile("a.bin", randomBytes(10 * 16384));
    int chunks = 0;
    component.OnProgress = [&](TBackupFile &sender, const QString &name, TPercentage, bool &) {
        if (!name.isEmpty() && ++chunks == 2)
            sender.Stop();
    };
    EXPECT_FALSE(backUp({path("a.bin")}));
    EXPECT_EQ(chunks, 2);
    EXPECT_TRUE(errors.codes.isEmpty());
    EXPECT_EQ(component.FilesProcessed(), 0);
    EXPECT_EQ(readFile(path("X.bkp")), previous);
    EXPECT_EQ(archiveFiles(), QStringList{"X.bkp"});
}

// A database file is read under the read lock SQLite writers respect: a program that keeps
// it locked for writing past the wait fails the backup (code 8), while one that only has
// changes pending (its journal beside the file) does not hinder it, and the committed rows
// are what is stored.
TEST_F(BackupRun, ADatabaseIsStoredBetweenTheCommitsOfItsWriter)
{
    const QString database = path("dados.db");
    zeltra::db::Connection::createFile(database, QStringLiteral("chave"));
    zeltra::db::Connection writer;
    writer.setParameters({database, QStringLiteral("chave"), false});
    writer.execute(QStringLiteral("CREATE TABLE t (x)"));
    writer.execute(QStringLiteral("INSERT INTO t VALUES ('gravado')"));
    const QByteArray committed = readFile(database);
    component.setLockWait(std::chrono::milliseconds(200));

    writer.execute(QStringLiteral("BEGIN EXCLUSIVE"));
    writer.execute(QStringLiteral("UPDATE t SET x = 'pendente'"));
    EXPECT_FALSE(backUp({database}));
    EXPECT_EQ(errors.codes, QList<int>({8}));
    EXPECT_EQ(archiveFiles(), QStringList());
    writer.execute(QStringLiteral("ROLLBACK"));

    errors = {};
    writer.execute(QStringLiteral("BEGIN IMMEDIATE"));
    writer.execute(QStringLiteral("UPDATE t SET x = 'pendente'"));
    ASSERT_TRUE(QFileInfo(database + "-journal").size() > 0);
    EXPECT_TRUE(backUp({database}));
    EXPECT_TRUE(errors.codes.isEmpty());
    writer.execute(QStringLiteral("COMMIT"));
    const reference::ArchiveSeen seen = archive();
    ASSERT_TRUE(seen.ok) << seen.error.constData();
    EXPECT_EQ(seen.records[0].content, committed);
}

// The program waits for a backup that is reading its database rather than fail to save.
TEST_F(BackupRun, AProgramSavingWhileItsDatabaseIsReadWaitsForTheBackup)
{
    const QString database = path("dados.db");
    zeltra::db::Connection::createFile(database, QStringLiteral("chave"));
    zeltra::db::Connection program;
    program.setParameters({database, QStringLiteral("chave")});
    program.execute(QStringLiteral("CREATE TABLE t (x)"));
    SourceFile read;
    ASSERT_EQ(read.open(database, std::chrono::milliseconds(0)), SourceFile::Opening::Opened);
    std::thread reading([&read] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        read.close();
    });
    EXPECT_NO_THROW(program.execute(QStringLiteral("INSERT INTO t VALUES (1)")));
    reading.join();
    EXPECT_EQ(program.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 1);
}

// A journal left by a writer that stopped midway means the file alone is not sound until a
// program rolls the journal back: such a file is refused (code 9).
TEST_F(BackupRun, ADatabaseWhoseWriterStoppedMidwayIsRefused)
{
    const QString database = makeFile("dados.db", randomBytes(4096));
    makeFile("dados.db-journal", "\xd9\xd5\x05\xf9 diario");
    EXPECT_FALSE(backUp({database}));
    EXPECT_EQ(errors.codes, QList<int>({9}));
    EXPECT_EQ(archiveFiles(), QStringList());

    errors = {};
    makeFile("dados.db-journal", QByteArray(512, '\0'));   // an emptied journal is no journal
    EXPECT_TRUE(backUp({database}));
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
    EXPECT_EQ(archiveFiles(), QStringList());
}

// The component shows nothing itself: the program's window or the command-line tool decides
// how to show its errors and how to ask for volumes.
TEST_F(BackupRun, WithoutHandlersNothingIsShownAndVolumesGoBesideTheFirst)
{
    component.OnError = nullptr;
    ScriptedMessages messages;
    EXPECT_FALSE(component.Backup({}, path("nada/X.bkp")));

    const QByteArray content = randomBytes(3 * 16384);
    makeFile("a.bin", content);
    component.MaxSize = 30000;
    ASSERT_TRUE(backUp({path("a.bin")}));
    EXPECT_EQ(archiveFiles(), (QStringList{"X.002", "X.003", "X.bkp"}));
    const reference::ArchiveSeen seen = archive();
    ASSERT_TRUE(seen.ok) << seen.error.constData();
    EXPECT_EQ(seen.records[0].content, content);
    EXPECT_TRUE(messages.shown.isEmpty());
}

// Every volume is written under a temporary name; the volumes of the new archive take their
// names only once it is complete, and until then those of the previous one stay as they were.
TEST_F(BackupRun, VolumesTakeTheirNamesOnlyOnceTheArchiveIsComplete)
{
    makeFile("antigo.bin", randomBytes(2 * 16384, 5));
    component.MaxSize = 30000;
    ASSERT_TRUE(backUp({path("antigo.bin")}));
    const QList<QByteArray> previous = readVolumes(path("X.bkp"));
    ASSERT_EQ(previous.size(), 2);

    const QByteArray content = randomBytes(4 * 16384, 6);
    makeFile("novo.bin", content);
    QList<QStringList> seenAtPrompts;
    component.OnNeedDisk = [&](TBackupFile &, quint16, bool &) {
        EXPECT_EQ(readVolumes(path("X.bkp")), previous);
        seenAtPrompts.append(QDir(dir.path()).entryList({"X.*"}, QDir::Files, QDir::Name));
    };
    ASSERT_TRUE(backUp({path("novo.bin")}));
    ASSERT_EQ(seenAtPrompts.size(), 3);
    EXPECT_EQ(seenAtPrompts[0].size(), 3);   // the two volumes there and the first new one
    EXPECT_EQ(seenAtPrompts[2].size(), 5);
    for (const QStringList &names : std::as_const(seenAtPrompts))
        EXPECT_EQ(names.filter(QRegularExpression(QStringLiteral("^X\\.(bkp|002)$"))).size(), 2) << names.join(' ').toStdString();

    EXPECT_EQ(archiveFiles(), (QStringList{"X.002", "X.003", "X.004", "X.bkp"}));
    const reference::ArchiveSeen seen = archive();
    ASSERT_TRUE(seen.ok) << seen.error.constData();
    EXPECT_EQ(seen.records[0].content, content);
    EXPECT_EQ(QFileInfo(path("X.bkp")).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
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
                                  "Arquivo em uso por outro programa. Feche-o e tente novamente.",
                                  "A última gravação do arquivo foi interrompida. Abra-o no programa que o usa e tente "
                                  "novamente.",
                                  "A pasta de destino não foi informada.",
                                  "O destino passa por um link simbólico; nada foi gravado através dele.",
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
