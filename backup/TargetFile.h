#pragma once

#include "FileReplace.h"
#include "TemporaryFile.h"
#include "TravaArquivo.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <optional>

namespace zeltra::backup {

// A file being restored. It is written beside its target under a temporary name (see
// TemporaryFile), and takes the target's place only once all its data is there, with the
// archived date and the mode and owner of the file it replaces; until then the target stays
// as it was, and the temporary file goes when the restore does not get that far. Temporary
// files of the same name that a killed restore left go before a new one is made.
//
// Nothing is written outside the folder restored into: the folders below it are opened one
// by one without following links, and a link standing where a folder or the file belongs is
// refused. Nor is a file replaced under a program that has it open (one that holds the
// shared lock on it, as the program does on its database).
class TargetFile {
public:
    enum class Opening {
        Opened,
        NoFolder,     // a folder on the way cannot be made: the file is skipped
        Unwritable,   // the file cannot be written there
        Link,         // a link stands in the way
        InUse,        // a running program has the existing file open
    };

    explicit TargetFile(qint32 stamp) : stamp_(stamp) {}
    ~TargetFile();
    TargetFile(const TargetFile &) = delete;
    TargetFile &operator=(const TargetFile &) = delete;

    // folder: the folder restored into, taken as it is and made when missing; parts: the
    // folders below it, then the file's name.
    Opening open(const QString &folder, const QStringList &parts);
    bool write(const unsigned char *data, int size);
    QFileDevice &device();
    // Puts the file in its target's place.
    bool commit();

private:
    void startWriteback();

    qint32 stamp_;
    qint64 written_ = 0;
    qint64 handedToDisk_ = 0;
#ifdef Q_OS_UNIX
    Opening openFolders(const QString &folder, const QStringList &folders);
    Opening openFile(const QString &name);

    int folder_ = -1;
    QByteArray name_;
    TemporaryFile temporary_;
    QFile file_;
    TravaArquivo lock_;
    std::optional<FileOwnership> replaced_;
#else
    QSaveFile file_;
#endif
};

} // namespace zeltra::backup
