#pragma once

#include <QList>
#include <QString>

// The database file that comes with the installation: the current structure, the version
// stamp, the one settings row, the Brazilian states and municipalities, empty registers.
namespace zeltra::data {

struct State {
    QString sigla;       // "SP"
    QString nome;        // "São Paulo"
    int codigoIbge = 0;  // 35
};

struct Municipality {
    int codigoIbge = 0;  // 3550308
    QString nome;        // "São Paulo"
    QString uf;          // "SP"
};

struct ReferenceData {
    QList<State> states;
    QList<Municipality> municipalities;
};

// The municipality that a company created by the upgrade lies in (Brasília - DF): the last
// municipality of the supplied list, numbered in the order of the IBGE codes.
inline constexpr int kLastMunicipioId = 5583;

// Reads "uf,nome" and "ibge,nome,uf" (UTF-8, with a header line). Throws std::runtime_error
// naming the file and line of anything malformed.
ReferenceData loadReferenceData(const QString &statesCsv, const QString &municipalitiesCsv);

// Writes a new supplied database at path, protected by the password.
void createSuppliedDatabase(const QString &path, const QString &password, const ReferenceData &reference);

} // namespace zeltra::data
