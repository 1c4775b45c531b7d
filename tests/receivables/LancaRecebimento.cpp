// Posts receipts on a database from a program of its own, for the tests of two programs on one
// file and of a program killed while it posts.
//   lanca_recebimento FILE EMPRESA DUPLICATA PARCELA quita SIGNAL
//       reads what the installment owes today, waits until the file SIGNAL exists, then posts it
//       whole; exits 0 when posted, 3 when refused because the installment changed meanwhile
//   lanca_recebimento FILE EMPRESA DUPLICATA PARCELA centavos
//       posts receipts of R$ 0,01 one after the other until killed or the installment is settled
#include "Recebimentos.h"
#include "db/Connection.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <cstdio>

using namespace zeltra;
using namespace zeltra::receivables;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 6)
        return 2;
    db::Connection conn;
    conn.setParameters({args[1], QStringLiteral("k7d3m9x2q8w4")});
    conn.open();
    const ChaveParcela chave{args[2].toInt(), args[3].toInt(), args[4].toInt()};
    NovoRecebimento r;
    r.parcela = chave;
    r.data = QDate(2025, 3, 10);
    r.meio = QStringLiteral("Pix");
    try {
        if (args[5] == QLatin1String("quita") && args.size() == 7) {
            const EstadoParcela estado = leParcela(conn, chave);
            r.principal = estado.principalAberto;
            r.principalAbertoVisto = estado.principalAberto;
            std::printf("lido\n");
            std::fflush(stdout);
            while (!QFile::exists(args[6]))
                QThread::msleep(1);
            lancaRecebimento(conn, r);
            return 0;
        }
        r.principal = Money::fromCents(1);
        for (;;)
            lancaRecebimento(conn, r);
    } catch (const ParcelaMudou &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.mensagem()));
        return 3;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
