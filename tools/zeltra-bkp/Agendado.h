#pragma once

#include <QDateTime>
#include <QDir>
#include <QString>
#include <QStringList>

#include <optional>

// The scheduled backup of a user's database ("zeltra-bkp scheduled", run by a timer): which
// database, into which folder, under which name, and how many archives are kept.
namespace zeltra::backup::agendado {

constexpr int kManterPadrao = 14;

// What the command line gave; empty means "from the configuration file, or the default".
struct Opcoes {
    QString conf;    // the configuration file; the user's own by default
    QString pasta;   // where the archives go
    QString manter;  // how many archives are kept
};

// What a run does. The database is the one the program uses: the folder of "[Dados] Banco"
// of the configuration file, or the user's own database folder. The archives go to "[Backup]
// Pasta" ("~/" is the user's home folder), or "Zeltra/Backups" in the user's documents; the
// last "[Backup] Manter" of them are kept (14 when not set).
struct Plano {
    QString banco;
    QString pasta;
    int manter = kManterPadrao;
};

// The plan, or nullopt with the reason in Portuguese (a count that is not a whole number of at
// least 1, a database that is not there). Reads the configuration file, writes nothing.
std::optional<Plano> planeja(const Opcoes &opcoes, QString *erro);

// "Duplicatas-2025-01-31-220000.bkp": the name of the archive made at that moment; names sort
// in the order the archives were made.
QString nomeDoArquivo(const QDateTime &quando);

// True for a name that nomeDoArquivo gives.
bool ehArquivoAgendado(const QString &nome);

// The scheduled archives of the folder beyond the `manter` newest, oldest first. Only names
// that nomeDoArquivo gives count: other files of the folder are never touched.
QStringList excedentes(const QDir &pasta, int manter);

} // namespace zeltra::backup::agendado
