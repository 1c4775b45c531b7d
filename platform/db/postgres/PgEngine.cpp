/*
 * Carries the program's statements to a PostgreSQL server through libpq. open() starts a
 * non-blocking connection and turns a refusal into Portuguese text, and serverText() rewrites
 * ":name" placeholders into "$n". Each PgStatement prepares its text on the server under a name
 * from nextStatementName(), binds values as text (bytes in binary), executes on the first step()
 * and reads the columns back as integers, doubles, bytes or text, chosen by each column's type
 * OID. Server failures become DatabaseError through raiseServerError(). The engine caches table
 * names, column names and column details, and keeps the row count of the last command for
 * changes().
 */
#include "db/postgres/PgEngine.h"

#include "Formats.h"
#include "Money.h"
#include "db/Collation.h"
#include "db/DatabaseError.h"

#include <QDate>
#include <QDateTime>

#include <libpq-fe.h>

#include <cerrno>
#include <memory>

#include <poll.h>

namespace zeltra::db {
namespace {

// Type identifiers of the server's built-in types (pg_type.dat).
enum : Oid {
    kBool = 16,
    kBytea = 17,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kText = 25,
    kOid = 26,
    kFloat4 = 700,
    kFloat8 = 701,
    kBpchar = 1042,
    kVarchar = 1043,
    kDate = 1082,
    kTime = 1083,
    kTimestamp = 1114,
    kTimestampTz = 1184,
    kNumeric = 1700,
};

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// Owns a result so that PQclear frees it on every exit, a throw included; a null pointer is held
// without PQclear ever being called on it.
Result wrap(PGresult *result)
{
    return Result(result, &PQclear);
}

// Both plain-command success and row-returning success count; libpq reports a null result as
// PGRES_FATAL_ERROR, so a null reads as failure.
bool succeeded(const PGresult *result)
{
    const ExecStatusType status = PQresultStatus(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// A diagnostic field the server did not send comes back from libpq as null, which gives an empty
// string here.
QString field(const PGresult *result, int diagnostic)
{
    return QString::fromUtf8(PQresultErrorField(result, diagnostic));
}

// The server's error made into a user-facing text, as the file's engine words the same cases.
[[noreturn]] void raiseServerError(pg_conn *conn, const PGresult *result)
{
    // Checked before any SQLSTATE, so a dropped connection gets its own message whatever result
    // came back.
    if (PQstatus(conn) == CONNECTION_BAD)
        throw DatabaseError(QStringLiteral("A conexão com o servidor de banco de dados foi perdida."));
    // With no result there is no SQLSTATE, so state stays empty and the message falls back to the
    // connection's own error text.
    const QString state = result ? field(result, PG_DIAG_SQLSTATE) : QString();
    const QString table = result ? field(result, PG_DIAG_TABLE_NAME) : QString();
    QString what;
    // The standard SQLSTATEs for a unique violation, a foreign key, not-null, a check, a full
    // disk, a read-only transaction, and a serialization failure or deadlock each get their own
    // wording; any other code quotes the server's primary message.
    if (state == QLatin1String("23505"))
        what = QStringLiteral("Já existe um registro com esta chave (%1).").arg(field(result, PG_DIAG_CONSTRAINT_NAME));
    else if (state == QLatin1String("23503"))
        what = QStringLiteral("A operação foi recusada pelo banco de dados: o registro está relacionado a "
                              "outro (integridade referencial).");
    else if (state == QLatin1String("23502"))
        what = QStringLiteral("O campo %1.%2 deve ser preenchido.").arg(table, field(result, PG_DIAG_COLUMN_NAME));
    else if (state == QLatin1String("23514"))
        what = QStringLiteral("Um valor não é aceito pela tabela %1.").arg(table);
    else if (state == QLatin1String("53100"))
        what = QStringLiteral("Não há espaço em disco no servidor para gravar o banco de dados.");
    else if (state == QLatin1String("25006"))
        what = QStringLiteral("O banco de dados está somente para leitura.");
    else if (state == QLatin1String("40001") || state == QLatin1String("40P01"))
        what = QStringLiteral("Outro computador gravou os mesmos dados ao mesmo tempo; tente novamente.");
    else
        what = QStringLiteral("Erro no banco de dados: %1")
                   .arg(result ? field(result, PG_DIAG_MESSAGE_PRIMARY) : QString::fromUtf8(PQerrorMessage(conn)).trimmed());
    // The code -2 marks an error the server classified; -1 marks one without a SQLSTATE, such as a
    // null result.
    throw DatabaseError(what, state.isEmpty() ? -1 : -2);
}

// What failed while connecting, in the user's words. The server's refusals carry their code
// (the connection asks for it); the library's own failures are told by their text, in English.
QString connectionFailure(const QString &message, const ServerAddress &address)
{
    // A case-blind substring test on the library's message; SQLSTATE codes appear in it because
    // open() sets PQERRORS_SQLSTATE before connecting.
    auto has = [&message](const char *text) { return message.contains(QLatin1String(text), Qt::CaseInsensitive); };
    // The tests run in order and the first match wins; a message that matches none falls through
    // to the unreachable-server text at the end.
    if (has("28P01") || has("password authentication failed") || has("no password supplied"))
        return QStringLiteral("O servidor recusou a senha do usuário \"%1\".").arg(address.user);
    if (has("28000"))
        return QStringLiteral("O servidor não aceita o usuário \"%1\" deste computador.").arg(address.user);
    if (has("3D000"))
        return QStringLiteral("O banco de dados \"%1\" não existe no servidor.").arg(address.database);
    if (has("57P03"))
        return QStringLiteral("O servidor de banco de dados está iniciando; tente novamente em instantes.");
    if (has("certificate") || has("SSL") || has("TLS"))
        return QStringLiteral("A conexão segura com o servidor \"%1\" falhou: o certificado do servidor não foi "
                              "aceito ou o servidor não oferece criptografia.")
            .arg(address.host);
    if (has("translate host name") || has("could not resolve"))
        return QStringLiteral("O servidor \"%1\" não foi encontrado na rede.").arg(address.host);
    // The fallback names host and port; host "db" on port 5432 gives "... \"db\" (porta 5432) não
    // respondeu ...".
    return QStringLiteral("O servidor de banco de dados \"%1\" (porta %2) não respondeu: verifique se ele está "
                          "ligado e se a rede permite a conexão.")
        .arg(address.host)
        .arg(address.port);
}

// The text form of a bound value: booleans as 1 or 0, reals with 17 significant digits so a double
// reads back unchanged, dates in ISO form, Money as the integer from units(), and anything else
// through QVariant::toString().
QByteArray serverValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float:
        return QByteArray::number(value.toDouble(), 'g', 17);
    case QMetaType::QDate:
        return formats::toIsoDate(value.toDate()).toUtf8();
    case QMetaType::QDateTime:
        return formats::toIsoDateTime(value.toDateTime()).toUtf8();
    default:
        // Money is a user type whose id is not a constant, so it cannot be a case label and is
        // tested in the default branch.
        if (value.typeId() == qMetaTypeId<Money>())
            return QByteArray::number(value.value<Money>().units());
        return value.toString().toUtf8();
    }
}

// Maps a column's type OID to a declared-type word of the kind FieldKind is read from; numeric
// becomes DOUBLE, and an unknown type gives an empty string.
QString declaredType(Oid type, int modifier)
{
    switch (type) {
    case kBool:
        return QStringLiteral("BOOLEAN");
    case kBytea:
        return QStringLiteral("BLOB");
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
        return QStringLiteral("INTEGER");
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return QStringLiteral("DOUBLE");
    case kBpchar:
    case kVarchar:
        // The type modifier of char and varchar is the length plus 4, so varchar(30) has modifier
        // 34 and gives VARCHAR(30); -1 (no length given) gives TEXT.
        return modifier > 4 ? QStringLiteral("VARCHAR(%1)").arg(modifier - 4) : QStringLiteral("TEXT");
    case kText:
        return QStringLiteral("TEXT");
    case kDate:
        return QStringLiteral("DATE");
    case kTime:
    case kTimestamp:
    case kTimestampTz:
        return QStringLiteral("TIMESTAMP");
    default:
        return QString();
    }
}

// One prepared statement on the server: prepared and described at construction, executed on the
// first step() with the values bound so far, then walked row by row over the held result.
class PgStatement : public EngineStatement {
public:
    PgStatement(PgEngine &engine, const QString &sql) : engine_(engine), name_(engine.nextStatementName())
    {
        // Placeholders become $n before preparing, and an empty or blank command is refused before
        // it reaches the server.
        ServerText text = serverText(sql);
        if (text.sql.trimmed().isEmpty())
            throw DatabaseError(QStringLiteral("O comando SQL está vazio."));
        parameters_ = text.parameters;
        values_.resize(parameters_.size());
        const QByteArray utf8 = text.sql.toUtf8();
        // The null type array leaves the server to infer every parameter's type from the text.
        Result prepared = wrap(PQprepare(conn(), name_.constData(), utf8.constData(), static_cast<int>(parameters_.size()), nullptr));
        if (!succeeded(prepared.get()))
            raiseServerError(conn(), prepared.get());
        // Describing the prepared statement gives column names and types before any execution, so
        // columnCount() and the column queries work before the first step().
        description_ = wrap(PQdescribePrepared(conn(), name_.constData()));
        if (!succeeded(description_.get()))
            raiseServerError(conn(), description_.get());
    }
    ~PgStatement() override
    {
        // A statement of a transaction that failed stays until the connection ends; nothing to tell.
        if (PQstatus(conn()) == CONNECTION_OK && PQtransactionStatus(conn()) != PQTRANS_INERROR)
            PQclear(PQexec(conn(), ("DEALLOCATE " + name_).constData()));
    }
    PgStatement(const PgStatement &) = delete;
    PgStatement &operator=(const PgStatement &) = delete;

    int parameterCount() const override { return static_cast<int>(parameters_.size()); }
    // Positions count from 1; an out-of-range position reads as an empty name.
    QString parameterName(int position) const override { return parameters_.value(position - 1); }
    // Positions count from 1 and must stay within 1..parameterCount(). A value bound after
    // execution is only used once reset() has dropped the result.
    void bind(int position, const QVariant &value) override { values_[position - 1] = value; }

    // The first call runs the command. Each call moves to the next row and returns false once past
    // the last, so a command without rows returns false at once.
    bool step() override
    {
        if (!result_)
            execute();
        return ++row_ < PQntuples(result_.get());
    }
    // Drops the result and sets every bound value to null, so the next step() executes again and
    // any parameter not bound again goes as SQL NULL.
    void reset() override
    {
        result_.reset();
        row_ = -1;
        std::fill(values_.begin(), values_.end(), QVariant());
    }

    int columnCount() const override { return PQnfields(description_.get()); }
    QString columnName(int i) const override { return QString::fromUtf8(PQfname(description_.get(), i)); }
    QString columnDeclaredType(int i) const override
    {
        return declaredType(PQftype(description_.get(), i), PQfmod(description_.get(), i));
    }
    // Goes through the engine's cache; a computed column has table OID 0 and gives an empty name.
    QString columnTable(int i) const override { return engine_.tableName(PQftable(description_.get(), i)); }
    // A column number of 0 means the column is not a plain table column, and it yields an empty
    // name.
    QString columnOrigin(int i) const override
    {
        return engine_.columnName(PQftable(description_.get(), i), PQftablecol(description_.get(), i));
    }
    QVariant column(int i) const override
    {
        const PGresult *r = result_.get();
        // A null value, no result, or no current row (before step() or past the last row) all read
        // as an invalid QVariant.
        if (!r || row_ < 0 || row_ >= PQntuples(r) || PQgetisnull(r, row_, i))
            return QVariant();
        const char *text = PQgetvalue(r, row_, i);
        const int length = PQgetlength(r, row_, i);
        switch (PQftype(r, i)) {
        case kInt2:
        case kInt4:
        case kInt8:
        case kOid:
            // Integers, oids included, come as decimal text and are read into a 64-bit integer;
            // fromRawData reads libpq's buffer without copying it.
            return QVariant(QByteArray::fromRawData(text, length).toLongLong());
        case kFloat4:
        case kFloat8:
        case kNumeric:
            return QVariant(QByteArray::fromRawData(text, length).toDouble());
        case kBool:
            // The server writes booleans as t or f; they come back as the integers 1 and 0, the
            // stored form of Boolean values.
            return QVariant(static_cast<qint64>(text[0] == 't' ? 1 : 0));
        case kBytea: {
            std::size_t size = 0;
            // Text-format bytea arrives escaped; PQunescapeBytea returns a new buffer, which is
            // copied into the QByteArray and then freed with PQfreemem.
            unsigned char *raw = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &size);
            QByteArray bytes(reinterpret_cast<const char *>(raw), static_cast<qsizetype>(size));
            PQfreemem(raw);
            return QVariant(bytes);
        }
        default:
            // Dates come as ISO text (the connection asks for DateStyle ISO), the file's stored form.
            return QVariant(QString::fromUtf8(text, length));
        }
    }

private:
    pg_conn *conn() const { return engine_.handle(); }

    // Builds libpq's parallel arrays from the bound values. A null or invalid value leaves a null
    // pointer, which the server takes as SQL NULL. A QByteArray goes in binary format with its
    // length, and everything else goes as text through serverValue(). The texts vector keeps the
    // bytes alive until PQexecPrepared returns.
    void execute()
    {
        const auto count = values_.size();
        std::vector<QByteArray> texts(static_cast<std::size_t>(count));
        std::vector<const char *> pointers(static_cast<std::size_t>(count), nullptr);
        std::vector<int> lengths(static_cast<std::size_t>(count), 0);
        std::vector<int> formats(static_cast<std::size_t>(count), 0);
        for (qsizetype i = 0; i < count; ++i) {
            const QVariant &value = values_[i];
            const auto n = static_cast<std::size_t>(i);
            if (!value.isValid() || value.isNull())
                continue;
            if (value.typeId() == QMetaType::QByteArray) {
                texts[n] = value.toByteArray();
                formats[n] = 1;   // bytes as they are
            } else {
                texts[n] = serverValue(value);
            }
            pointers[n] = texts[n].constData();
            lengths[n] = static_cast<int>(texts[n].size());
        }
        // The final 0 asks for every column as text, which column() then parses by type.
        result_ = wrap(PQexecPrepared(conn(), name_.constData(), static_cast<int>(count), pointers.data(),
                                      lengths.data(), formats.data(), 0));
        // The failed result is moved out first so that result_ is null again; the next step() then
        // executes anew instead of reading an error result as rows.
        if (!succeeded(result_.get())) {
            Result failed = std::move(result_);
            result_ = wrap(nullptr);
            raiseServerError(conn(), failed.get());
        }
        // The affected-row count is recorded only when the server reports one; an empty string
        // leaves the engine's last count as it was.
        const char *changed = PQcmdTuples(result_.get());
        if (changed && *changed)
            engine_.setChanges(QByteArray(changed).toInt());
        // Back to before the first row, so the step() that called execute() lands on row 0.
        row_ = -1;
    }

    PgEngine &engine_;
    QByteArray name_;
    QStringList parameters_;
    QList<QVariant> values_;
    Result description_ = wrap(nullptr);
    Result result_ = wrap(nullptr);
    int row_ = -1;
};

// The accent-blind function: the same folding as the file's, character by character, for the
// letters that have one; lower() for the rest.
QString semacentoDefinition()
{
    // Pairs each printable character from U+0080 to U+024F with its form from foldedUnit(),
    // skipping those that fold only to their own lower case, which lower() already gives.
    QString from, to;
    for (char16_t c = 0x80; c < 0x250; ++c) {
        const QChar ch(c);
        const char16_t folded = foldedUnit(c);
        if (!ch.isPrint() || folded == ch.toLower().unicode())
            continue;
        from += ch;
        to += QChar(folded);
    }
    // translate() maps each character of the first list to the one at the same place in the
    // second. No character in that range is a single quote, so the lists go into the literal
    // unescaped. IMMUTABLE lets the server use the function in index expressions, and STRICT
    // returns null for null.
    return QStringLiteral("CREATE OR REPLACE FUNCTION semacento(texto text) RETURNS text "
                          "LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE "
                          "RETURN lower(translate(texto, '%1', '%2'))")
        .arg(from, to);
}

} // namespace

// A host starting with / is a socket folder and gets no TLS. A CA file is tested before the
// plain-text choice, so plainText set together with caFile still gives verify-full.
QString sslModeFor(const ServerAddress &address)
{
    if (address.host.startsWith(QLatin1Char('/')))
        return QStringLiteral("disable");
    if (!address.caFile.isEmpty())
        return QStringLiteral("verify-full");
    if (address.plainText)
        return QStringLiteral("disable");
    return QStringLiteral("require");
}

ServerText serverText(const QString &sql)
{
    ServerText out;
    out.sql.reserve(sql.size());
    const qsizetype n = sql.size();
    // Placeholder names are letters, digits and underscores.
    auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A quoted text or name, its doubled quotes inside.
            qsizetype j = i + 1;
            // Stops at a closing quote that is not doubled and skips a doubled quote as a pair; in
            // 'it''s' it passes the middle pair and stops at the last quote. An unterminated quote
            // runs to the end of the text.
            while (j < n && !(sql[j] == c && !(j + 1 < n && sql[j + 1] == c)))
                j += sql[j] == c ? 2 : 1;
            const QString quoted = sql.mid(i, j + 1 - i);
            // Only double-quoted names are lower-cased; single-quoted text is copied as it is.
            out.sql += c == QLatin1Char('"') ? quoted.toLower() : quoted;
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            // A line comment is copied up to its newline, not including it; a comment on the last
            // line runs to the end. Colons inside comments are never read as placeholders.
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            const qsizetype stop = end < 0 ? n : end;
            out.sql += sql.mid(i, stop - i);
            i = stop;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            // An unclosed block comment runs to the end of the text.
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            out.sql += sql.mid(i, stop - i);
            i = stop;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameChar(sql[i + 1]) && !(i > 0 && sql[i - 1] == QLatin1Char(':'))) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql[j]))
                ++j;
            const QString name = sql.mid(i, j - i);
            qsizetype position = -1;
            // Names match without regard to case, so :Cod and :cod share one position; a name is
            // appended only when no match exists, so each name appears once.
            for (qsizetype k = 0; k < out.parameters.size(); ++k) {
                if (out.parameters[k].compare(name, Qt::CaseInsensitive) == 0)
                    position = k;
            }
            if (position < 0) {
                out.parameters.append(name);
                position = out.parameters.size() - 1;
            }
            // Positions count from 1 in order of first use: ":a = :b OR :a" becomes "$1 = $2 OR
            // $1" with parameters [:a, :b].
            out.sql += QLatin1Char('$') + QString::number(position + 1);
            i = j;
        } else {
            out.sql += c;
            ++i;
        }
    }
    return out;
}

// Starts a non-blocking connection and drives PQconnectPoll, waiting on the socket with poll() in
// whichever direction libpq asks for.
std::unique_ptr<PgEngine> PgEngine::open(const ServerAddress &address)
{
    // The value array points into these byte arrays, so they must outlive the PQconnectStartParams
    // call.
    const QByteArray host = address.host.toUtf8(), port = QByteArray::number(address.port),
                     database = address.database.toUtf8(), user = address.user.toUtf8(),
                     password = address.password.toUtf8(), sslMode = sslModeFor(address).toUtf8(),
                     caFile = address.caFile.toUtf8();
    // Every session uses UTF-8 and a 10-second connect timeout, with ISO dates in year-month-day
    // order, which column() hands back as text.
    std::vector<const char *> keys{"host", "port", "dbname", "user", "sslmode", "client_encoding", "application_name",
                                   "connect_timeout", "options"};
    std::vector<const char *> values{host.constData(), port.constData(), database.constData(), user.constData(),
                                     sslMode.constData(), "UTF8", "Zeltra", "10",
                                     "-c DateStyle=ISO,YMD -c IntervalStyle=iso_8601"};
    // An empty password is not passed at all, leaving libpq free to find one elsewhere, such as a
    // password file.
    if (!address.password.isEmpty()) {
        keys.push_back("password");
        values.push_back(password.constData());
    }
    if (!address.caFile.isEmpty()) {
        keys.push_back("sslrootcert");
        values.push_back(caFile.constData());
    }
    // Both lists end with a null entry, as PQconnectStartParams requires; the final 0 keeps the
    // database name from being read as a connection string.
    keys.push_back(nullptr);
    values.push_back(nullptr);
    pg_conn *conn = PQconnectStartParams(keys.data(), values.data(), 0);
    if (!conn)
        throw DatabaseError(QStringLiteral("Falta memória para conectar ao servidor de banco de dados."));
    // The server's refusals then carry their code in the text.
    PQsetErrorVerbosity(conn, PQERRORS_SQLSTATE);
    // Starting at WRITING makes the first round call PQconnectPoll. Each READING or WRITING then
    // waits on the socket in that direction with no time limit of its own.
    for (PostgresPollingStatusType status = PGRES_POLLING_WRITING;
         status != PGRES_POLLING_OK && status != PGRES_POLLING_FAILED;) {
        status = PQconnectPoll(conn);
        if (status == PGRES_POLLING_READING || status == PGRES_POLLING_WRITING) {
            pollfd wanted{PQsocket(conn), static_cast<short>(status == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
            // A poll failure other than an interrupted call ends the loop, and the status check
            // below then decides; after EINTR the loop simply polls again.
            if (::poll(&wanted, 1, -1) < 0 && errno != EINTR)
                break;
        }
    }
    if (PQstatus(conn) != CONNECTION_OK) {
        // The message is copied before PQfinish frees the connection that owns it.
        const QString message = QString::fromUtf8(PQerrorMessage(conn));
        PQfinish(conn);
        throw DatabaseError(connectionFailure(message, address), -1);
    }
    // Back to the usual verbosity once connected; later errors are read field by field in
    // raiseServerError().
    PQsetErrorVerbosity(conn, PQERRORS_DEFAULT);
    return std::unique_ptr<PgEngine>(new PgEngine(conn));
}

// Statements keep a reference to the engine and use its handle in their destructors, so they must
// all be destroyed before the engine.
PgEngine::~PgEngine()
{
    PQfinish(conn_);
}

// Names run z1, z2, ... on each connection, so no two statements of the same engine share one.
QByteArray PgEngine::nextStatementName()
{
    return "z" + QByteArray::number(++statements_);
}

// The parameters are sent as text in order, as $1, $2 and so on; the byte arrays back the pointers
// until the call returns. A null column value reads as empty text, the same as an empty string.
QList<QStringList> PgEngine::run(const char *sql, const QStringList &params)
{
    std::vector<QByteArray> texts;
    std::vector<const char *> pointers;
    for (const QString &p : params)
        texts.push_back(p.toUtf8());
    for (const QByteArray &t : texts)
        pointers.push_back(t.constData());
    Result result = wrap(PQexecParams(conn_, sql, static_cast<int>(pointers.size()), nullptr, pointers.data(), nullptr,
                                      nullptr, 0));
    if (!succeeded(result.get()))
        raiseServerError(conn_, result.get());
    QList<QStringList> rows;
    for (int r = 0; r < PQntuples(result.get()); ++r) {
        QStringList row;
        for (int c = 0; c < PQnfields(result.get()); ++c)
            row.append(QString::fromUtf8(PQgetvalue(result.get(), r, c)));
        rows.append(row);
    }
    return rows;
}

void PgEngine::prepareDatabase()
{
    // Needs a server built with ICU that has the pt-BR-x-icu collation; otherwise run() throws
    // DatabaseError.
    run("CREATE COLLATION IF NOT EXISTS ptbr FROM \"pt-BR-x-icu\"");
    run(semacentoDefinition().toUtf8().constData());
}

std::unique_ptr<EngineStatement> PgEngine::prepare(const QString &sql)
{
    return std::make_unique<PgStatement>(*this, sql);
}

bool PgEngine::inTransaction() const
{
    // Any state other than idle counts, including a command still active, an open block and a
    // failed block.
    return PQtransactionStatus(conn_) != PQTRANS_IDLE;
}

qint64 PgEngine::lastInsertKey()
{
    // lastval() fails on the server when no sequence value has been taken in this session, and
    // run() then throws.
    return run("SELECT lastval()").value(0).value(0).toLongLong();
}

int PgEngine::changes()
{
    return changes_;
}

// OID 0 means no table. Each other OID is asked of the server once and then served from tables_,
// including an empty name for an OID the server does not know.
QString PgEngine::tableName(unsigned int oid)
{
    if (oid == 0)
        return QString();
    if (!tables_.contains(oid))
        tables_.insert(oid, run("SELECT relname FROM pg_class WHERE oid = $1", {QString::number(oid)}).value(0).value(0));
    return tables_.value(oid);
}

QString PgEngine::columnName(unsigned int tableOid, int column)
{
    if (tableOid == 0 || column <= 0)
        return QString();
    // The key for column 3 of table 16384 is "16384.3"; a miss is cached the same way as a hit.
    const QString key = QStringLiteral("%1.%2").arg(tableOid).arg(column);
    if (!columns_.contains(key))
        columns_.insert(key, run("SELECT attname FROM pg_attribute WHERE attrelid = $1 AND attnum = $2",
                                 {QString::number(tableOid), QString::number(column)})
                                 .value(0)
                                 .value(0));
    return columns_.value(key);
}

std::optional<QStringList> PgEngine::primaryKey(const QString &table)
{
    // The name is lower-cased and passed through quote_ident, so "Clientes" finds clientes. A
    // missing table gives nullopt, and a table without a primary key gives an empty list.
    const QString name = table.toLower();
    if (run("SELECT 1 FROM pg_class WHERE oid = to_regclass(quote_ident($1))", {name}).isEmpty())
        return std::nullopt;
    QStringList columns;
    // indkey lists the key's columns in key order, and array_position over it keeps that order for
    // a composite key.
    const auto rows = run("SELECT a.attname FROM pg_index i "
                          "JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = ANY (i.indkey) "
                          "WHERE i.indrelid = to_regclass(quote_ident($1)) AND i.indisprimary "
                          "ORDER BY array_position(i.indkey::int2[], a.attnum)",
                          {name});
    for (const QStringList &row : rows)
        columns.append(row.value(0));
    return columns;
}

std::optional<ColumnInfo> PgEngine::columnInfo(const QString &table, const QString &column)
{
    // The answer, found or not, is cached under the lower-cased table.column.
    const QString key = table.toLower() + QLatin1Char('.') + column.toLower();
    if (!columnInfo_.contains(key)) {
        // The second column is true for an identity column or for one whose default calls nextval
        // (a serial column); dropped columns are never matched.
        const auto rows = run("SELECT a.attnotnull, a.attidentity <> '' "
                              "OR coalesce(pg_get_expr(d.adbin, d.adrelid), '') LIKE 'nextval(%' "
                              "FROM pg_attribute a LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
                              "WHERE a.attrelid = to_regclass(quote_ident($1)) AND a.attname = $2 AND NOT a.attisdropped",
                              {table.toLower(), column.toLower()});
        // Booleans come back as the text t or f, so each is compared with "t".
        columnInfo_.insert(key, rows.isEmpty() ? std::nullopt
                                               : std::optional<ColumnInfo>(ColumnInfo{rows[0].value(0) == QLatin1String("t"),
                                                                                      rows[0].value(1) == QLatin1String("t")}));
    }
    return columnInfo_.value(key);
}

} // namespace zeltra::db
