#include "CampoDocumento.h"

#include "Funcoes.h"
#include "db/Query.h"
#include "ui/DbControls.h"
#include "ui/Messages.h"

#include <QFocusEvent>

namespace zeltra {

bool saidaDoUsuario(const QFocusEvent *event)
{
    // The user moved on (Tab, a click, a shortcut); not another program taking the screen, nor
    // the window putting the focus elsewhere after a message.
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::MouseFocusReason:
    case Qt::ShortcutFocusReason:
        return true;
    default:
        return false;
    }
}

CampoDocumento::CampoDocumento(ui::DbEdit *edit, db::Query *query, const QString &campo, QObject *parent)
    : QObject(parent), edit_(edit), query_(query), campo_(campo)
{
    edit->installEventFilter(this);
}

bool CampoDocumento::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edit_ && event->type() == QEvent::FocusOut && saidaDoUsuario(static_cast<QFocusEvent *>(event)))
        verifica();
    return QObject::eventFilter(watched, event);
}

bool CampoDocumento::verifica()
{
    CampoValido = true;
    if (verificando_ || !query_ || !query_->isEditing())
        return CampoValido;
    verificando_ = true;
    const DocumentoVerificado d = VerificaDocumento(edit_->text());
    ui::guarded([&] { query_->field(campo_).setValue(d.valor); });
    if (!d.mensagem.isEmpty()) {
        ui::inform(QStringLiteral("Atenção"), d.mensagem, ui::Icon::Error);
        CampoValido = false;
        edit_->setFocus();
    }
    verificando_ = false;
    return CampoValido;
}

void CampoDocumento::formataAntesDeGravar()
{
    db::Field &f = query_->field(campo_);
    const QString formatado = FormataDocumento(f.asString());
    if (formatado != f.asString())
        f.setValue(formatado);
}

} // namespace zeltra
