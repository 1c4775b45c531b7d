#include "Aplicacao.h"
#include "Atualizacao.h"
#include "Janelas.h"
#include "Reinicio.h"

int main(int argc, char *argv[])
{
    zeltra::Aplicacao app(argc, argv);
    zeltra::preparaAplicacao(app);
    zeltra::TDados::Ambiente ambiente = zeltra::TDados::Ambiente::doPrograma();
    ambiente.checaAtualizacao = zeltra::ChecaAtualizacao;
    const int saida = zeltra::executaPrograma(std::move(ambiente), zeltra::registraJanelas);
    // An update installed during this run: its program starts now that this one has closed all.
    zeltra::online::iniciaProgramaAgendado();
    return saida;
}
