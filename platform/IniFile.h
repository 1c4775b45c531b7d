#pragma once

#include <QString>

#include <stdexcept>

namespace zeltra {

// A configuration error that names the file; its message is shown to the user as it stands.
class IniFileError : public std::runtime_error {
public:
    explicit IniFileError(const QString &message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString &message() const { return message_; }

private:
    QString message_;
};

// The classic initialisation-file layout: "[Section]" headers, "key=value" lines.
// Sections and keys compare without regard to case, as the Windows routines do.
// Nothing is held open: every call opens the file, does its work and closes it.
// Text is UTF-8, or Windows-1252 for a file written by the old Windows program
// (told apart by the bytes); a rewrite keeps the file's encoding where it can.
class IniFile {
public:
    explicit IniFile(QString path);

    const QString &path() const { return path_; }

    // A missing file, section or key reads as an empty text.
    QString readString(const QString &section, const QString &key) const;

    // Creates the file (readable and writable by its owner alone, in folders made as needed)
    // and the section when needed; every other line stays as it was, and the file its mode.
    // Throws IniFileError when the file cannot be written or the value holds a line break.
    void writeString(const QString &section, const QString &key, const QString &value) const;

private:
    QString path_;
};

} // namespace zeltra
