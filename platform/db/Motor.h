#pragma once

#include <QString>

// The database engine the program is built with, and the encryption schemes of its files.
namespace zeltra::db {

// The engine's versions, as "Sobre" and the tools show them:
// "SQLite 3.53.4, SQLite3 Multiple Ciphers 2.4.0".
QString versaoMotor();

// How a file is encrypted. New files take SQLCipher 4's scheme (AES-256, HMAC-SHA512,
// PBKDF2-HMAC-SHA512 with 4096-byte pages); the program's earlier versions wrote SQLCipher 3's
// (AES-256, HMAC-SHA1, PBKDF2-HMAC-SHA1, 64,000 rounds, 1024-byte pages), which is read so that
// their files can be brought over.
enum class Esquema { SqlCipher4, SqlCipher3 };

// Rounds of the key derivation of SQLCipher 4's scheme: its own default, so that any tool that
// knows the scheme opens the file with the password alone. It costs about 150 ms of one core of
// the reference machine per opening (the derivation is the whole cost of opening), against 45 ms
// for the earlier scheme; fewer rounds would make a guessed password cheaper to try.
inline constexpr int kRodadasChave = 256000;

} // namespace zeltra::db
