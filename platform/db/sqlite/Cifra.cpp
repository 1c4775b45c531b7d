/*
 * Configures SQLite3 Multiple Ciphers for a database: reports both library versions, selects the
 * SQLCipher scheme of a file, and applies a password after that scheme is set.
 */
#include "db/sqlite/Cifra.h"

#include <sqlite3.h>

namespace zeltra::db {

QString versaoMotor()
{
    return QStringLiteral("SQLite %1, %2").arg(QString::fromLatin1(sqlite3_libversion()),
                                               QString::fromLatin1(sqlite3mc_version()));
}

void configuraEsquema(sqlite3 *db, Esquema esquema)
{
    // "legacy" sets every parameter of that version's scheme at once.
    sqlite3mc_config_cipher(db, "sqlcipher", "legacy", esquema == Esquema::SqlCipher4 ? 4 : 3);
    // Version 4 also takes its key-derivation round count from kRodadasChave.
    if (esquema == Esquema::SqlCipher4)
        sqlite3mc_config_cipher(db, "sqlcipher", "kdf_iter", kRodadasChave);
}

// The scheme is set before sqlite3_key so the key is derived by the right scheme; the return value
// is SQLite's result code.
int aplicaChave(sqlite3 *db, const QString &senha, Esquema esquema)
{
    configuraEsquema(db, esquema);
    const QByteArray chave = senha.toUtf8();
    return sqlite3_key(db, chave.constData(), static_cast<int>(chave.size()));
}

} // namespace zeltra::db
