// Installs an update package and dies without a word (as a power cut would) at the chosen
// step, so that the tests can see what an interrupted update leaves behind.
//
//   sonda_atualizacao EXECUTAVEL PACOTE ASSINATURA CHAVE_PUBLICA_HEX ETAPA N
//
// ETAPA is the step's number (online::Etapa); the process ends at its N-th occurrence.
// Exit status 9 when it was interrupted, 0 when the installation ran to its end, 1 otherwise.
#include "Pacote.h"

#include <QFile>

#include <unistd.h>

using namespace zeltra::online;

namespace {

QByteArray le(const char *caminho)
{
    QFile f(QFile::decodeName(caminho));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 7)
        return 1;
    const int etapa = std::atoi(argv[5]);
    const int vez = std::atoi(argv[6]);
    int vistas = 0;
    const Instalacao instalacao{QFile::decodeName(argv[1]), QByteArray::fromHex(argv[4]), [&](Etapa e, const QString &) {
                                    if (static_cast<int>(e) == etapa && ++vistas == vez)
                                        ::_exit(9);
                                }};
    const ResultadoInstalacao r = InstalaPacote(instalacao, le(argv[2]), le(argv[3]));
    return r.situacao == ResultadoInstalacao::Instalada ? 0 : 1;
}
