#include "db/sqlite/SqliteEngine.h"

#include "Formats.h"
#include "Money.h"
#include "db/DatabaseError.h"
#include "db/Statement.h"
#include "db/sqlite/Cifra.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace zeltra::db {
namespace {

// Opens the file and keys it under the scheme; the first read checks the key.
int openKeyed(const QByteArray &path, const QString &password, Esquema esquema, sqlite3 **db)
{
    int rc = sqlite3_open_v2(path.constData(), db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    sqlite3_extended_result_codes(*db, 1);
    // A backup reads the file under SQLite's read lock: a save waits for it to end (it takes
    // moments) instead of failing at once.
    sqlite3_busy_timeout(*db, 30000);
    rc = aplicaChave(*db, password, esquema);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(*db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    return rc;
}

// Raises the handle's error after closing it.
[[noreturn]] void closeAndRaise(sqlite3 *db, int code)
{
    try {
        raiseEngineError(db, code);
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
}

// Binds a value in its stored form (qint64, double, QString, QByteArray, null; bool as 0/1,
// dates as ISO text, money as its units).
void bindValue(sqlite3_stmt *stmt, int position, const QVariant &value)
{
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(stmt, position);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(stmt, position, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
            rc = sqlite3_bind_int64(stmt, position, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt, position, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = value.toByteArray();
            rc = sqlite3_bind_blob64(stmt, position, b.constData(), static_cast<sqlite3_uint64>(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            QString text;
            if (value.typeId() == QMetaType::QDate)
                text = formats::toIsoDate(value.toDate());
            else if (value.typeId() == QMetaType::QDateTime)
                text = formats::toIsoDateTime(value.toDateTime());
            else if (value.typeId() == qMetaTypeId<Money>()) {
                rc = sqlite3_bind_int64(stmt, position, value.value<Money>().units());
                break;
            } else
                text = value.toString();
            const QByteArray utf8 = text.toUtf8();
            rc = sqlite3_bind_text64(stmt, position, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        raiseEngineError(sqlite3_db_handle(stmt), rc);
}

class SqliteStatement : public EngineStatement {
public:
    SqliteStatement(sqlite3 *db, const QString &sql) : db_(db)
    {
        const QByteArray utf8 = sql.toUtf8();
        const char *tail = nullptr;
        const int rc = sqlite3_prepare_v2(db_, utf8.constData(), static_cast<int>(utf8.size()), &stmt_, &tail);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(stmt_);
            stmt_ = nullptr;
            raiseEngineError(db_, rc);
        }
        if (!stmt_)
            throw DatabaseError(QStringLiteral("O comando SQL está vazio."));
    }
    ~SqliteStatement() override { sqlite3_finalize(stmt_); }
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    int parameterCount() const override { return sqlite3_bind_parameter_count(stmt_); }
    QString parameterName(int position) const override
    {
        return QString::fromUtf8(sqlite3_bind_parameter_name(stmt_, position));
    }
    void bind(int position, const QVariant &value) override { bindValue(stmt_, position, value); }

    bool step() override
    {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        raiseEngineError(db_, rc);
    }
    void reset() override
    {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }

    int columnCount() const override { return sqlite3_column_count(stmt_); }
    QString columnName(int i) const override { return QString::fromUtf8(sqlite3_column_name(stmt_, i)); }
    QString columnDeclaredType(int i) const override { return QString::fromUtf8(sqlite3_column_decltype(stmt_, i)); }
    QString columnTable(int i) const override { return QString::fromUtf8(sqlite3_column_table_name(stmt_, i)); }
    QString columnOrigin(int i) const override { return QString::fromUtf8(sqlite3_column_origin_name(stmt_, i)); }
    QVariant column(int i) const override
    {
        switch (sqlite3_column_type(stmt_, i)) {
        case SQLITE_INTEGER:
            return QVariant(static_cast<qint64>(sqlite3_column_int64(stmt_, i)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(stmt_, i));
        case SQLITE_TEXT: {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt_, i));
            return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt_, i)));
        }
        case SQLITE_BLOB: {
            const auto *data = static_cast<const char *>(sqlite3_column_blob(stmt_, i));
            return QVariant(QByteArray(data, sqlite3_column_bytes(stmt_, i)));
        }
        default:
            return QVariant();
        }
    }

private:
    sqlite3 *db_;
    sqlite3_stmt *stmt_ = nullptr;
};

} // namespace

void raiseEngineError(sqlite3 *db, int code, const QString &context)
{
    const int extended = db ? sqlite3_extended_errcode(db) : code;
    const QString engine = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
    QString what;
    auto detail = [&engine]() {
        const qsizetype colon = engine.indexOf(QLatin1String(": "));
        return colon < 0 ? QString() : engine.mid(colon + 2);
    };
    switch (extended) {
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_UNIQUE:
        what = QStringLiteral("Já existe um registro com esta chave (%1).").arg(detail());
        break;
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        what = QStringLiteral("A operação foi recusada pelo banco de dados: o registro está relacionado a "
                              "outro (integridade referencial).");
        break;
    case SQLITE_CONSTRAINT_NOTNULL:
        what = QStringLiteral("O campo %1 deve ser preenchido.").arg(detail());
        break;
    case SQLITE_CONSTRAINT_CHECK:
        what = QStringLiteral("Um valor não é aceito pela tabela %1.").arg(detail());
        break;
    case SQLITE_NOTADB:
        what = QStringLiteral("O banco de dados não pôde ser aberto: a senha não confere ou o arquivo "
                              "não é um banco de dados válido.");
        break;
    case SQLITE_CANTOPEN:
        what = QStringLiteral("O arquivo do banco de dados não pôde ser aberto.");
        break;
    case SQLITE_FULL:
        what = QStringLiteral("Não há espaço em disco para gravar o banco de dados.");
        break;
    case SQLITE_READONLY:
        what = QStringLiteral("O banco de dados está somente para leitura.");
        break;
    case SQLITE_CORRUPT:
        what = QStringLiteral("O arquivo do banco de dados está danificado.");
        break;
    default:
        what = QStringLiteral("Erro no banco de dados: %1").arg(engine);
        break;
    }
    if (!context.isEmpty())
        what += QLatin1Char(' ') + context;
    throw DatabaseError(what, extended);
}

std::unique_ptr<SqliteEngine> SqliteEngine::open(const QString &file, const QString &password)
{
    sqlite3 *db = nullptr;
    const QByteArray path = file.toUtf8();
    Esquema esquema = Esquema::SqlCipher4;
    int rc = openKeyed(path, password, esquema, &db);
    // A file of the program's earlier versions, in their scheme: it opens, and the caller
    // brings it over.
    if (rc == SQLITE_NOTADB) {
        sqlite3 *antigo = nullptr;
        if (openKeyed(path, password, Esquema::SqlCipher3, &antigo) == SQLITE_OK) {
            std::swap(db, antigo);
            esquema = Esquema::SqlCipher3;
            rc = SQLITE_OK;
        }
        sqlite3_close(antigo);
    }
    if (rc != SQLITE_OK)
        closeAndRaise(db, rc);
    rc = sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        closeAndRaise(db, rc);
    registerCollations(db);
    return std::unique_ptr<SqliteEngine>(new SqliteEngine(db, esquema));
}

void SqliteEngine::createFile(const QString &path, const QString &password)
{
    if (QFileInfo::exists(path))
        throw DatabaseError(QStringLiteral("O arquivo \"%1\" já existe.").arg(path));
    sqlite3 *db = nullptr;
    const QByteArray file = path.toUtf8();
    int rc = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK)
        rc = aplicaChave(db, password, Esquema::SqlCipher4);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA user_version = 1", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        closeAndRaise(db, rc);
    sqlite3_close(db);
}

SqliteEngine::~SqliteEngine()
{
    if (!sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
}

std::unique_ptr<EngineStatement> SqliteEngine::prepare(const QString &sql)
{
    return std::make_unique<SqliteStatement>(db_, sql);
}

bool SqliteEngine::inTransaction() const
{
    return !sqlite3_get_autocommit(db_);
}

qint64 SqliteEngine::lastInsertKey()
{
    return sqlite3_last_insert_rowid(db_);
}

int SqliteEngine::changes()
{
    return sqlite3_changes(db_);
}

std::optional<QStringList> SqliteEngine::primaryKey(const QString &table)
{
    SqliteStatement info(db_, QStringLiteral("PRAGMA table_info(%1)").arg(quotedName(table)));
    QList<std::pair<int, QString>> pk;
    bool exists = false;
    while (info.step()) {
        exists = true;
        if (info.column(5).toInt() > 0)
            pk.append({info.column(5).toInt(), info.column(1).toString()});
    }
    if (!exists)
        return std::nullopt;
    std::sort(pk.begin(), pk.end());
    QStringList columns;
    for (const auto &p : pk)
        columns.append(p.second);
    return columns;
}

std::optional<ColumnInfo> SqliteEngine::columnInfo(const QString &table, const QString &column)
{
    const char *declared = nullptr;
    const char *collation = nullptr;
    int notNull = 0, primaryKey = 0, autoIncrement = 0;
    const QByteArray t = table.toUtf8();
    const QByteArray c = column.toUtf8();
    if (sqlite3_table_column_metadata(db_, nullptr, t.constData(), c.constData(), &declared, &collation, &notNull,
                                      &primaryKey, &autoIncrement)
        != SQLITE_OK)
        return std::nullopt;
    return ColumnInfo{notNull != 0, autoIncrement != 0};
}

} // namespace zeltra::db
