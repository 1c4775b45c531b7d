// Brings the database of a folder over to the current scheme and is killed, as a power cut or a
// killed process would stop it, when the step given is reached (the first time).
//   mata_conversao FOLDER STEP
// Exits 0 when the step never came, 1 when the work failed.
#include "Compactacao.h"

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
    QString erro;
    const bool feito = zeltra::data::ConverteBanco(args[1], QStringLiteral("k7d3m9x2q8w4"), &erro,
                                                   [alvo](zeltra::data::EtapaReparo etapa) {
                                                       if (static_cast<int>(etapa) == alvo)
                                                           std::raise(SIGKILL);
                                                   });
    if (!feito)
        std::fprintf(stderr, "%s\n", qPrintable(erro));
    return feito ? 0 : 1;
}
