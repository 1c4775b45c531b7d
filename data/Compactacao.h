#pragma once

#include <QString>

#include <functional>

// Compacting and repairing the database file in place.
namespace zeltra::data {

enum class EtapaReparo { Copia, Verificacao, Substituicao };

// Called as each step of the repair begins; an exception it throws makes that step fail.
// Tests use it to interrupt the repair at each step.
using SondaReparo = std::function<void(EtapaReparo)>;

// Writes a compacted copy of the database file `origem` to `destino`, protected by the same
// password, and checks the copy (its integrity, and every table with the rows of the original).
// Returns false, with no copy left behind, when anything fails.
bool CompactaBanco(const QString &origem, const QString &destino, const QString &senha, const SondaReparo &sonda = {});

// The whole repair of "Dados.mdb" in the folder (found as arquivoBanco finds it): a
// "Dados.new" left by an earlier run is removed, the compacted copy is written there, readable
// by its owner alone, and checked; then it takes the place of "Dados.mdb" atomically, with
// its mode and owner. At every moment "Dados.mdb" is whole, either old or new.
bool ReparaBanco(const QString &pasta, const QString &senha, const SondaReparo &sonda = {});

} // namespace zeltra::data
