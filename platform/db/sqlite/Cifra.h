#pragma once

#include "db/Motor.h"

struct sqlite3;

namespace zeltra::db {

// The scheme in which the handle keys what it opens or attaches from now on.
void configuraEsquema(sqlite3 *db, Esquema esquema);
// Keys the handle, just opened and not yet read, with the password under the scheme. The key
// is checked by the first read.
int aplicaChave(sqlite3 *db, const QString &senha, Esquema esquema);

} // namespace zeltra::db
