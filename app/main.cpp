#include "Aplicacao.h"
#include "Janelas.h"

#if ZELTRA_SYSTEM_INSTALL
#include "report/Fonts.h"
#endif

int main(int argc, char *argv[])
{
    zeltra::Aplicacao app(argc, argv);
#if ZELTRA_SYSTEM_INSTALL
    // The faces of the interface and the documents come from the system's font package rather
    // than from beside the program.
    zeltra::report::setFontFolder(QStringLiteral(ZELTRA_FONTES_SISTEMA));
#endif
    zeltra::preparaAplicacao(app);
    zeltra::registraServicos();
    const int saida = zeltra::executaPrograma(zeltra::TDados::Ambiente::doPrograma(), zeltra::registraJanelas);
    zeltra::finalizaServicos();
    return saida;
}
