/*
 * Times benchmark work as the median of several runs, in milliseconds. mede times a callback
 * together with the events it leaves pending, and sqlPuro times bare statements read to the end or
 * to a row limit. Both use mediana.
 */
#include "Medicao.h"

#include "db/Connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>

namespace zeltra::massa {

// Takes the upper median after sorting: [1, 2, 3, 4] gives the element at index 2, which is 3. No
// times at all gives 0.
double mediana(QList<double> tempos)
{
    std::sort(tempos.begin(), tempos.end());
    return tempos.isEmpty() ? 0 : tempos[tempos.size() / 2];
}

double mede(int rodadas, const std::function<void()> &preparo, const std::function<void()> &acao)
{
    QList<double> tempos;
    for (int i = 0; i < rodadas; ++i) {
        preparo();
        QElapsedTimer t;
        t.start();
        acao();
        // Processing events inside the timed span makes work that acao posts for later count as
        // its cost.
        QCoreApplication::processEvents();
        tempos << t.nsecsElapsed() / 1e6;
    }
    return mediana(tempos);
}

double sqlPuro(db::Connection &conexao, const QList<Comando> &comandos, int rodadas)
{
    QList<double> tempos;
    for (int i = 0; i < rodadas; ++i) {
        QElapsedTimer t;
        t.start();
        for (const Comando &c : comandos) {
            db::Statement s(conexao, c.sql);
            s.bind(c.params);
            // A negative linhas reads every row; otherwise stepping stops after linhas rows. Each
            // column is read, so its value is actually fetched.
            for (int n = 0; (c.linhas < 0 || n < c.linhas) && s.step(); ++n) {
                for (int col = 0; col < s.columnCount(); ++col)
                    s.column(col);
            }
        }
        tempos << t.nsecsElapsed() / 1e6;
    }
    return mediana(tempos);
}

} // namespace zeltra::massa
