#include "Aplicacao.h"
#include "Janelas.h"

#if ZELTRA_SYSTEM_INSTALL
#include "report/Fonts.h"
#endif

int main(int argc, char *argv[])
{
    zeltra::Aplicacao app(argc, argv);
    zeltra::preparaAplicacao(app);
#if ZELTRA_SYSTEM_INSTALL
    // The documents' faces come from the system's font package rather than from beside the program.
    zeltra::report::setFontFolder(QStringLiteral(ZELTRA_FONTES_SISTEMA));
#endif
    zeltra::registraServicos();
    const int saida = zeltra::executaPrograma(zeltra::TDados::Ambiente::doPrograma(), zeltra::registraJanelas);
    zeltra::finalizaServicos();
    return saida;
}
