#include "IniFile.h"

#include "text/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringList>

namespace zeltra {
namespace {

enum class Encoding { Utf8, Utf8Bom, Windows1252 };

struct Contents {
    QStringList lines;
    QString newline = QStringLiteral("\n");
    Encoding encoding = Encoding::Utf8;
    bool endsWithNewline = true;
};

Encoding defaultEncoding()
{
#ifdef Q_OS_WIN
    return Encoding::Windows1252;
#else
    return Encoding::Utf8;
#endif
}

QString defaultNewline()
{
#ifdef Q_OS_WIN
    return QStringLiteral("\r\n");
#else
    return QStringLiteral("\n");
#endif
}

Contents load(const QString &path, bool *exists = nullptr)
{
    Contents c;
    c.encoding = defaultEncoding();
    c.newline = defaultNewline();
    QFile file(path);
    const bool found = file.open(QIODevice::ReadOnly);
    if (exists)
        *exists = found;
    if (!found)
        return c;
    QByteArray bytes = file.readAll();
    file.close();

    if (bytes.startsWith("\xEF\xBB\xBF")) {
        c.encoding = Encoding::Utf8Bom;
        bytes.remove(0, 3);
    }
    QString text;
    if (c.encoding == Encoding::Utf8Bom) {
        text = QString::fromUtf8(bytes);
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8(bytes);
        if (utf8.hasError()) {
            c.encoding = Encoding::Windows1252;
            text = text::fromWindows1252(bytes);
        } else {
            c.encoding = Encoding::Utf8;
        }
    }
    if (text.contains(QLatin1String("\r\n")))
        c.newline = QStringLiteral("\r\n");
    else if (text.contains(QLatin1Char('\n')))
        c.newline = QStringLiteral("\n");
    c.endsWithNewline = text.isEmpty() || text.endsWith(QLatin1Char('\n'));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    c.lines = text.split(QLatin1Char('\n'));
    if (c.endsWithNewline && !c.lines.isEmpty() && c.lines.last().isEmpty())
        c.lines.removeLast();
    return c;
}

// The section name of a header line, or a null string for any other line.
QString sectionOf(const QString &line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return QString();
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return QString();
    return t.mid(1, close - 1).trimmed();
}

// The key of a "key=value" line, or a null string for any other line.
QString keyOf(const QString &line)
{
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char(';')))
        return QString();
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return QString();
    return t.left(eq).trimmed();
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Blanks and tabs at the ends go, as the Windows routines drop them (other spaces stay).
QString trimBlanks(const QString &s)
{
    qsizetype begin = 0, end = s.size();
    while (begin < end && isBlank(s[begin]))
        ++begin;
    while (end > begin && isBlank(s[end - 1]))
        --end;
    return s.mid(begin, end - begin);
}

bool quoted(const QString &v)
{
    return v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) && v.back() == v.front();
}

QString valueOf(const QString &line)
{
    QString v = trimBlanks(line.mid(line.indexOf(QLatin1Char('=')) + 1));
    if (quoted(v))
        v = v.mid(1, v.size() - 2);
    return v;
}

// A value that reading would change (blanks at its ends, quotes around it) is written quoted.
QString valueToWrite(const QString &value)
{
    if (trimBlanks(value) != value || quoted(value))
        return QLatin1Char('"') + value + QLatin1Char('"');
    return value;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}

QString IniFile::readString(const QString &section, const QString &key) const
{
    const Contents c = load(path_);
    bool inSection = false;
    for (const QString &line : c.lines) {
        const QString s = sectionOf(line);
        if (!s.isNull()) {
            inSection = sameName(s, section);
            continue;
        }
        if (inSection && sameName(keyOf(line), key))
            return valueOf(line);
    }
    return QString();
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value) const
{
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
        throw IniFileError(QStringLiteral("O valor de \"%1\" não pode conter quebras de linha (arquivo \"%2\").")
                               .arg(key, QFileInfo(path_).absoluteFilePath()));
    Contents c = load(path_);
    const QString entry = key + QLatin1Char('=') + valueToWrite(value);

    qsizetype sectionLine = -1;
    qsizetype lastEntryLine = -1;   // last non-blank line of the section
    qsizetype keyLine = -1;
    for (qsizetype i = 0; i < c.lines.size(); ++i) {
        const QString s = sectionOf(c.lines[i]);
        if (!s.isNull()) {
            if (sectionLine >= 0)
                break;
            if (sameName(s, section)) {
                sectionLine = i;
                lastEntryLine = i;
            }
            continue;
        }
        if (sectionLine < 0)
            continue;
        if (!c.lines[i].trimmed().isEmpty())
            lastEntryLine = i;
        if (sameName(keyOf(c.lines[i]), key)) {
            keyLine = i;
            break;
        }
    }
    if (keyLine >= 0) {
        c.lines[keyLine] = entry;
    } else if (sectionLine >= 0) {
        c.lines.insert(lastEntryLine + 1, entry);
    } else {
        if (!c.lines.isEmpty() && !c.lines.last().trimmed().isEmpty())
            c.lines.append(QString());
        c.lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        c.lines.append(entry);
    }

    QString text = c.lines.join(c.newline);
    if (c.endsWithNewline)
        text += c.newline;
    QByteArray bytes;
    if (c.encoding == Encoding::Windows1252 && text::fitsWindows1252(text)) {
        bytes = text::toWindows1252(text);
    } else {
        if (c.encoding == Encoding::Utf8Bom)
            bytes = "\xEF\xBB\xBF";
        bytes += text.toUtf8();
    }

    // A new file, and the folders it lies in, are made when it is first written. It may hold
    // passwords: it starts readable by its owner alone (an existing one keeps its mode).
    const QFileInfo info(path_);
    const bool novo = !info.exists();
    if (novo)
        QDir().mkpath(info.absolutePath());   // a failure shows when the file is opened
    QSaveFile file(path_);
    // Written whole to a new file that then replaces the old one; in a folder the user may not
    // create files in, straight into the existing file.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly) || (novo && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        || file.write(bytes) != bytes.size() || !file.commit())
        throw IniFileError(QStringLiteral("Não foi possível gravar o arquivo de configuração \"%1\": %2")
                               .arg(QFileInfo(path_).absoluteFilePath(), file.errorString()));
}

} // namespace zeltra
