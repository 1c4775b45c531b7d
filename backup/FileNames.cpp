/*
 * Turns local paths into stored names, matches directory masks, and turns stored names back into
 * files to restore. storedName gives an absolute, lower-cased path with backslashes. restoreTarget
 * cuts a stored name into root and parts with splitStoredName and refuses any ".." or drive part.
 * resolveExisting then maps each part case-insensitively onto existing entries, and isInside
 * confirms the result stays below the target folder. matchesMask is a separate wildcard matcher.
 */
#include "FileNames.h"

#include "text/Controls.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace zeltra::backup {
namespace {

bool isSeparator(QChar c)
{
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}

bool isDrive(const QString &part)
{
    // Only the first two characters are looked at, so "d:foo" also counts as a drive, and
    // isSafePart refuses such a part anywhere below the root.
    return part.size() >= 2 && part[0].isLetter() && part[1] == QLatin1Char(':');
}

// A stored name cut into its root ("c:\", "\", "\\server\share\" or nothing) and the
// parts below it.
struct StoredPath {
    enum class Root { None, Separator, Drive, Share } root = Root::None;
    bool restartsAtRoot = false;   // the path below the root begins with a separator
    QStringList parts;             // without empty and "." parts
};

qsizetype nextSeparator(const QString &name, qsizetype from)
{
    for (qsizetype i = from; i < name.size(); ++i) {
        if (isSeparator(name[i]))
            return i;
    }
    return name.size();
}

StoredPath splitStoredName(const QString &name)
{
    StoredPath path;
    qsizetype rest = 0;
    if (name.size() >= 2 && isSeparator(name[0]) && isSeparator(name[1])) {
        path.root = StoredPath::Root::Share;
        const qsizetype server = nextSeparator(name, 2);
        // For "\\srv\dados\x.mdb" the server ends at 5 and the share at 11, so rest is 12 and the
        // parts begin at "x.mdb". std::min keeps rest within the name when no separator follows
        // the share.
        rest = std::min(name.size(), nextSeparator(name, server + 1) + 1);
    } else if (isDrive(name)) {
        path.root = StoredPath::Root::Drive;
        // "c:\dados" skips three characters, "c:dados" only two.
        rest = name.size() > 2 && isSeparator(name[2]) ? 3 : 2;
    } else if (!name.isEmpty() && isSeparator(name[0])) {
        path.root = StoredPath::Root::Separator;
        rest = 1;
    }
    // True for "c:\\x" or "\\\x": a second separator right after the root.
    path.restartsAtRoot = rest < name.size() && isSeparator(name[rest]);
    for (qsizetype start = rest; start < name.size();) {
        const qsizetype end = nextSeparator(name, start);
        const QString part = name.mid(start, end - start);
        if (!part.isEmpty() && part != QLatin1String("."))
            path.parts.append(part);
        // Skips the separator; runs of separators only yield empty parts, which are dropped.
        start = end + 1;
    }
    return path;
}

bool isSafePart(const QString &part)
{
    return part != QLatin1String("..") && !isDrive(part);
}

bool allSafe(const QStringList &parts)
{
    return std::all_of(parts.begin(), parts.end(), isSafePart);
}

// The entry of the folder (the current one when empty) that the name stands for.
QString existingEntry(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    // An exact match wins over any case variant.
    if (dir.exists(name))
        return name;
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                              QDir::Name);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    // With no match the part is kept as given, so a new file is created under the stored
    // lower-case name.
    return name;
}

QString joined(const QString &folder, const QString &name)
{
    if (folder.isEmpty())
        return name;
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

bool isInside(const QString &path, const QString &folder)
{
    // The trailing "/" keeps "/tmp/ab" from counting as inside "/tmp/a", and it also makes the
    // folder itself not inside.
    const QString base = QDir::cleanPath(QDir(folder).absolutePath()) + QLatin1Char('/');
    return QDir::cleanPath(QDir(folder).absoluteFilePath(path)).startsWith(base);
}

} // namespace

QString storedName(const QString &localPath)
{
    QString name = QFileInfo(localPath).absoluteFilePath();
    // Lower-casing lets equal stored names stand for the same file whatever its case.
    return name.replace(QLatin1Char('/'), QLatin1Char('\\')).toLower();
}

bool matchesMask(const QString &fileName, const QString &mask)
{
    if (mask == QLatin1String("*.*"))
        return true;
    // Greedy match with one point of return: the last "*" seen.
    qsizetype n = 0, m = 0, starMask = -1, starName = 0;
    while (n < fileName.size()) {
        if (m < mask.size() && mask[m] == QLatin1Char('*')) {
            // The star first matches nothing; the name position is remembered for backtracking.
            starMask = m++;
            starName = n;
        } else if (m < mask.size() && (mask[m] == QLatin1Char('?')
                                       || mask[m].toCaseFolded() == fileName[n].toCaseFolded())) {
            ++m;
            ++n;
        } else if (starMask >= 0) {
            m = starMask + 1;
            // Backtrack: the last star takes one more character of the name, and the mask resumes
            // after it. For "*b" against "abb", the star takes "a" and then "ab" before the final
            // "b" matches.
            n = ++starName;
        } else {
            return false;
        }
    }
    // Stars left at the end of the mask match an empty rest.
    while (m < mask.size() && mask[m] == QLatin1Char('*'))
        ++m;
    return m == mask.size();
}

QString resolveExisting(const QString &folder, const QStringList &parts)
{
    QString path = folder;
    bool folderExists = QFileInfo(folder.isEmpty() ? QStringLiteral(".") : folder).isDir();
    for (const QString &part : parts) {
        // Once a part is missing, nothing below it can exist, so later parts are taken verbatim.
        path = joined(path, folderExists ? existingEntry(path, part) : part);
        folderExists = folderExists && QFileInfo(path).isDir();
    }
    return path;
}

std::optional<QString> restoreTarget(const QString &stored, const QString &targetFolder, bool fullPath)
{
    if (stored.contains(QChar(u'\0')))   // no file system has such a name
        return std::nullopt;
    if (targetFolder.isEmpty())
        return std::nullopt;
    const StoredPath path = splitStoredName(stored);
    // The file part is what follows the last separator: a name ending in one names no file.
    const QString filePart = stored.mid(std::max(stored.lastIndexOf(QLatin1Char('\\')),
                                                 stored.lastIndexOf(QLatin1Char('/'))) + 1);
    // A name that is only a root, such as "c:\", has no parts and is refused.
    if (filePart.isEmpty() || filePart == QLatin1String(".") || path.parts.isEmpty())
        return std::nullopt;
    const QStringList below = fullPath ? path.parts : QStringList{filePart};
    // Without fullPath only the file part is used, so a restart at a root does not matter there.
    if ((fullPath && path.restartsAtRoot) || !allSafe(below))
        return std::nullopt;
    const QString target = resolveExisting(targetFolder, below);
    if (!isInside(target, targetFolder))
        return std::nullopt;
    return target;
}

QString printableName(const QString &name)
{
    return text::escapedControls(name);
}

} // namespace zeltra::backup
