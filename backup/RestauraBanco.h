#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace zeltra::backup {

class TBackupFile;

// The steps of a restore, for the probe.
enum class EtapaRestauracao { Restauracao, Verificacao, Substituicao };
// Called as each step begins; an exception it throws makes that step fail. Tests use it to
// interrupt the restore at each step.
using SondaRestauracao = std::function<void(EtapaRestauracao)>;
// Opens the restored database file, checks it and brings it up to date; true when it is fit
// to take the place of the database (the data module's preparaRestaurado).
using PreparaBanco = std::function<bool(const QString &arquivo)>;

enum class ResultadoRestauracao {
    Restaurado,       // the database was replaced by the restored one
    EmUso,            // another program has the database open: nothing was done
    SemPasta,         // the database's folder could not take the restored files (no temporary
                      // folder, a full disk): nothing changed
    Recusado,         // the archive could not be restored, the user gave up, or it holds no sound
                      // database for this installation: nothing changed
};

struct Restauracao {
    ResultadoRestauracao resultado = ResultadoRestauracao::Recusado;
    QStringList naoRepostos;   // other archived files that could not be put in the folder
};

// Restores the archive into a fresh temporary folder beside the database (in pastaBanco),
// holding the database file's exclusive lock throughout. The restored "Dados.mdb" must pass
// `prepara`; only then does it take the place of the database, in one atomic step, the old
// file whole until that instant. The other archived files follow it into the folder. The
// temporary folder is removed on every path (and one left by an interrupted run, at the next
// restore). Errors of the archive reach the component's handlers; a damaged archive also
// ends here, never as an exception.
Restauracao restauraBanco(TBackupFile &componente, const QString &arquivo, const QString &pastaBanco,
                          const PreparaBanco &prepara, const SondaRestauracao &sonda = {});

} // namespace zeltra::backup
