// zeltra-bkp, run as a script would run it.
#include "Fixtures.h"
#include "BackupTestSupport.h"
#include "ReferenceArchive.h"

#include "ArquivoBanco.h"
#include "db/Connection.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <sqlite3.h>

#include <atomic>
#include <functional>
#include <thread>

#include <signal.h>
#include <sys/resource.h>

using namespace backup_testing;

namespace {

struct ToolRun {
    int status = -1;
    QString out;
    QString err;
    bool killed = false;
};

class Tool : public BackupFixture {
protected:
    // inChild, when given, runs in the tool's process before it starts.
    ToolRun run(const QStringList &arguments, const std::function<void()> &inChild = {},
                const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
    {
        QProcess process;
        if (inChild)
            process.setChildProcessModifier(inChild);
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(ZELTRA_BKP), arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError()), process.exitStatus() == QProcess::CrashExit};
    }
};

// Makes the tool unable to write files larger than the limit, as on a disk that fills up.
std::function<void()> fileSizeLimit(rlim_t bytes)
{
    return [bytes] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, bytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    };
}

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

// An archive made by an earlier version restores its database in the current scheme, the old
// file kept beside it.
TEST_F(Tool, ARestoredDatabaseOfAnEarlierVersionComesOver)
{
    QDir().mkpath(path("antigo"));
    const QString antigo = testing_support::copySuppliedDatabase(path("antigo"));
    ASSERT_NO_FATAL_FAILURE(testing_support::toOldScheme(antigo));
    ASSERT_EQ(run({"backup", path("X.bkp"), antigo}).status, 0);

    const ToolRun restore = run({"restore", path("X.bkp"), path("alvo")});
    ASSERT_EQ(restore.status, 0) << restore.err.toStdString();
    EXPECT_TRUE(restore.out.contains(QStringLiteral("convertido para o formato atual"))) << restore.out.toStdString();
    // The archive keeps names as Windows wrote them: the database comes back as "dados.mdb".
    zeltra::db::Connection c;
    testing_support::openDatabase(c, zeltra::data::arquivoBanco(path("alvo")));
    EXPECT_EQ(c.esquema(), zeltra::db::Esquema::SqlCipher4);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM Municipios")).toInt(), 5571);
    EXPECT_EQ(readFile(path("alvo/Dados.sqlcipher3.bak")), readFile(antigo));
}

TEST_F(Tool, TellsItsVersionAndTheEngines)
{
    const ToolRun r = run({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, QStringLiteral("zeltra-bkp 4.4.3.0 (SQLite 3.53.4, SQLite3 Multiple Ciphers 2.4.0)\n"));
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

namespace {

// A program that keeps writing an encrypted database: every transaction rewrites every row
// and numbers them with the same new version, so a copy taken in the middle of a commit
// shows rows of two versions, or pages that do not fit together.
class ConcurrentWriter {
public:
    explicit ConcurrentWriter(const QString &database) : database_(database)
    {
        zeltra::db::Connection::createFile(database, QString::fromLatin1(testing_support::kPassword));
        zeltra::db::Connection c;
        testing_support::openDatabase(c, database);
        c.execute(QStringLiteral("CREATE TABLE Blocos (Bloco_ID INTEGER PRIMARY KEY, Versao INTEGER, Dados BLOB)"));
        c.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) "
                                 "INSERT INTO Blocos SELECT i, 0, randomblob(3000) FROM n"));
        c.close();
        thread_ = std::thread([this] { write(); });
    }
    ~ConcurrentWriter()
    {
        stop_ = true;
        thread_.join();
    }
    int commits() const { return commits_; }

private:
    void write()
    {
        zeltra::db::Connection c;
        c.setParameters({database_, QString::fromLatin1(testing_support::kPassword), false});
        c.open();
        sqlite3_busy_timeout(c.handle(), 30000);
        for (int version = 1; !stop_; ++version) {
            c.execute(QStringLiteral("BEGIN"));
            c.execute(QStringLiteral("UPDATE Blocos SET Versao = %1, Dados = randomblob(3000)").arg(version));
            c.execute(QStringLiteral("COMMIT"));
            ++commits_;
        }
    }

    QString database_;
    std::atomic<bool> stop_ = false;
    std::atomic<int> commits_ = 0;
    std::thread thread_;
};

// What a restored copy of the writer's database holds: "" when it is sound and its rows
// are all of one version, else what is wrong.
QString soundnessOf(const QString &database)
{
    try {
        zeltra::db::Connection c;
        testing_support::openDatabase(c, database);
        const QString check = c.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
        if (check != QLatin1String("ok"))
            return check;
        const qint64 versions = c.scalar(QStringLiteral("SELECT count(DISTINCT Versao) FROM Blocos")).toLongLong();
        const qint64 rows = c.scalar(QStringLiteral("SELECT count(*) FROM Blocos")).toLongLong();
        if (versions != 1 || rows != 1500)
            return QStringLiteral("%1 versões em %2 linhas").arg(versions).arg(rows);
        return QString();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

} // namespace

// A database that another program is writing is stored as it stood between two of its
// commits: every copy restores to a sound file.
TEST_F(Tool, ADatabaseBeingWrittenIsArchivedAsAConsistentSnapshot)
{
    const QString database = path("dados/Dados.mdb");
    QDir().mkpath(path("dados"));
    ConcurrentWriter writer(database);
    for (int attempt = 0; attempt < 10; ++attempt) {
        SCOPED_TRACE(attempt);
        const QString archive = path(QStringLiteral("copia%1/Duplicatas.bkp").arg(attempt));
        QDir().mkpath(QFileInfo(archive).absolutePath());
        const ToolRun backedUp = run({"backup", "--level", "none", archive, database});
        ASSERT_EQ(backedUp.status, 0) << backedUp.err.toStdString();
        const QString target = path(QStringLiteral("restaurado%1").arg(attempt));
        ASSERT_EQ(run({"restore", archive, target}).status, 0);
        EXPECT_EQ(soundnessOf(target + "/dados.mdb"), QString());
    }
    EXPECT_GT(writer.commits(), 0);
}

// A backup killed midway (kill -9) leaves the archive that was there as it was.
TEST_F(Tool, AKilledBackupLeavesThePreviousArchiveAsItWas)
{
    makeFile("pequeno.txt", textBytes(20000));
    ASSERT_EQ(run({"backup", path("X.bkp"), path("pequeno.txt")}).status, 0);
    const QByteArray previous = readFile(path("X.bkp"));
    makeFile("grande.bin", randomBytes(24 << 20));

    QProcess process;
    process.start(QStringLiteral(ZELTRA_BKP), {"backup", path("X.bkp"), path("grande.bin")});
    ASSERT_TRUE(process.waitForStarted());
    QElapsedTimer waited;
    waited.start();
    // Killed as soon as the new archive has begun, wherever the tool writes it.
    while (readFile(path("X.bkp")) == previous && QDir(dir.path()).entryList({"X.bkp.*"}, QDir::Files).isEmpty()
           && waited.elapsed() < 20000)
        QThread::msleep(2);
    process.kill();
    process.waitForFinished();
    ASSERT_EQ(process.exitStatus(), QProcess::CrashExit);   // killed, not done
    EXPECT_EQ(readFile(path("X.bkp")), previous);

    // The next backup is not hindered by what the killed one left.
    const ToolRun again = run({"backup", path("X.bkp"), path("pequeno.txt")});
    ASSERT_EQ(again.status, 0) << again.err.toStdString();
    ASSERT_EQ(run({"restore", path("X.bkp"), path("alvo")}).status, 0);
    EXPECT_EQ(readFile(path("alvo/pequeno.txt")), textBytes(20000));
}

// A run killed at a step of writing leaves its half-written file beside the one it writes;
// the next run, killed or not, removes what the killed ones left, and nothing else: not a
// file of the user's, not the temporary file of another archive.
TEST_F(Tool, TheNextRunRemovesWhatKilledRunsLeft)
{
    makeFile("origem/grande.bin", randomBytes(600000, 5));
    struct Case { const char *what; QStringList arguments; QString folder; };
    const Case cases[] = {
        {"backup", {"backup", "--level", "none", path("copia/X.bkp"), path("origem/grande.bin")}, path("copia")},
        {"backup in volumes", {"backup", "--volume-size", "200000", path("volumes/X.bkp"), path("origem/grande.bin")},
         path("volumes")},
        {"restore", {"restore", path("copia/X.bkp"), path("alvo")}, path("alvo")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(c.folder + "/X.bkp.antigo", "do usuário");
        writeFile(c.folder + "/Y.bkp.parcial-Ab12Cd", "de outro backup");
        writeFile(c.folder + "/grande.bin.parcial-velho", "do usuário");
        const ToolRun clean = run(c.arguments);
        ASSERT_EQ(clean.status, 0) << clean.err.toStdString();
        const QStringList expected = filesOf(c.folder);
        for (const char *step : {"temporario", "bloco", "completo"}) {
            SCOPED_TRACE(step);
            EXPECT_TRUE(run(c.arguments, {}, stoppingAt(QString::fromLatin1(step))).killed);
            EXPECT_GT(filesOf(c.folder).size(), expected.size());   // the killed run left its file
        }
        const ToolRun next = run(c.arguments);
        ASSERT_EQ(next.status, 0) << next.err.toStdString();
        EXPECT_EQ(filesOf(c.folder), expected);
    }
    EXPECT_EQ(readFile(path("alvo/grande.bin")), randomBytes(600000, 5));
}

// A run still going keeps its temporary file while another run writes the same file (whose
// start clears what killed runs left), and both end well.
TEST_F(Tool, ARunStillGoingKeepsItsTemporaryFile)
{
    makeFile("origem/grande.bin", randomBytes(600000, 5));
    makeFile("origem/pequeno.txt", textBytes(1000));
    QDir().mkpath(path("copia"));
    struct Case { const char *what; QStringList going; QStringList other; QString folder; QString result; };
    const Case cases[] = {
        {"backup", {"backup", "--level", "none", path("copia/X.bkp"), path("origem/grande.bin")},
         {"backup", path("copia/X.bkp"), path("origem/pequeno.txt")}, path("copia"), "X.bkp"},
        {"restore", {"restore", path("copia/X.bkp"), path("alvo")}, {"restore", path("copia/X.bkp"), path("alvo")},
         path("alvo"), "grande.bin"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QProcess going;
        going.setProcessEnvironment(stoppingAt(QStringLiteral("bloco:pausa")));
        going.start(QStringLiteral(ZELTRA_BKP), c.going);
        ASSERT_TRUE(waitUntilStopped(going.processId()));
        const QStringList whileGoing = filesOf(c.folder);
        ASSERT_FALSE(whileGoing.isEmpty());

        const ToolRun other = run(c.other);
        EXPECT_EQ(other.status, 0) << other.err.toStdString();
        for (const QString &name : whileGoing)
            EXPECT_TRUE(QFileInfo::exists(c.folder + QLatin1Char('/') + name)) << name.toStdString();

        ::kill(pid_t(going.processId()), SIGCONT);
        ASSERT_TRUE(going.waitForFinished(60000));
        EXPECT_EQ(going.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(going.exitCode(), 0) << going.readAllStandardError().toStdString();
        EXPECT_EQ(filesOf(c.folder), QStringList{c.result});
    }
    EXPECT_EQ(readFile(path("alvo/grande.bin")), randomBytes(600000, 5));   // the archive of the run that went on
}

// A full disk (here a limit on the size of the files the tool may write) fails the backup
// and leaves every volume of the previous archive byte for byte as it was, with no
// temporary file left behind.
TEST_F(Tool, AFullDiskLeavesThePreviousArchiveAsItWas)
{
    struct Case { const char *what; QStringList options; rlim_t limit; };
    const Case cases[] = {{"one volume", {}, 100000}, {"volumes", {"--volume-size", "60000"}, 40000}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        makeFile("antes.bin", randomBytes(150000, 7));
        ASSERT_EQ(run(QStringList{"backup"} + c.options + QStringList{path("X.bkp"), path("antes.bin")}).status, 0);
        const QList<QByteArray> previous = readVolumes(path("X.bkp"));
        QStringList expectedFiles = QDir(dir.path()).entryList(QDir::Files);
        expectedFiles << "depois.bin";
        expectedFiles.sort();
        makeFile("depois.bin", randomBytes(300000, 8));

        const ToolRun full = run(QStringList{"backup"} + c.options + QStringList{path("X.bkp"), path("depois.bin")},
                                 fileSizeLimit(c.limit));
        EXPECT_EQ(full.status, 1);
        EXPECT_EQ(full.err.split('\n').first(), QStringLiteral("Impossível gravar no arquivo"));
        EXPECT_EQ(readVolumes(path("X.bkp")), previous);
        QStringList files = QDir(dir.path()).entryList(QDir::Files);
        files.sort();
        EXPECT_EQ(files, expectedFiles);
    }
}

// A restore that cannot write its file (a full disk) says that a write failed, and leaves the
// file that was there, and nothing else, in the target folder.
TEST_F(Tool, RestoreOnAFullDiskSaysTheWriteFailed)
{
    makeFile("origem/dados.mdb", randomBytes(300000, 3));
    ASSERT_EQ(run({"backup", path("X.bkp"), path("origem/dados.mdb")}).status, 0);
    writeFile(path("alvo/dados.mdb"), "o banco de hoje");
    const ToolRun full = run({"restore", path("X.bkp"), path("alvo")}, fileSizeLimit(100000));
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err.split('\n').first(), QStringLiteral("Impossível gravar no arquivo"));
    EXPECT_EQ(readFile(path("alvo/dados.mdb")), QByteArray("o banco de hoje"));
    EXPECT_EQ(QDir(path("alvo")).entryList(QDir::Files | QDir::Hidden), QStringList{"dados.mdb"});
}

// An empty target folder (an unset variable in a script) is refused: the stored paths of
// the archive are never written to.
TEST_F(Tool, RestoreRefusesAnEmptyTargetFolder)
{
    const QString original = makeFile("dados/Dados.mdb", "copiado");
    ASSERT_EQ(run({"backup", path("X.bkp"), original}).status, 0);
    writeFile(original, "atual");
    const ToolRun r = run({"restore", path("X.bkp"), ""});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.split('\n').first(), QStringLiteral("zeltra-bkp: informe a pasta de destino"));
    EXPECT_EQ(readFile(original), QByteArray("atual"));
    EXPECT_EQ(QDir(path("dados")).entryList(QDir::Files), QStringList{"Dados.mdb"});
}

// Links already in the target folder are never written through: neither a link named like
// the restored file nor a linked folder on the way to it.
TEST_F(Tool, RestoreNeverWritesThroughALink)
{
    const QString original = makeFile("origem/a.txt", "restaurado");
    ASSERT_EQ(run({"backup", path("X.bkp"), original}).status, 0);
    const QString storedFolder = QFileInfo(path("origem")).absoluteFilePath().toLower().mid(1);   // below "/"
    struct Case { const char *what; QStringList options; QString link; QString pointsTo; };
    const Case cases[] = {
        {"a link named like the file", {}, "alvo/a.txt", path("fora/a.txt")},
        {"a linked folder", {"--full-path"}, "alvo/" + storedFolder.section('/', 0, 0), path("fora")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(path("alvo")).removeRecursively();
        QDir(path("fora")).removeRecursively();
        writeFile(path("fora/a.txt"), "fora");
        QDir().mkpath(QFileInfo(path(c.link)).absolutePath());
        ASSERT_TRUE(QFile::link(c.pointsTo, path(c.link)));
        const ToolRun r = run(QStringList{"restore"} + c.options + QStringList{path("X.bkp"), path("alvo")});
        EXPECT_EQ(r.status, 1);
        EXPECT_FALSE(r.err.isEmpty());
        EXPECT_EQ(readFile(path("fora/a.txt")), QByteArray("fora"));
        EXPECT_EQ(QDir(path("fora")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"a.txt"});
        EXPECT_TRUE(QFileInfo(path(c.link)).isSymLink());
    }
}

// A database that a running program has open is not replaced under it.
TEST_F(Tool, RestoreRefusesADatabaseThatAProgramHasOpen)
{
    QDir().mkpath(path("origem"));
    testing_support::copySuppliedDatabase(path("origem"));
    ASSERT_EQ(run({"backup", path("X.bkp"), path("origem/Dados.mdb")}).status, 0);
    QDir().mkpath(path("alvo"));
    testing_support::copySuppliedDatabase(path("alvo"));
    const QByteArray live = readFile(path("alvo/Dados.mdb"));
    {
        zeltra::db::Connection program;
        testing_support::openDatabase(program, path("alvo/Dados.mdb"));
        const ToolRun r = run({"restore", path("X.bkp"), path("alvo")});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.split('\n').first(),
                  QStringLiteral("Arquivo em uso por outro programa. Feche-o e tente novamente."));
        EXPECT_EQ(readFile(path("alvo/Dados.mdb")), live);
        EXPECT_EQ(QDir(path("alvo")).entryList(QDir::Files), QStringList{"Dados.mdb"});
    }
    const ToolRun closed = run({"restore", path("X.bkp"), path("alvo")});
    EXPECT_EQ(closed.status, 0) << closed.err.toStdString();
}

// Stored names come from the archive: a control character in one never reaches the
// terminal as it stands, nor can a line break forge another line of the listing.
TEST_F(Tool, ListShowsControlCharactersEscaped)
{
    writeVolumes(path("X.bkp"), reference::write({{"c:\\a\x1b[2Jb\nFORJADO\t1.txt", 0, "x"}, {"c:\\ok.txt", 0, "y"}},
                                                 {"", 9, 0}));
    const ToolRun list = run({"list", path("X.bkp")});
    ASSERT_EQ(list.status, 0) << list.err.toStdString();
    const QStringList lines = list.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("c:\\a\\x1b[2Jb\\nFORJADO\\t1.txt\t"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("c:\\ok.txt\t")));
    EXPECT_FALSE(list.out.contains(QChar(0x1b)));
}
