/*
 * Encrypts small secrets for one user on one machine with libsodium's secretbox.
 * readOrCreateKeyFile supplies a random per-user key kept in the configuration folder,
 * effectiveKey mixes it with the machine id and, on Unix, the user id, and protect and unprotect
 * seal and open with the result. protect may create the key file, unprotect never does, so on an
 * account with no key file reading simply gives no value. The stored form is the mark followed by
 * base64 of the nonce and the sealed message.
 */
#include "SecretProtection.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QStandardPaths>
#include <QSysInfo>

#include <sodium.h>

#include <cstring>
#include <stdexcept>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace zeltra::secrets {
namespace {

QString keyFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/zeltra/chave-protecao");
}

QByteArray readOrCreateKeyFile(bool create)
{
    const QString path = keyFilePath();
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray key = file.readAll();
        // A file of any other length is not taken as a key.
        if (key.size() == crypto_secretbox_KEYBYTES)
            return key;
        if (!create)
            return QByteArray();
        // With create set, a file of the wrong length is replaced below by a newly drawn key.
        file.close();
    }
    if (!create)
        return QByteArray();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray key(crypto_secretbox_KEYBYTES, '\0');
    randombytes_buf(key.data(), static_cast<size_t>(key.size()));
    QFile out(path);
    // Throws when the file cannot be opened, made owner-only or written in full; the permissions
    // are set before the key bytes are written.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || out.write(key) != key.size())
        throw std::runtime_error("Não foi possível criar a chave de proteção de senhas do usuário.");
    return key;
}

// The key actually used: the user's random key bound to this machine and this user.
QByteArray effectiveKey(bool create)
{
    // sodium_init must run before the random and hashing calls that follow; a repeated call
    // returns without failing.
    if (sodium_init() < 0)
        throw std::runtime_error("A biblioteca de criptografia não pôde ser iniciada.");
    const QByteArray fileKey = readOrCreateKeyFile(create);
    if (fileKey.isEmpty())
        return QByteArray();
    QByteArray context = QSysInfo::machineUniqueId();
#ifdef Q_OS_UNIX
    context += QByteArray::number(static_cast<qulonglong>(getuid()));
#endif
    QByteArray key(crypto_secretbox_KEYBYTES, '\0');
    // A keyed hash of the machine and user context under the file key: the same key file copied to
    // another machine or account yields a different key.
    crypto_generichash(reinterpret_cast<unsigned char *>(key.data()), static_cast<size_t>(key.size()),
                       reinterpret_cast<const unsigned char *>(context.constData()), static_cast<size_t>(context.size()),
                       reinterpret_cast<const unsigned char *>(fileKey.constData()), static_cast<size_t>(fileKey.size()));
    return key;
}

} // namespace

bool isProtected(const QString &stored)
{
    return stored.startsWith(QLatin1String(kMark));
}

QString protect(const QString &plain)
{
    const QByteArray key = effectiveKey(true);
    const QByteArray message = plain.toUtf8();
    // Layout: the 24-byte nonce, then the 16-byte tag and the ciphertext; 5 bytes of text make 24
    // + 16 + 5 = 45 bytes.
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(box.data());
    // A fresh random nonce on each call, so protecting the same text twice gives different stored
    // values.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(message.constData()),
                          static_cast<unsigned long long>(message.size()), nonce,
                          reinterpret_cast<const unsigned char *>(key.constData()));
    return QLatin1String(kMark) + QString::fromLatin1(box.toBase64());
}

std::optional<QString> unprotect(const QString &stored)
{
    if (!isProtected(stored))
        return std::nullopt;
    const QByteArray box = QByteArray::fromBase64(stored.mid(static_cast<qsizetype>(strlen(kMark))).toLatin1());
    // Anything shorter than nonce plus tag cannot be a sealed value and would make the message
    // size below negative.
    if (box.size() < static_cast<qsizetype>(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return std::nullopt;
    // Reading passes false, so it never creates a key file.
    const QByteArray key = effectiveKey(false);
    if (key.isEmpty())
        return std::nullopt;
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    const qsizetype cipherSize = box.size() - static_cast<qsizetype>(crypto_secretbox_NONCEBYTES);
    QByteArray message(cipherSize - static_cast<qsizetype>(crypto_secretbox_MACBYTES), '\0');
    // A wrong key or altered bytes fail the tag check and give no value.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(message.data()),
                                   nonce + crypto_secretbox_NONCEBYTES,
                                   static_cast<unsigned long long>(cipherSize), nonce,
                                   reinterpret_cast<const unsigned char *>(key.constData())) != 0)
        return std::nullopt;
    return QString::fromUtf8(message);
}

} // namespace zeltra::secrets
