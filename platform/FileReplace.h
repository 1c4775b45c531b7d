#pragma once

#include <QString>

namespace zeltra {

// Puts the file `replacement` in the place of `target` in one atomic step: whatever happens,
// even a crash or a power cut, `target` is afterwards either whole as it was or whole as the
// replacement. Both must lie in the same folder. The replacement is flushed to the disk first.
// Returns false (and leaves `target` as it was) when the replacement cannot be made.
bool replaceFileAtomically(const QString &replacement, const QString &target, QString *error = nullptr);

} // namespace zeltra
