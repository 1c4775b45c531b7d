#pragma once

#include <QString>

namespace zeltra::data {

// The database file of the folder: "Dados.mdb", or the one file whose name differs from it
// only in letter case (an archive made on Windows restores it as "dados.mdb"). When the
// folder holds neither, "Dados.mdb" in it.
QString arquivoBanco(const QString &pasta);

} // namespace zeltra::data
