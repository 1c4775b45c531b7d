#pragma once

#include <QFile>
#include <QString>

#include <chrono>

namespace zeltra::backup {

// A file opened to be stored in an archive, and held still while it is read.
//
// It carries the read lock that SQLite takes before it reads a database file and that keeps
// every writer from committing until it is released: a database that another program is
// writing is thus stored as it stood between two of its commits, whatever its name and
// without its key (the file is copied as it is, encrypted). The lock is advisory and costs
// nothing on a file that no program locks. A database whose last writer stopped midway
// still needs its journal rolled back, and is refused.
class SourceFile {
public:
    enum class Opening {
        Opened,
        Unreadable,   // missing, not a regular file (a folder, a pipe), or not to be opened
        InUse,        // a program kept it locked for writing for the whole wait
        Interrupted,  // a program stopped midway through writing it: the file alone is not sound
    };

    SourceFile() = default;
    ~SourceFile();
    SourceFile(const SourceFile &) = delete;
    SourceFile &operator=(const SourceFile &) = delete;

    // Waits up to `wait` for a program that is committing to it.
    Opening open(const QString &path, std::chrono::milliseconds wait);
    // The open file, read from its start; valid after Opened.
    QFile &file() { return file_; }
    void close();

private:
    int fd_ = -1;
    QFile file_;
};

} // namespace zeltra::backup
