#include "CampoDocumento.h"

#include "Funcoes.h"
#include "Teclas.h"
#include "db/Query.h"
#include "ui/DbControls.h"
#include "ui/Messages.h"

#include <QFocusEvent>

namespace zeltra {

CampoDocumento::CampoDocumento(ui::DbEdit *edit, db::Query *query, const QString &campo, QObject *parent)
    : QObject(parent), edit_(edit), query_(query), campo_(campo)
{
    edit->installEventFilter(this);
}

bool CampoDocumento::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edit_ && event->type() == QEvent::FocusOut && saidaDoUsuario(edit_, static_cast<QFocusEvent *>(event)))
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
