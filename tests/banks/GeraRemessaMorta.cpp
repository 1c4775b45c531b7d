// Writes a remessa and is killed at the step named: the other side of the test that a kill at any
// step leaves a file and its marks together or neither.
//   gera_remessa_morta <database> <account> <folder> <step: 0 marks, 1 half written, 2 whole, 3 committed>
#include "Cobranca.h"
#include "Fixtures.h"
#include "db/Connection.h"

#include <QCoreApplication>

#include <csignal>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 5)
        return 2;
    zeltra::db::Connection conn;
    testing_support::openDatabase(conn, a[1]);
    const auto etapa = static_cast<zeltra::banks::EtapaRemessa>(a[4].toInt());
    zeltra::banks::geraRemessa(conn, {a[2].toLongLong(), a[3], {}, false, QDateTime(QDate(2026, 1, 5), QTime(9, 30))},
                               [etapa](zeltra::banks::EtapaRemessa e) {
                                   if (e == etapa)
                                       std::raise(SIGKILL);
                               });
    return 1;
}
