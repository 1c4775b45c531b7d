// Converts the classic database of a folder and is killed, as a power cut or a killed process
// would stop it, at the given step (counting every step reached, the copy of each table's rows
// among them).
//   mata_conversao_jet FOLDER N
// Exits 0 when the conversion ended before step N came, 1 when it failed.
#include "ConversaoClassica.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    const int alvo = args[2].toInt();
    int passos = 0;
    try {
        zeltra::data::converteNaPasta(args[1], QStringLiteral("k7d3m9x2q8w4"), [&](zeltra::data::EtapaConversao) {
            if (++passos == alvo)
                std::raise(SIGKILL);
        });
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
