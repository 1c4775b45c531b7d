#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>

namespace zeltra::db {

class Connection;
class EngineStatement;

// Named parameter values, keyed by the lower-cased name without its colon:
// parameter names compare without regard to case.
using Params = QHash<QString, QVariant>;

QString paramKey(const QString &name);
// A table's or column's name as the statement's text writes it: in double quotes, whatever it holds.
QString quotedName(const QString &name);

// One prepared statement on the connection (opened first when closed), whatever its engine;
// the database layer's own building block. The text names its parameters ":nome".
class Statement {
public:
    Statement(Connection &connection, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Binds every ":name" of the text from the parameters; a name without a value is an error.
    void bind(const Params &params);
    // Binds by position, from 1.
    void bindAt(int position, const QVariant &value);

    // True when a row is ready, false when the statement is done; throws on error.
    bool step();
    void reset();

    int columnCount() const;
    QString columnName(int i) const;
    QString columnDeclaredType(int i) const;
    QString columnTable(int i) const;
    QString columnOrigin(int i) const;
    QVariant column(int i) const;   // qint64, double, QString, QByteArray or null

private:
    std::unique_ptr<EngineStatement> stmt_;
};

} // namespace zeltra::db
