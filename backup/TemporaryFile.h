#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>

namespace zeltra::backup {

// A file being written (an archive's volume, a restored file) lies beside the name it will
// take, as "NAME.parcial-XXXXXX", readable by its owner alone, until it takes that name's
// place. Its writer holds an exclusive lock on it for as long as it lives; the system drops
// the lock of a writer that is killed. So a later run tells a temporary file left by a killed
// run (no lock: removed) from one that a run still going is writing (locked: never touched).
class TemporaryFile {
public:
    TemporaryFile() = default;
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    // Makes and locks the temporary file of `path`, in its folder. False when none can be made.
    bool create(const QString &path);
    // The same for the file `name` of the folder open as `folder` (the descriptor is not kept).
    bool create(int folder, const QByteArray &name);

    // Opens `file` for writing into the temporary file.
    bool openForWriting(QFile &file) const;
    // The open file (a descriptor), to write it through.
    int handle() const { return fd_; }
    QByteArray name() const { return name_; }
    QString path() const;
    // The file has taken its place under the name it stood beside: it is no longer removed
    // with this object, and its lock goes.
    void placed();

private:
    int folder_ = -1;
    int fd_ = -1;
    QByteArray name_;
    QString folderPath_;
};

// Removes, from the folder, the temporary files of the names `ours` accepts (the name each
// stands beside) that no live writer holds; the number removed. Other files, and temporary
// files of runs still going, stay as they are.
int removeLeftTemporaries(const QString &folder, const std::function<bool(const QString &name)> &ours);
// The same in the folder open as `folder`.
int removeLeftTemporaries(int folder, const std::function<bool(const QString &name)> &ours);

} // namespace zeltra::backup
