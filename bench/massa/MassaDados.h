#pragma once

#include <QString>
#include <QtGlobal>

namespace zeltra::db {
class Connection;
}

// Realistic volumes for benchmarks and scale tests: clients with Brazilian names spread over
// every municipality, companies, and titles with their installments and invoices. The same
// seed always gives the same rows.
namespace zeltra::massa {

// A copy of the supplied database in the folder, open on the connection.
void abreCopiaDoBancoFornecido(db::Connection &conexao, const QString &pasta);

// Clients numbered 1..quantidade.
void geraClientes(db::Connection &conexao, int quantidade, quint32 semente = 2026);

// Companies numbered from the next free number; returns the first one.
int geraEmpresas(db::Connection &conexao, int quantidade, quint32 semente = 2026);

struct Titulos {
    int quantidade = 0;          // titles, numbered per company from 1
    int parcelasPorTitulo = 5;   // installments of each title
    int faturasPorTitulo = 1;    // invoices of each title
    int empresas = 2;            // spread over this many existing companies (the first ones)
    int clientes = 0;            // drawees and guarantors drawn from clients 1..clientes
};

// Titles of every type with installments due from two years ago to a year ahead, about half
// received. Needs the companies and clients to exist.
void geraTitulos(db::Connection &conexao, const Titulos &titulos, quint32 semente = 2026);

// The peak resident memory of the process so far, in MiB (0 where the system does not say).
double picoDeMemoriaMiB();

} // namespace zeltra::massa
