// "zeltra-bkp scheduled", as the timer runs it: the user's database into a dated archive, and
// only the newest archives kept.
#include "BackupTestSupport.h"
#include "Fixtures.h"

#include "FileReplace.h"
#include "IniFile.h"
#include "TravaArquivo.h"
#include "UltimoBackup.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>

#include <csignal>
#include <sys/resource.h>

using namespace backup_testing;

namespace {

struct Resultado {
    int status = -1;
    QString out;
    QString err;
    bool killed = false;
};

// A home folder of its own: the user's configuration, data and documents folders below it.
class Scheduled : public BackupFixture {
protected:
    void SetUp() override
    {
        QDir().mkpath(databaseFolder());
        testing_support::copySuppliedDatabase(databaseFolder());
    }

    QString home() const { return path(QStringLiteral("casa")); }
    QString conf() const { return home() + QStringLiteral("/.config/zeltra/zeltra.conf"); }
    QString databaseFolder() const { return home() + QStringLiteral("/.local/share/zeltra/Dados"); }
    QString database() const { return databaseFolder() + QStringLiteral("/Dados.mdb"); }
    void setConf(const QString &section, const QString &key, const QString &value) const
    {
        QDir().mkpath(QFileInfo(conf()).absolutePath());
        zeltra::IniFile(conf()).writeString(section, key, value);
    }

    QProcess *start(const QStringList &arguments, QProcess &process, std::function<void()> inChild = {},
                    const QString &stopAt = {}) const
    {
        QProcessEnvironment env = stopAt.isEmpty() ? QProcessEnvironment::systemEnvironment() : stoppingAt(stopAt);
        env.insert(QStringLiteral("HOME"), home());
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        env.remove(QStringLiteral("XDG_DATA_HOME"));
        process.setProcessEnvironment(env);
        if (inChild)
            process.setChildProcessModifier(inChild);
        process.start(QStringLiteral(ZELTRA_BKP), QStringList{QStringLiteral("scheduled")} + arguments);
        return &process;
    }
    Resultado run(const QStringList &arguments = {}, std::function<void()> inChild = {}, const QString &stopAt = {}) const
    {
        QProcess process;
        start(arguments, process, std::move(inChild), stopAt);
        EXPECT_TRUE(process.waitForFinished(60000));
        return finished(process);
    }
    static Resultado finished(QProcess &process)
    {
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError()), process.exitStatus() == QProcess::CrashExit};
    }

    // The scheduled archives of a folder, oldest first.
    static QStringList archives(const QString &folder)
    {
        static const QRegularExpression name(QStringLiteral("^Duplicatas-\\d{4}-\\d{2}-\\d{2}-\\d{6}\\.bkp$"));
        return QDir(folder).entryList(QDir::Files, QDir::Name).filter(name);
    }
    // Archives of earlier nights, each a real archive.
    void makeOlderArchives(const QString &folder, const QStringList &names) const
    {
        QDir().mkpath(folder);
        const QString first = folder + QLatin1Char('/') + names.first();
        zeltra::backup::TBackupFile older;
        ASSERT_TRUE(older.Backup({database()}, first));
        for (const QString &name : names.mid(1))
            ASSERT_TRUE(QFile::copy(first, folder + QLatin1Char('/') + name));
    }
};

const QStringList kOlder = {QStringLiteral("Duplicatas-2026-01-01-210000.bkp"), QStringLiteral("Duplicatas-2026-01-02-210000.bkp"),
                            QStringLiteral("Duplicatas-2026-01-03-210000.bkp"), QStringLiteral("Duplicatas-2026-01-04-210000.bkp")};

} // namespace

// With nothing configured: the user's database, into "Zeltra/Backups" of the documents folder,
// restorable byte for byte, with one line said.
TEST_F(Scheduled, BacksUpTheUsersDatabaseIntoTheDocumentsFolder)
{
    writeFile(home() + QStringLiteral("/.config/user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"$HOME/Documentos\"\n");
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
    const Resultado r = run();
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // Recorded beside the database, for the program's status bar.
    const std::optional<QDateTime> registrado = zeltra::data::ultimoBackup(databaseFolder());
    ASSERT_TRUE(registrado);
    EXPECT_GE(*registrado, antes);
    EXPECT_LE(*registrado, QDateTime::currentDateTime());
    const QString folder = home() + QStringLiteral("/Documentos/Zeltra/Backups");
    const QStringList made = archives(folder);
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(r.out.count(QLatin1Char('\n')), 1);
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("Backup de %1 gravado em %2/%3").arg(database(), folder, made.first())))
        << r.out.toStdString();
    EXPECT_TRUE(r.err.isEmpty());
    EXPECT_EQ(zeltra::ownershipOf(folder)->mode, 0700u);   // the business's data: the user's alone

    zeltra::backup::TBackupFile restore;
    ASSERT_TRUE(restore.Restaurar(folder + QLatin1Char('/') + made.first(), path(QStringLiteral("restaurado"))));
    EXPECT_EQ(readFile(path(QStringLiteral("restaurado/dados.mdb"))), readFile(database()));
}

// The newest N archives stay, the new one among them; files of other names are never touched.
TEST_F(Scheduled, KeepsExactlyTheNewestArchivesAndNothingElseIsTouched)
{
    const QString folder = path(QStringLiteral("copias"));
    setConf(QStringLiteral("Backup"), QStringLiteral("Pasta"), folder);
    setConf(QStringLiteral("Backup"), QStringLiteral("Manter"), QStringLiteral("3"));
    makeOlderArchives(folder, kOlder);
    const QStringList others = {QStringLiteral("Duplicatas.bkp"), QStringLiteral("Duplicatas-2020-01-01-000000.bkp.txt"),
                                QStringLiteral("Duplicatas-velho.bkp"), QStringLiteral("notas.txt")};
    for (const QString &other : others)
        writeFile(folder + QLatin1Char('/') + other, "do usuário");

    const Resultado r = run();
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QStringList kept = archives(folder);
    ASSERT_EQ(kept.size(), 3);
    EXPECT_EQ(kept.mid(0, 2), kOlder.mid(2));
    EXPECT_GT(kept[2], kOlder.last());
    EXPECT_TRUE(r.out.contains(QStringLiteral("2 backup(s) antigo(s) apagado(s), mantidos os 3 mais recentes")))
        << r.out.toStdString();
    for (const QString &other : others)
        EXPECT_EQ(readFile(folder + QLatin1Char('/') + other), QByteArray("do usuário")) << other.toStdString();

    // The command line overrides the configuration file.
    const QString elsewhere = path(QStringLiteral("outra"));
    const Resultado again = run({QStringLiteral("--folder"), elsewhere, QStringLiteral("--keep"), QStringLiteral("1")});
    ASSERT_EQ(again.status, 0) << again.err.toStdString();
    EXPECT_EQ(archives(elsewhere).size(), 1);
    EXPECT_EQ(archives(folder).size(), 3);
}

// The database of "[Dados] Banco" is the one backed up, whatever its letter case.
TEST_F(Scheduled, BacksUpTheDatabaseTheConfigurationFileNames)
{
    const QString other = path(QStringLiteral("empresa"));
    QDir().mkpath(other);
    writeFile(other + QStringLiteral("/dados.mdb"), "restaurado do Windows");
    setConf(QStringLiteral("Dados"), QStringLiteral("Banco"), other);
    const Resultado r = run({QStringLiteral("--folder"), path(QStringLiteral("copias"))});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("Backup de %1/dados.mdb").arg(other))) << r.out.toStdString();
}

// A run that fails says why in one line and removes no archive.
TEST_F(Scheduled, AFailureSaysWhyAndRemovesNothing)
{
    const QString folder = path(QStringLiteral("copias"));
    makeOlderArchives(folder, kOlder);
    struct Case { const char *what; QStringList arguments; std::function<void()> prepare; int status; QString message; };
    const Case cases[] = {
        {"no database", {}, [this] { QFile::remove(database()); }, 1,
         QStringLiteral("Backup não feito: Banco de dados não encontrado: %1").arg(database())},
        {"a count of zero", {QStringLiteral("--keep"), QStringLiteral("0")}, [] {}, 1,
         QStringLiteral("Backup não feito: Número de backups a manter inválido: \"0\" (informe um número inteiro a partir de 1)")},
        {"a count that is no number", {}, [this] { setConf(QStringLiteral("Backup"), QStringLiteral("Manter"), QStringLiteral("muitos")); }, 1,
         QStringLiteral("Backup não feito: Número de backups a manter inválido: \"muitos\" (informe um número inteiro a partir de 1)")},
        {"a stray argument", {QStringLiteral("agora")}, [] {}, 2, QStringLiteral("zeltra-bkp: argumento inesperado: agora")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(conf());
        if (!QFile::exists(database()))
            testing_support::copySuppliedDatabase(databaseFolder());
        c.prepare();
        const Resultado r = run(QStringList{QStringLiteral("--folder"), folder} + c.arguments);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err.split(QLatin1Char('\n')).first(), c.message);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_EQ(archives(folder), kOlder);
    }
}

// A full disk fails the new archive: every older one stays, retention does not run.
TEST_F(Scheduled, AFullDiskKeepsEveryOlderArchive)
{
    const QString folder = path(QStringLiteral("copias"));
    makeOlderArchives(folder, kOlder);
    const QByteArray oldest = readFile(folder + QLatin1Char('/') + kOlder.first());
    const Resultado r = run({QStringLiteral("--folder"), folder, QStringLiteral("--keep"), QStringLiteral("1")}, [] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.split(QLatin1Char('\n')).first(), QStringLiteral("Backup não feito: Impossível gravar no arquivo"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), kOlder);
    EXPECT_FALSE(zeltra::data::ultimoBackup(databaseFolder()));
    EXPECT_EQ(readFile(folder + QLatin1Char('/') + kOlder.first()), oldest);
}

// A compaction or a restore holds the database exclusively while it replaces it: the backup
// waits for it to end, and gives up, saying so, when it does not end in time.
TEST_F(Scheduled, WaitsForACompactionToEnd)
{
    const QString folder = path(QStringLiteral("copias"));
    {
        zeltra::TravaArquivo compaction;
        ASSERT_TRUE(compaction.trava(database(), zeltra::TravaArquivo::Modo::Exclusiva));
        const Resultado refused = run({QStringLiteral("--folder"), folder, QStringLiteral("--lock-wait"), QStringLiteral("1")});
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.err.split(QLatin1Char('\n')).first(),
                  QStringLiteral("Backup não feito: o banco de dados %1 está sendo compactado ou restaurado").arg(database()));
        EXPECT_TRUE(archives(folder).isEmpty());

        QProcess waiting;
        start({QStringLiteral("--folder"), folder, QStringLiteral("--lock-wait"), QStringLiteral("30")}, waiting);
        ASSERT_TRUE(waiting.waitForStarted());
        QThread::msleep(1000);
        EXPECT_EQ(waiting.state(), QProcess::Running);
        compaction.solta();
        ASSERT_TRUE(waiting.waitForFinished(60000));
        const Resultado r = finished(waiting);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
    }
    EXPECT_EQ(archives(folder).size(), 1);
}

// Runs killed at each step leave a half-written archive each; the next run removes them, so
// that they never pile up beside the archives kept, and keeps as many archives as it should.
TEST_F(Scheduled, TheNextRunRemovesWhatKilledRunsLeft)
{
    const QString folder = path(QStringLiteral("copias"));
    makeOlderArchives(folder, kOlder);
    writeFile(folder + QStringLiteral("/notas.txt.parcial-Ab12Cd"), "do usuário");
    const QStringList arguments{QStringLiteral("--folder"), folder, QStringLiteral("--keep"), QStringLiteral("3")};
    for (const char *step : {"temporario", "bloco", "completo"}) {
        SCOPED_TRACE(step);
        const Resultado killed = run(arguments, {}, QString::fromLatin1(step));
        EXPECT_TRUE(killed.killed);
        EXPECT_EQ(archives(folder), kOlder);
        EXPECT_EQ(filesOf(folder).size(), kOlder.size() + 2);   // the killed run's file and the user's
    }
    const Resultado r = run(arguments);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QStringList kept = archives(folder);
    ASSERT_EQ(kept.size(), 3);
    EXPECT_EQ(filesOf(folder), QStringList(kept) << QStringLiteral("notas.txt.parcial-Ab12Cd"));
}

// A run still going keeps its half-written archive while another run clears the folder.
TEST_F(Scheduled, ARunStillGoingKeepsItsArchive)
{
    const QString folder = path(QStringLiteral("copias"));
    QProcess going;
    start({QStringLiteral("--folder"), folder}, going, {}, QStringLiteral("bloco:pausa"));
    ASSERT_TRUE(waitUntilStopped(going.processId()));
    const QStringList whileGoing = filesOf(folder);
    ASSERT_EQ(whileGoing.size(), 1);

    QThread::msleep(1100);   // archives are named by the second
    const Resultado other = run({QStringLiteral("--folder"), folder});
    EXPECT_EQ(other.status, 0) << other.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder + QLatin1Char('/') + whileGoing.first()));

    ::kill(pid_t(going.processId()), SIGCONT);
    ASSERT_TRUE(going.waitForFinished(60000));
    const Resultado r = finished(going);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(archives(folder).size(), 2);
    EXPECT_EQ(filesOf(folder), archives(folder));
}
