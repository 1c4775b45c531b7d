/*
 * Checks secrets::protect and unprotect. protect turns a text into a stored form that does not
 * contain it, using a key kept in a file under the user's generic config folder. unprotect gives
 * the text back only from an intact value made with that same key; otherwise it returns an empty
 * optional. The tests work on the real key file of the user running them. The last test deletes
 * it, so the next protect makes a new key.
 */
#include "QtPrinters.h"
#include "SecretProtection.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace secrets = zeltra::secrets;

namespace {

// The key file path these tests inspect and remove.
QString keyFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/zeltra/chave-protecao");
}

} // namespace

TEST(SecretProtection, ProtectedTextReadsBackOnlyHere)
{
    const QString stored = secrets::protect(QStringLiteral("s3nh@ çomplexa"));
    EXPECT_TRUE(secrets::isProtected(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("s3nh@")));
    EXPECT_EQ(secrets::unprotect(stored), QStringLiteral("s3nh@ çomplexa"));
    // Two protections of the same text differ (fresh nonce each time).
    EXPECT_NE(secrets::protect(QStringLiteral("x")), secrets::protect(QStringLiteral("x")));
}

TEST(SecretProtection, TheKeyFileIsTheUsersAlone)
{
    // protect runs first so that the key file exists before its permissions are read.
    secrets::protect(QStringLiteral("x"));
    const auto perms = QFile(keyFile()).permissions();
    EXPECT_TRUE(perms.testFlag(QFile::ReadOwner));
    EXPECT_FALSE(perms.testFlag(QFile::ReadGroup));
    EXPECT_FALSE(perms.testFlag(QFile::ReadOther));
}

TEST(SecretProtection, OtherFormsAndDamagedValuesDoNotRead)
{
    EXPECT_FALSE(secrets::unprotect(QStringLiteral("texto embaralhado")).has_value());
    QString stored = secrets::protect(QStringLiteral("segredo"));
    // Swaps one character near the end for another letter, so the value no longer checks out.
    stored[stored.size() - 3] = stored[stored.size() - 3] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    EXPECT_FALSE(secrets::unprotect(stored).has_value());
    // A bare short value does not read either.
    EXPECT_FALSE(secrets::unprotect(QStringLiteral("ZP1:")).has_value());
}

TEST(SecretProtection, AnotherUsersKeyCannotRead)
{
    const QString stored = secrets::protect(QStringLiteral("segredo"));
    ASSERT_TRUE(QFile::remove(keyFile()));   // as if another user (with another key) read it
    secrets::protect(QStringLiteral("outro"));
    // A key made after the deletion cannot read a value protected with the old one.
    EXPECT_FALSE(secrets::unprotect(stored).has_value());
}
