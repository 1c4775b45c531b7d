// zeltra-sql: a small SQL shell over the program's own database engine, for tests and support.
//
//   zeltra-sql [--write] [--conf FILE] [--database FILE_OR_FOLDER] [SQL]
//   zeltra-sql --version
//
// Runs the statements of SQL (or, without it, those read from standard input) on the database
// and prints each result as lines of tab-separated values under a line of column names. The
// database is the one the program uses, found as the scheduled backup finds it (the folder of
// "[Dados] Banco" of the configuration file, or the user's own database folder), or the one
// given; its password is the installation's (SenhaBanco). Nothing is written unless --write is
// given; a file of the program's earlier versions is then brought over to the current encryption
// scheme first, as the program does. In a value, a tab, a line break or any other control
// character is written as an escape (\t, \n, \r, \\, \xHH), so that each row stays one line; a
// NULL is empty, a blob is X'hex'. Exit status 0 on success, 1 with the message on standard
// error on failure, 2 for a wrong command line.
#include "ArquivoBanco.h"
#include "Compactacao.h"
#include "IniFile.h"
#include "InstallationSettings.h"
#include "UserFolders.h"
#include "Versao.h"
#include "db/Connection.h"
#include "db/DatabaseError.h"
#include "db/Motor.h"
#include "db/Statement.h"
#include "db/sqlite/SqliteEngine.h"
#include "text/Controls.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <sqlite3.h>

#include <cstdio>
#include <optional>

using namespace zeltra;

namespace {

constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kUsage = 2;

const char *const kUsageText = "uso:\n"
                               "  zeltra-sql [--write] [--conf ARQUIVO] [--database ARQUIVO_OU_PASTA] [SQL]\n"
                               "  zeltra-sql --version\n";

void print(FILE *stream, const QString &text)
{
    std::fputs(qUtf8Printable(text), stream);
}

int failure(const QString &message)
{
    print(stderr, QStringLiteral("zeltra-sql: %1\n").arg(message));
    return kFailure;
}

int usage(const QString &message)
{
    print(stderr, QStringLiteral("zeltra-sql: %1\n").arg(message));
    std::fputs(kUsageText, stderr);
    return kUsage;
}

struct Options {
    bool write = false;
    QString conf;
    QString database;
    QString sql;
    bool sqlGiven = false;
};

std::optional<Options> parse(const QStringList &words, QString *error)
{
    Options options;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString &word = words[i];
        if (word == QLatin1String("--write")) {
            options.write = true;
        } else if ((word == QLatin1String("--conf") || word == QLatin1String("--database")) && i + 1 < words.size()) {
            (word == QLatin1String("--conf") ? options.conf : options.database) = words[++i];
        } else if (word.startsWith(QLatin1String("--"))) {
            *error = QStringLiteral("opção inválida: %1").arg(word);
            return std::nullopt;
        } else if (options.sqlGiven) {
            *error = QStringLiteral("informe o SQL num só argumento, entre aspas");
            return std::nullopt;
        } else {
            options.sql = word;
            options.sqlGiven = true;
        }
    }
    return options;
}

// The database file: the one given (a file, or a folder holding it), else the program's.
QString databaseFile(const Options &options)
{
    QString place = options.database;
    if (place.isEmpty()) {
        place = IniFile(options.conf.isEmpty() ? userfolders::configFile() : options.conf)
                    .readString(QStringLiteral("Dados"), QStringLiteral("Banco"));
        if (place.trimmed().isEmpty())
            place = userfolders::databaseFolder();
    }
    return QFileInfo(place).isDir() ? data::arquivoBanco(place) : place;
}

// A value as one field of a line.
QString field(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        return QString();
    case SQLITE_BLOB: {
        const QByteArray blob(static_cast<const char *>(sqlite3_column_blob(statement, column)),
                              sqlite3_column_bytes(statement, column));
        return QStringLiteral("X'%1'").arg(QString::fromLatin1(blob.toHex().toUpper()));
    }
    default:
        break;
    }
    const QString valor = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                                            sqlite3_column_bytes(statement, column));
    return text::escapedControls(valor, text::Backslash::Doubled);
}

// Runs every statement of the text in order, printing the rows of those that return some.
void run(db::Connection &connection, const QString &sql)
{
    sqlite3 *db = connection.handle();
    const QByteArray utf8 = sql.toUtf8();
    const char *next = utf8.constData();
    const char *const end = next + utf8.size();
    while (next < end) {
        sqlite3_stmt *statement = nullptr;
        const char *tail = nullptr;
        int rc = sqlite3_prepare_v2(db, next, static_cast<int>(end - next), &statement, &tail);
        if (rc != SQLITE_OK)
            db::raiseEngineError(db, rc);
        next = tail;
        if (!statement)   // blanks or a comment
            continue;
        const int columns = sqlite3_column_count(statement);
        QStringList line;
        for (int c = 0; c < columns; ++c)
            line << QString::fromUtf8(sqlite3_column_name(statement, c));
        if (columns > 0)
            print(stdout, line.join(QLatin1Char('\t')) + QLatin1Char('\n'));
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            line.clear();
            for (int c = 0; c < columns; ++c)
                line << field(statement, c);
            print(stdout, line.join(QLatin1Char('\t')) + QLatin1Char('\n'));
        }
        sqlite3_finalize(statement);
        if (rc != SQLITE_DONE)
            db::raiseEngineError(db, rc);
    }
}

int runShell(const Options &options)
{
    const QString database = databaseFile(options);
    const QString password = InstallationSettings::load().databasePassword;
    if (!QFileInfo(database).isFile())
        return failure(QStringLiteral("banco de dados não encontrado: %1").arg(database));
    db::Connection connection;
    connection.setParameters({database, password});
    connection.open();
    if (options.write && connection.esquema() == db::Esquema::SqlCipher3) {
        connection.close();
        QString error;
        if (!data::ConverteBanco(QFileInfo(database).absolutePath(), password, &error))
            return failure(QStringLiteral("o banco de dados não foi convertido para o formato atual: %1").arg(error));
        print(stderr, QStringLiteral("zeltra-sql: banco de dados convertido para o formato atual; o original ficou em %1\n")
                          .arg(QFileInfo(database).dir().filePath(QLatin1String(data::kReservaAntiga))));
        connection.open();
    }
    if (!options.write)
        connection.execute(QStringLiteral("PRAGMA query_only = ON"));
    QString sql = options.sql;
    if (!options.sqlGiven)
        sql = QTextStream(stdin).readAll();
    try {
        run(connection, sql);
    } catch (const db::DatabaseError &e) {
        if (!options.write && (e.code() & 0xff) == SQLITE_READONLY)
            return failure(e.message() + QStringLiteral(" Para alterar os dados, use --write."));
        throw;
    }
    return kSuccess;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList words = QCoreApplication::arguments().mid(1);
    if (words == QStringList{QStringLiteral("--version")}) {
        print(stdout, QStringLiteral("zeltra-sql %1 (%2)\n").arg(QLatin1String(kVersaoPrograma), db::versaoMotor()));
        return kSuccess;
    }
    QString error;
    const std::optional<Options> options = parse(words, &error);
    if (!options)
        return usage(error);
    try {
        return runShell(*options);
    } catch (const std::exception &e) {
        return failure(QString::fromUtf8(e.what()));
    }
}
