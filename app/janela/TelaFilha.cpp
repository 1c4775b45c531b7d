#include "TelaFilha.h"

#include "ui/Messages.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>

namespace zeltra {

TelaFilha::TelaFilha(QWidget *parent) : QWidget(parent)
{
    usaFonteDeFormulario(this);
}

QFont TelaFilha::fonteDeFormulario(QFont base)
{
    base.setPixelSize(11);
    return base;
}

void TelaFilha::usaFonteDeFormulario(QWidget *janela)
{
    janela->setFont(fonteDeFormulario(janela->font()));
}

void TelaFilha::fechaSeGravado(bool editando, QCloseEvent *event)
{
    if (editando) {
        ui::inform(QStringLiteral("Atenção"), QStringLiteral("É necessário salvar o cadastro antes de fechar!!"), ui::Icon::Warning);
        event->ignore();
        return;
    }
    event->accept();
}

bool TelaFilha::event(QEvent *event)
{
    const bool tratado = QWidget::event(event);
    // Closed from inside (its own button), the frame would stay on screen, empty: it goes too.
    // Closed by its frame, the frame is already closing and this does nothing.
    if (event->type() == QEvent::Close && event->isAccepted()) {
        if (auto *moldura = qobject_cast<QMdiSubWindow *>(parentWidget()))
            moldura->close();
    }
    return tratado;
}

void TelaFilha::keyPressEvent(QKeyEvent *event)
{
    if (fechaComEscape_ && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace zeltra
