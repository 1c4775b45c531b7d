#include "Dialogos.h"

#include "TelaFilha.h"

#include <QDialog>
#include <QToolButton>

namespace zeltra {

void preparaDialogo(QDialog *dialogo)
{
    TelaFilha::usaFonteDeFormulario(dialogo);
    dialogo->setFixedSize(dialogo->size());
    dialogo->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                            | Qt::WindowCloseButtonHint);
}

void botaoDeBarra(QToolButton *botao, icones::Botao figura)
{
    botao->setIcon(icones::imBotaoAtivado(figura));
    botao->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    botao->setIconSize(QSize(28, 28));
    botao->setAutoRaise(true);
}

} // namespace zeltra
