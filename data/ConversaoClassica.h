#pragma once

#include "Money.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

// Bringing the classic program's Access (Jet 4) "Dados.mdb" over into a database file of this
// program: a new file with the current structure and every row of the old one. The Access file
// is only read, never written to.
namespace zeltra::data {

// The steps of a conversion, in the order they come.
enum class EtapaConversao {
    Reserva,       // (in a folder) the classic file is about to get its second name beside the new one
    Origem,        // the Access file is open and its tables known
    Sobras,        // what an interrupted conversion left is removed
    Copia,         // the new file is about to be created
    Tabelas,       // its tables are about to be created
    Linhas,        // a table's rows are about to be copied (once per table)
    Gravacao,      // the rows are about to be committed
    Atualizacao,   // the older shapes are about to be brought up to date
    Verificacao,   // the new file is checked against the Access file
    Conferida,     // the new file is checked and closed
    Substituicao,  // the new file is about to take its place
    Substituida,   // it has taken it
};
using SondaConversao = std::function<void(EtapaConversao)>;

// A table as each side counts it once the new file is written: they are equal, or there is no
// new file.
struct TabelaConvertida {
    QString nome;
    qint64 linhas = 0;                  // in the Access file
    qint64 linhasNoNovo = 0;            // in the new file
    QMap<QString, Money> somas;         // of each amount column, in the Access file
    QMap<QString, Money> somasNoNovo;   // the same columns in the new file
};

// What a conversion did, for the user's report.
struct RelatorioConversao {
    QList<TabelaConvertida> tabelas;
    QStringList orfaos;            // rows that refer to a row that does not exist, kept as they are
    QStringList textosAlterados;   // values whose text had to be changed
    bool senhaDifere = false;      // the Access file keeps a password other than the configured one
    QStringList avisos;            // what else the user should know
};

// What the user is told when the Access file's password is not the configured one.
inline constexpr const char *kAvisoSenhaDiferente =
    "A senha guardada no banco de dados do Access difere da senha configurada; o novo arquivo usa a senha configurada.";

// The tables of the Access file that this program knows, with their row counts, for the
// question before the conversion. Throws jet::ErroJet when the file cannot be read.
QList<QPair<QString, qint64>> tabelasDoClassico(const QString &classico);

// Writes `destino` from the Access file `classico`: through a temporary file beside it, filled
// in one transaction, brought up to date, checked (every table with its rows, every amount
// column with its sum), and only then put in the place of `destino`. The new file is protected
// by `senha`; a different password in the Access file is reported, not refused. Throws, with
// the reason in Portuguese, when it was not done; `destino` is then as it was.
RelatorioConversao converteClassico(const QString &classico, const QString &destino, const QString &senha,
                                    const SondaConversao &sonda = {});

// The name the classic file keeps beside the converted one.
inline constexpr const char *kArquivoClassico = "Dados-classico.mdb";

// Converts the folder's "Dados.mdb" (found as arquivoBanco finds it) when it is an Access file: the classic file is kept as
// "Dados-classico.mdb" (the same file, linked under that name, never copied or written) and
// the new file takes the name "Dados.mdb" in one atomic step. Until that step "Dados.mdb" is
// the classic file, so an interrupted conversion is simply offered again.
RelatorioConversao converteNaPasta(const QString &pasta, const QString &senha, const SondaConversao &sonda = {});

} // namespace zeltra::data
