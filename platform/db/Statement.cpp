#include "db/Statement.h"

#include "Formats.h"
#include "Money.h"
#include "db/DatabaseError.h"

#include <sqlite3.h>

namespace zeltra::db {

QString paramKey(const QString &name)
{
    QString n = name;
    if (n.startsWith(QLatin1Char(':')) || n.startsWith(QLatin1Char('@')) || n.startsWith(QLatin1Char('$')))
        n.remove(0, 1);
    return n.toLower();
}

QString quotedName(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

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

Statement::Statement(sqlite3 *db, const QString &sql) : db_(db)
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

Statement::~Statement()
{
    sqlite3_finalize(stmt_);
}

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

void Statement::bind(const Params &params)
{
    const int count = sqlite3_bind_parameter_count(stmt_);
    for (int i = 1; i <= count; ++i) {
        const char *raw = sqlite3_bind_parameter_name(stmt_, i);
        if (!raw)
            throw DatabaseError(QStringLiteral("O comando SQL usa parâmetros sem nome."));
        const QString name = QString::fromUtf8(raw);
        const auto it = params.constFind(paramKey(name));
        if (it == params.constEnd())
            throw DatabaseError(QStringLiteral("O parâmetro %1 não recebeu valor.").arg(name));
        bindValue(stmt_, i, it.value());
    }
}

void Statement::bindAt(int position, const QVariant &value)
{
    bindValue(stmt_, position, value);
}

bool Statement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    raiseEngineError(db_, rc);
}

void Statement::reset()
{
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(stmt_);
}

QString Statement::columnName(int i) const
{
    return QString::fromUtf8(sqlite3_column_name(stmt_, i));
}

QString Statement::columnDeclaredType(int i) const
{
    return QString::fromUtf8(sqlite3_column_decltype(stmt_, i));
}

QString Statement::columnTable(int i) const
{
    return QString::fromUtf8(sqlite3_column_table_name(stmt_, i));
}

QString Statement::columnOrigin(int i) const
{
    return QString::fromUtf8(sqlite3_column_origin_name(stmt_, i));
}

QVariant Statement::column(int i) const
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

} // namespace zeltra::db
