#pragma once

#include <QString>

#include <optional>

// Per-user protection of small secrets (the proxy password): what one user protects on
// one machine only that user on that machine can read back. The key is a random file
// in the user's own configuration folder (readable by the user alone), bound to the
// machine's identity and the user's id.
namespace zeltra::secrets {

// The mark that starts every protected value and tells it apart from older forms.
inline constexpr const char *kMark = "ZP1:";

bool isProtected(const QString &stored);

// Throws std::runtime_error when the key file cannot be created.
QString protect(const QString &plain);

// The plain text, or nothing when the value is not in protected form or cannot be read
// here (another user, another machine, a damaged value).
std::optional<QString> unprotect(const QString &stored);

} // namespace zeltra::secrets
