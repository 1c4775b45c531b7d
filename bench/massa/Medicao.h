#pragma once

#include "db/Statement.h"

#include <QList>
#include <QString>

#include <functional>

namespace zeltra::db {
class Connection;
}

// How the benchmarks time what they do: the median of several runs, in milliseconds.
namespace zeltra::massa {

double mediana(QList<double> tempos);

// Runs preparo (not timed), then acao and the events it posted (timed), so many times.
double mede(int rodadas, const std::function<void()> &preparo, const std::function<void()> &acao);

// A bare statement: prepared, bound and stepped for its first rows (as a grid shows them) or
// for all (linhas negative), every column read.
struct Comando {
    QString sql;
    db::Params params;
    int linhas = -1;
};

// The statements one after the other, so many times.
double sqlPuro(db::Connection &conexao, const QList<Comando> &comandos, int rodadas);

} // namespace zeltra::massa
