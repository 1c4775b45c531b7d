// zeltra-bkp: backs up files into a backup archive, restores one into a folder, or lists
// its records, through the same component the program uses.
//
//   zeltra-bkp backup [--title T] [--level none|fastest|default|max] [--volume-size BYTES]
//                     [--file-list] ARCHIVE FILE_OR_MASK...
//   zeltra-bkp restore [--mode all|no-overwrite|newer|existing|existing-newer] [--full-path]
//                      ARCHIVE TARGET_FOLDER
//   zeltra-bkp list ARCHIVE
//   zeltra-bkp convert CLASSIC.mdb NEW.mdb
//   zeltra-bkp scheduled [--conf FILE] [--folder FOLDER] [--keep N] [--lock-wait SECONDS]
//   zeltra-bkp --version
//
// Nothing is asked: further volumes are written beside the first one, and a restore looks
// for them there (a missing one is a failure). A backup stores a database that another
// program is writing as it stood between two commits, and replaces an archive already there
// only once the new one is complete. A restore writes only inside its target folder, never
// through a link, and never over a file that a running program has open. Exit status 0 on
// success, 1 on failure (with the component's message on standard error), 2 on a wrong
// command line. A restored database of the program's earlier versions is brought over to the
// current encryption scheme at once, as the program does (the old file kept beside it).
//
// "convert" brings the classic program's Access (Jet) database over into a new database file of
// this program, protected by the installation's password; the Access file is only read. A
// restored "Dados.mdb" that is an Access file is converted the same way, the classic file kept
// beside it as "Dados-classico.mdb".
//
// "scheduled" is what a timer runs: it backs up the user's database into a new dated archive
// and keeps the last N of them (see Agendado.h), saying in one line what it did.
#include "Agendado.h"
#include "ArchiveFormat.h"
#include "ArchiveListing.h"
#include "ArquivoBanco.h"
#include "Compactacao.h"
#include "ConversaoClassica.h"
#include "FileNames.h"
#include "FileReplace.h"
#include "InstallationSettings.h"
#include "TemporaryFile.h"
#include "TravaArquivo.h"
#include "UltimoBackup.h"
#include "Versao.h"
#include "backup.h"
#include "db/Connection.h"
#include "db/Motor.h"
#include "jet/ArquivoJet.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <optional>
#include <utility>

using namespace zeltra::backup;

namespace {

constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kUsage = 2;

const char *const kUsageText =
    "uso:\n"
    "  zeltra-bkp backup [--title T] [--level none|fastest|default|max] [--volume-size BYTES]\n"
    "                    [--file-list] ARQUIVO ARQUIVO_OU_MASCARA...\n"
    "  zeltra-bkp restore [--mode all|no-overwrite|newer|existing|existing-newer] [--full-path]\n"
    "                     ARQUIVO PASTA_DESTINO\n"
    "  zeltra-bkp list ARQUIVO\n"
    "  zeltra-bkp convert CLASSICO.mdb NOVO.mdb\n"
    "  zeltra-bkp scheduled [--conf ARQUIVO] [--folder PASTA] [--keep N] [--lock-wait SEGUNDOS]\n"
    "  zeltra-bkp --version\n";

void print(FILE *stream, const QString &text)
{
    std::fputs(qUtf8Printable(text + QLatin1Char('\n')), stream);
}

int failure(const QString &message)
{
    print(stderr, message);
    return kFailure;
}

int usage(const QString &message)
{
    print(stderr, QStringLiteral("zeltra-bkp: ") + message);
    std::fputs(kUsageText, stderr);
    return kUsage;
}

// A command's words: its options (anywhere, "--name value" or "--name=value") and the rest.
struct CommandLine {
    QMap<QString, QString> values;
    QSet<QString> flags;
    QStringList positional;
};

std::optional<CommandLine> parseCommandLine(const QStringList &words, const QStringList &valued,
                                            const QStringList &switches, QString *error)
{
    CommandLine line;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString &word = words[i];
        if (!word.startsWith(QLatin1String("--"))) {
            line.positional.append(word);
            continue;
        }
        const qsizetype equals = word.indexOf(QLatin1Char('='));
        const QString name = word.mid(2, equals < 0 ? -1 : equals - 2);
        if (switches.contains(name) && equals < 0) {
            line.flags.insert(name);
        } else if (valued.contains(name) && (equals >= 0 || i + 1 < words.size())) {
            line.values[name] = equals >= 0 ? word.mid(equals + 1) : words[++i];
        } else {
            *error = QStringLiteral("opção inválida: %1").arg(word);
            return std::nullopt;
        }
    }
    return line;
}

template <typename T>
std::optional<T> choice(const QString &word, const QList<std::pair<const char *, T>> &table)
{
    for (const auto &[name, value] : table) {
        if (word == QLatin1String(name))
            return value;
    }
    return std::nullopt;
}

// The component's messages go to standard error; a failing operation ends with status 1.
void reportErrorsOnStandardError(TBackupFile &component)
{
    component.OnError = [](TBackupFile &, int, const QString &message) { print(stderr, message); };
}

// A run stops itself at the step of writing named in ZELTRA_BKP_PARADA ("temporario", "bloco"
// or "completo"), as "kill -9" would stop it there, so that tests see what a killed run leaves
// and that the next run clears it; with ":pausa" it only pauses (SIGSTOP) the first time, and
// stands for a run still going.
void stopAtTheStepAsked(TBackupFile &component)
{
    const QString asked = qEnvironmentVariable("ZELTRA_BKP_PARADA");
    const auto step = choice<TWriteStep>(asked.section(QLatin1Char(':'), 0, 0),
                                         {{"temporario", TWriteStep::TemporaryMade},
                                          {"bloco", TWriteStep::ChunkWritten},
                                          {"completo", TWriteStep::Complete}});
    if (!step)
        return;
    const int signal = asked.section(QLatin1Char(':'), 1) == QLatin1String("pausa") ? SIGSTOP : SIGKILL;
    component.OnWriteStep = [step = *step, signal, stopped = false](TBackupFile &, TWriteStep reached) mutable {
        if (reached == step && !stopped) {
            stopped = true;
            ::raise(signal);
        }
    };
}

int runBackup(const QStringList &words)
{
    QString error;
    const auto line = parseCommandLine(words, {QStringLiteral("title"), QStringLiteral("level"),
                                               QStringLiteral("volume-size")},
                                       {QStringLiteral("file-list")}, &error);
    if (!line)
        return usage(error);
    if (line->positional.size() < 2)
        return usage(QStringLiteral("informe o arquivo de backup e os arquivos a copiar"));
    const auto level = choice<TCompressionLevel>(line->values.value(QStringLiteral("level"), QStringLiteral("max")),
                                                 {{"none", clNone}, {"fastest", clFastest},
                                                  {"default", clDefault}, {"max", clMax}});
    bool sizeOk = false;
    const int volumeSize = line->values.value(QStringLiteral("volume-size"), QStringLiteral("0")).toInt(&sizeOk);
    if (!level)
        return usage(QStringLiteral("nível de compressão inválido"));
    if (!sizeOk || volumeSize < 0)
        return usage(QStringLiteral("tamanho de volume inválido"));

    TBackupFile component;
    component.BackupTitle = line->values.value(QStringLiteral("title"));
    component.CompressionLevel = *level;
    component.MaxSize = volumeSize;
    component.SaveFileID = line->flags.contains(QStringLiteral("file-list"));
    reportErrorsOnStandardError(component);
    stopAtTheStepAsked(component);

    const QString archive = line->positional.first();
    const QStringList entries = line->positional.mid(1);
    // A cron job must not report success for an entry that reached nothing.
    for (const QString &entry : entries) {
        if (component.ExpandFileList({entry}, archive).isEmpty())
            return failure(QStringLiteral("Nenhum arquivo encontrado: %1").arg(entry));
    }
    if (!component.Backup(entries, archive))
        return kFailure;
    print(stdout, QStringLiteral("%1 arquivo(s) copiado(s) para %2 (compressão de %3%)")
                      .arg(component.FilesProcessed())
                      .arg(archive)
                      .arg(component.CompressionRate()));
    return kSuccess;
}

// The database in the folder, when it opens with the installation's password in the scheme of
// the program's earlier versions, brought over to the current one. Anything else is left as it is.
// What a conversion of a classic file did, in lines for the terminal.
void printConversion(const zeltra::data::RelatorioConversao &report)
{
    for (const auto &table : report.tabelas) {
        QString line = QStringLiteral("%1: %2 linha(s)").arg(table.nome).arg(table.linhas);
        for (auto it = table.somas.cbegin(); it != table.somas.cend(); ++it)
            line += QStringLiteral(", soma de %1 %2").arg(it.key(), it.value().toPlainString());
        print(stdout, line);
    }
    for (const QString &orphan : report.orfaos)
        print(stdout, QStringLiteral("Órfão: ") + orphan);
    for (const QString &changed : report.textosAlterados)
        print(stdout, QStringLiteral("Texto alterado: ") + changed);
    if (report.senhaDifere)
        print(stdout, QStringLiteral("Aviso: ") + QString::fromUtf8(zeltra::data::kAvisoSenhaDiferente));
    for (const QString &notice : report.avisos)
        print(stdout, QStringLiteral("Aviso: ") + notice);
}

int runConvert(const QStringList &words)
{
    if (words.size() != 2 || words[0].startsWith(QLatin1String("--")) || words[1].startsWith(QLatin1String("--")))
        return usage(QStringLiteral("informe o banco de dados clássico e o novo arquivo"));
    if (!QFileInfo(words[0]).isFile())
        return failure(QStringLiteral("Arquivo não encontrado: %1").arg(words[0]));
    if (QFileInfo(words[0]).canonicalFilePath() == QFileInfo(words[1]).canonicalFilePath())
        return failure(QStringLiteral("O novo arquivo precisa de outro nome: o banco de dados clássico não é alterado."));
    const QString password = zeltra::InstallationSettings::load().databasePassword;
    try {
        const auto report = zeltra::data::converteClassico(words[0], words[1], password);
        printConversion(report);
        print(stdout, QStringLiteral("Banco de dados %1 convertido em %2").arg(words[0], words[1]));
        return kSuccess;
    } catch (const zeltra::jet::ErroJet &e) {
        return failure(e.mensagem());
    } catch (const std::exception &e) {
        return failure(QString::fromUtf8(e.what()));
    }
}

int bringOverOldDatabase(const QString &folder)
{
    const QString database = zeltra::data::arquivoBanco(folder);
    const QString password = zeltra::InstallationSettings::load().databasePassword;
    if (!QFileInfo(database).isFile() || password.isEmpty())
        return kSuccess;
    if (zeltra::jet::ehArquivoJet(database)) {
        try {
            printConversion(zeltra::data::converteNaPasta(folder, password));
        } catch (const std::exception &e) {
            return failure(QStringLiteral("O banco de dados clássico %1 não foi convertido: %2").arg(database, QString::fromUtf8(e.what())));
        }
        print(stdout, QStringLiteral("Banco de dados clássico convertido; o original ficou em %1")
                          .arg(QDir(folder).filePath(QLatin1String(zeltra::data::kArquivoClassico))));
        return kSuccess;
    }
    try {
        zeltra::db::Connection connection;
        connection.setParameters({database, password, false});
        connection.open();
        if (connection.esquema() != zeltra::db::Esquema::SqlCipher3)
            return kSuccess;
    } catch (const std::exception &) {   // another installation's, or no database at all
        return kSuccess;
    }
    QString error;
    if (!zeltra::data::ConverteBanco(folder, password, &error))
        return failure(QStringLiteral("O banco de dados %1 não foi convertido para o formato atual: %2").arg(database, error));
    print(stdout, QStringLiteral("Banco de dados %1 convertido para o formato atual; o original ficou em %2")
                      .arg(database, QDir(folder).filePath(QLatin1String(zeltra::data::kReservaAntiga))));
    return kSuccess;
}

int runRestore(const QStringList &words)
{
    QString error;
    const auto line = parseCommandLine(words, {QStringLiteral("mode")}, {QStringLiteral("full-path")}, &error);
    if (!line)
        return usage(error);
    if (line->positional.size() != 2)
        return usage(QStringLiteral("informe o arquivo de backup e a pasta de destino"));
    const auto mode = choice<TRestoreMode>(line->values.value(QStringLiteral("mode"), QStringLiteral("all")),
                                           {{"all", rmAll}, {"no-overwrite", rmNoOverwrite}, {"newer", rmNewer},
                                            {"existing", rmExisting}, {"existing-newer", rmExistingNewer}});
    if (!mode)
        return usage(QStringLiteral("modo de restauração inválido"));
    if (line->positional[1].trimmed().isEmpty())   // an unset variable in a script, say
        return usage(QStringLiteral("informe a pasta de destino"));
    const QString archive = line->positional[0];
    if (!QFileInfo(archive).isFile())
        return failure(QStringLiteral("Arquivo não encontrado: %1").arg(archive));

    TBackupFile component;
    component.RestoreMode = *mode;
    component.RestoreFullPath = line->flags.contains(QStringLiteral("full-path"));
    component.OnNeedDisk = [&archive](TBackupFile &, quint16 disk, bool &goOn) {
        const QString volume = volumeFileName(archive, disk);
        goOn = QFileInfo::exists(volume);
        if (!goOn)
            print(stderr, QStringLiteral("Volume %1 do backup não encontrado: %2").arg(disk).arg(volume));
    };
    reportErrorsOnStandardError(component);
    stopAtTheStepAsked(component);
    if (!component.Restaurar(archive, line->positional[1]))
        return kFailure;
    print(stdout, QStringLiteral("%1 arquivo(s) restaurado(s) em %2")
                      .arg(component.FilesProcessed())
                      .arg(QDir::toNativeSeparators(line->positional[1])));
    return bringOverOldDatabase(line->positional[1]);
}

QString stampText(qint32 stamp)
{
    const auto time = dateTimeOfDosStamp(stamp);
    return time ? time->toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString::number(stamp);
}

QString volumesText(const ArchiveRecord &record)
{
    if (record.firstVolume == record.lastVolume)
        return QString::number(record.firstVolume);
    return QStringLiteral("%1-%2").arg(record.firstVolume).arg(record.lastVolume);
}

int runList(const QStringList &words)
{
    if (words.size() != 1 || words[0].startsWith(QLatin1String("--")))
        return usage(QStringLiteral("informe o arquivo de backup"));
    if (!QFileInfo(words[0]).isFile())
        return failure(QStringLiteral("Arquivo não encontrado: %1").arg(words[0]));
    const ArchiveListing listing = listArchive(words[0]);
    print(stdout, QStringLiteral("%1\t%2\t%3\t%4\t%5")
                      .arg(QStringLiteral("Nome"), QStringLiteral("Data"), QStringLiteral("Gravado"),
                           QStringLiteral("Original"), QStringLiteral("Volume")));
    for (const ArchiveRecord &record : listing.records) {
        print(stdout, QStringLiteral("%1\t%2\t%3\t%4\t%5")
                          .arg(printableName(record.name), stampText(record.stamp), QString::number(record.storedSize),
                               QString::number(record.originalSize), volumesText(record)));
    }
    print(stdout, QStringLiteral("%1 arquivo(s), %2 bytes").arg(listing.filesTotal).arg(listing.sizeTotal));
    return kSuccess;
}

// Holds the database as a program that uses it does, so that neither a compaction nor a
// restore replaces it while it is read; waits for one that is running.
bool travaParaLeitura(zeltra::TravaArquivo &trava, const QString &banco, std::chrono::milliseconds espera)
{
    QElapsedTimer esperou;
    esperou.start();
    while (!trava.trava(banco, zeltra::TravaArquivo::Modo::Compartilhada)) {
        if (esperou.elapsed() >= espera.count())
            return false;
        QThread::msleep(200);
    }
    return true;
}

// The old scheduled archives beyond the count kept; the number removed.
int apagaExcedentes(const QString &pasta, int manter)
{
    int apagados = 0;
    for (const QString &nome : agendado::excedentes(QDir(pasta), manter)) {
        if (QFile::remove(QDir(pasta).filePath(nome)))
            ++apagados;
    }
    return apagados;
}

// The database into a new archive of the plan's folder, held against a compaction or a restore
// meanwhile; the compression rate, or nullopt with the reason.
std::optional<int> storeDatabase(const agendado::Plano &plano, const QString &archive, std::chrono::milliseconds wait,
                                 QString *error)
{
    zeltra::TravaArquivo trava;
    if (!travaParaLeitura(trava, plano.banco, wait)) {
        *error = QStringLiteral("o banco de dados %1 está sendo compactado ou restaurado").arg(plano.banco);
        return std::nullopt;
    }
    TBackupFile component;
    component.CompressionLevel = clMax;
    component.setLockWait(wait);
    component.OnError = [error](TBackupFile &, int, const QString &message) { *error = message; };
    stopAtTheStepAsked(component);
    if (!component.Backup({plano.banco}, archive))
        return std::nullopt;
    return component.CompressionRate();
}

int runScheduled(const QStringList &words)
{
    QString error;
    const auto line = parseCommandLine(words, {QStringLiteral("conf"), QStringLiteral("folder"), QStringLiteral("keep"),
                                               QStringLiteral("lock-wait")},
                                       {}, &error);
    if (!line)
        return usage(error);
    if (!line->positional.isEmpty())
        return usage(QStringLiteral("argumento inesperado: %1").arg(line->positional.first()));
    bool waitOk = false;
    const int waitSeconds = line->values.value(QStringLiteral("lock-wait"), QStringLiteral("60")).toInt(&waitOk);
    if (!waitOk || waitSeconds < 0)
        return usage(QStringLiteral("tempo de espera inválido"));

    const auto plano = agendado::planeja({line->values.value(QStringLiteral("conf")), line->values.value(QStringLiteral("folder")),
                                          line->values.value(QStringLiteral("keep"))},
                                         &error);
    if (!plano)
        return failure(QStringLiteral("Backup não feito: %1").arg(error));
    if (!zeltra::makeOwnFolder(plano->pasta))
        return failure(QStringLiteral("Backup não feito: não foi possível criar a pasta %1").arg(plano->pasta));
    // Archives that killed runs left half written would fill the disk, never counted among those kept.
    removeLeftTemporaries(plano->pasta, agendado::ehArquivoAgendado);
    const QDateTime started = QDateTime::currentDateTime();
    const QString archive = QDir(plano->pasta).filePath(agendado::nomeDoArquivo(started));
    const std::optional<int> compression = storeDatabase(*plano, archive, std::chrono::seconds(waitSeconds), &error);
    if (!compression)
        return failure(QStringLiteral("Backup não feito: %1").arg(error));
    // The program shows when its database was last backed up.
    if (!zeltra::data::registraBackup(QFileInfo(plano->banco).absolutePath(), started))
        print(stderr, QStringLiteral("Aviso: não foi possível registrar a data do backup na pasta de %1").arg(plano->banco));

    const int removed = apagaExcedentes(plano->pasta, plano->manter);
    print(stdout, QStringLiteral("Backup de %1 gravado em %2 (compressão de %3%); %4 backup(s) antigo(s) apagado(s), "
                                 "mantidos os %5 mais recentes")
                      .arg(plano->banco, archive)
                      .arg(*compression)
                      .arg(removed)
                      .arg(plano->manter));
    return kSuccess;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty())
        return usage(QStringLiteral("informe o comando"));
    const QString command = arguments.first();
    if (command == QLatin1String("--version")) {
        print(stdout, QStringLiteral("zeltra-bkp %1 (%2)").arg(QLatin1String(zeltra::kVersaoPrograma), zeltra::db::versaoMotor()));
        return kSuccess;
    }
    const QStringList words = arguments.mid(1);
    try {
        if (command == QLatin1String("backup"))
            return runBackup(words);
        if (command == QLatin1String("restore"))
            return runRestore(words);
        if (command == QLatin1String("list"))
            return runList(words);
        if (command == QLatin1String("convert"))
            return runConvert(words);
        if (command == QLatin1String("scheduled"))
            return runScheduled(words);
    } catch (const BackupError &e) {
        return failure(e.message());
    }
    return usage(QStringLiteral("comando desconhecido: %1").arg(command));
}
