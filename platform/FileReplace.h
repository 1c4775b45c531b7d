#pragma once

#include <QString>

#include <functional>
#include <optional>

class QIODevice;

namespace zeltra {

// Puts the file `replacement` in the place of `target` in one atomic step: whatever happens,
// even a crash or a power cut, `target` is afterwards either whole as it was or whole as the
// replacement. Both must lie in the same folder. The replacement takes over the mode and owner
// of the file it replaces, and is flushed to the disk first.
// Returns false (and leaves `target` as it was) when the replacement cannot be made.
bool replaceFileAtomically(const QString &replacement, const QString &target, QString *error = nullptr);

// Puts a copy of `source` at `target`, which must not exist: the copy is written and flushed
// under a temporary name beside the target, readable and writable by its owner alone, and
// appears under its name whole or not at all; a file that is already there (or that appears
// meanwhile) is never written over. Returns false, with the reason, when no copy was placed.
bool copyFileIfAbsent(const QString &source, const QString &target, QString *error = nullptr);

// Makes the folder, and those above it, when missing; the folder itself, when made here, is
// the user's alone (it holds the business's data). False when it is not there afterwards.
bool makeOwnFolder(const QString &path);

// Who may use a file: what a file that replaces it must keep.
struct FileOwnership {
    uint mode = 0;    // permission bits
    uint owner = 0;
    uint group = 0;
};

// The ownership of the file (a link is not followed); nullopt when there is no such file.
std::optional<FileOwnership> ownershipOf(const QString &path);

// Gives the open file the mode, and where this program may, the owner and group. False
// when even the mode cannot be set.
bool giveOwnership(int fileDescriptor, const FileOwnership &ownership);

// Makes an existing file readable and writable by its owner alone, as every new file that
// holds the user's data starts out.
bool restrictToOwner(const QString &path);

// What became of writing a file through a temporary one: written, refused with a reason, or
// stopped by the writer (neither).
struct FileWriteResult {
    bool written = false;
    QString error;
    bool cancelled() const { return !written && error.isEmpty(); }
};

// Writes a new file beside `target` through `write` and puts it in the target's place only
// once it is whole; the old file stays as it was until then, and the new one is dropped when
// `write` returns false (cancelled) or a write fails (a full disk, say).
FileWriteResult writeFileAtomically(const QString &target, const std::function<bool(QIODevice &)> &write);

} // namespace zeltra
