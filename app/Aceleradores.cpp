#include "Aceleradores.h"

#include "AreaTrabalho.h"
#include "Principal.h"
#include "TelaFilha.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPointer>

#include <utility>

namespace zeltra {
namespace {

// The letter after the single "&" of a caption, or a null character.
QChar mnemonico(const QString &texto)
{
    for (qsizetype i = 0; i + 1 < texto.size(); ++i) {
        if (texto[i] != QLatin1Char('&'))
            continue;
        if (texto[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return texto[i + 1].toUpper();
    }
    return QChar();
}

class Aceleradores : public QObject {
public:
    using QObject::QObject;

protected:
    // The shortcut override claims the key; the key press that follows is taken out of the input
    // first and only then is the button clicked. Clicked earlier, a message the button raises
    // would run its own loop while the key press still waits, and the letter would land in
    // whatever input has the focus once the message is closed.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && tratada_ != 0) {
            const auto *tecla = static_cast<QKeyEvent *>(event);
            const bool mesma = tecla->key() == tratada_;
            tratada_ = 0;
            const QPointer<QAbstractButton> botao = std::exchange(botao_, nullptr);
            if (!mesma)
                return QObject::eventFilter(watched, event);
            if (botao && botao->isEnabled())
                botao->click();
            return true;
        }
        if (event->type() != QEvent::ShortcutOverride)
            return QObject::eventFilter(watched, event);
        auto *tecla = static_cast<QKeyEvent *>(event);
        if (tecla->modifiers() != Qt::AltModifier || tecla->text().isEmpty())
            return false;
        QWidget *tela = telaFilhaAtiva();
        if (!tela)
            return false;
        const QChar letra = tecla->text().at(0).toUpper();
        QList<QAbstractButton *> donos;
        for (QAbstractButton *b : tela->findChildren<QAbstractButton *>()) {
            if (b->isVisible() && mnemonico(b->text()) == letra)
                donos << b;
        }
        if (donos.isEmpty())
            return false;
        tecla->accept();
        tratada_ = tecla->key();
        botao_ = nullptr;
        for (QAbstractButton *b : donos) {
            if (b->isEnabled()) {
                botao_ = b;
                break;
            }
        }
        return true;
    }

private:
    int tratada_ = 0;
    QPointer<QAbstractButton> botao_;   // the button the key press will click
};

} // namespace

QWidget *telaFilhaAtiva()
{
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<TelaFilha *>(w))
            return w;
        if (w->isWindow())
            break;
    }
    if (frmPrincipal && QApplication::activeWindow() == frmPrincipal) {
        if (QMdiSubWindow *moldura = frmPrincipal->areaTrabalho()->activeSubWindow())
            return qobject_cast<TelaFilha *>(moldura->widget());
    }
    return nullptr;
}

void instalaAceleradoresDasTelas()
{
    static Aceleradores *filtro = nullptr;
    if (!filtro) {
        filtro = new Aceleradores(qApp);
        qApp->installEventFilter(filtro);
    }
}

} // namespace zeltra
