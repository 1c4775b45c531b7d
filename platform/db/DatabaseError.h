#pragma once

#include <QString>

#include <stdexcept>

namespace zeltra::db {

// An error of the database layer. Its message is meant for the user and is shown as it stands.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString &message, int code = 0)
        : std::runtime_error(message.toStdString()), message_(message), code_(code) {}
    const QString &message() const { return message_; }
    // The engine's result code, 0 for errors raised by the layer itself.
    int code() const { return code_; }

private:
    QString message_;
    int code_;
};

// Thrown by an event handler (before post, before delete) to stop the operation silently,
// after the handler has told the user why.
class Abort : public std::exception {
public:
    const char *what() const noexcept override { return "operação interrompida"; }
};

} // namespace zeltra::db
