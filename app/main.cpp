#include "Aplicacao.h"
#include "Janelas.h"

int main(int argc, char *argv[])
{
    zeltra::Aplicacao app(argc, argv);
    zeltra::preparaAplicacao(app);
    zeltra::registraServicos();
    const int saida = zeltra::executaPrograma(zeltra::TDados::Ambiente::doPrograma(), zeltra::registraJanelas);
    zeltra::finalizaServicos();
    return saida;
}
