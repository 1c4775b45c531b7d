#include "FileList.h"

#include "FileNames.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace zeltra::backup {
namespace {

class FileListExpansion {
public:
    FileListExpansion(const QString &target, bool incrementalOnly)
        : targetName_(storedName(target)), incrementalOnly_(incrementalOnly)
    {
    }

    void addEntry(const QString &entry);
    QList<ListedFile> files;

private:
    void addMask(const QString &folder, const QString &mask, bool subfolders);
    void addFile(const QString &path);

    QString targetName_;
    bool incrementalOnly_;
    QSet<QString> names_;
};

// " /s" at the end of an entry, in any letter case. Only there: in a path of this machine
// "/s" also begins folders ("/srv/dados/*.mdb"), which must not read as the switch.
bool takesSubfolders(QString &entry)
{
    static const QString kSwitch = QStringLiteral(" /s");
    if (!entry.endsWith(kSwitch, Qt::CaseInsensitive))
        return false;
    entry.chop(kSwitch.size());
    entry = entry.trimmed();
    return true;
}

// The mask's folder as it exists here, its parts matched without regard to letter case
// when the folder was not given in its own case.
QString existingFolder(const QString &folder)
{
    const QString absolute = QDir::cleanPath(QDir::current().absoluteFilePath(folder));
    if (QFileInfo(absolute).isDir())
        return absolute;
    const qsizetype root = absolute.indexOf(QLatin1Char('/')) + 1;
    return resolveExisting(absolute.left(root), absolute.mid(root).split(QLatin1Char('/'), Qt::SkipEmptyParts));
}

void FileListExpansion::addEntry(const QString &text)
{
    QString entry = text.trimmed();
    const bool subfolders = takesSubfolders(entry);
    const QString native = QDir::fromNativeSeparators(entry);
    const qsizetype slash = native.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QStringLiteral(".") : (slash == 0 ? QStringLiteral("/") : native.left(slash));
    addMask(existingFolder(folder), native.mid(slash + 1), subfolders);
}

void FileListExpansion::addMask(const QString &folder, const QString &mask, bool subfolders)
{
    const QDir dir(folder);
    // A link to a folder is not followed, so that a link back up the tree cannot make
    // the list endless.
    if (subfolders) {
        for (const QFileInfo &sub : dir.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                      QDir::Name | QDir::IgnoreCase)) {
            if (!sub.isSymLink())
                addMask(sub.absoluteFilePath(), mask, true);
        }
    }
    for (const QFileInfo &file : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System,
                                                   QDir::Name | QDir::IgnoreCase)) {
        if (matchesMask(file.fileName(), mask))
            addFile(file.absoluteFilePath());
    }
}

void FileListExpansion::addFile(const QString &path)
{
    const QString name = storedName(path);
    if (name == targetName_ || names_.contains(name))
        return;
    if (incrementalOnly_ && !hasArchiveAttribute(path))
        return;
    names_.insert(name);
    files.append({path, name});
}

} // namespace

QList<ListedFile> expandFileList(const QStringList &entries, const QString &target, bool incrementalOnly)
{
    FileListExpansion expansion(target, incrementalOnly);
    for (const QString &entry : entries)
        expansion.addEntry(entry);
    return expansion.files;
}

#ifdef Q_OS_WIN
bool hasArchiveAttribute(const QString &path)
{
    const DWORD attributes = GetFileAttributesW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_ARCHIVE);
}

void clearArchiveAttribute(const QString &path)
{
    const auto native = reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16());
    const DWORD attributes = GetFileAttributesW(native);
    if (attributes != INVALID_FILE_ATTRIBUTES)
        SetFileAttributesW(native, attributes & ~FILE_ATTRIBUTE_ARCHIVE);
}
#else
bool hasArchiveAttribute(const QString &)
{
    return true;
}

void clearArchiveAttribute(const QString &)
{
}
#endif

} // namespace zeltra::backup
