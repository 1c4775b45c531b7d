#pragma once

#include "db/Statement.h"

#include <QString>

namespace zeltra::db {

class Connection;

// A statement that returns no rows: its text is set whole, its named parameters by name;
// errors are raised to the caller.
class Command {
public:
    explicit Command(Connection *connection) : connection_(connection) {}

    void setText(const QString &text) { text_ = text; }
    const QString &text() const { return text_; }
    void setParam(const QString &name, const QVariant &value) { params_.insert(paramKey(name), value); }
    void clearParams() { params_.clear(); }

    void execute();
    int rowsAffected() const { return rowsAffected_; }

private:
    Connection *connection_;
    QString text_;
    Params params_;
    int rowsAffected_ = 0;
};

} // namespace zeltra::db
