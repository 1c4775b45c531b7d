#include "CadFaturas.h"
#include "ui_CadFaturas.h"

#include "Dialogos.h"
#include "Teclas.h"
#include "db/Query.h"
#include "ui/Messages.h"

namespace zeltra {

QPointer<TfrmCadFaturas> frmCadFaturas;

TfrmCadFaturas::TfrmCadFaturas(db::Query *faturas, QWidget *parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TfrmCadFaturas>()), faturas_(faturas)
{
    ui_->setupUi(this);
    preparaDialogo(this);
    auto *u = ui_.get();
    botaoDeBarra(u->btGrava, icones::Grava);
    botaoDeBarra(u->btCancela, icones::Cancela);
    u->lkData->liga(faturas, QStringLiteral("Data"));
    u->txtNota->liga(faturas, QStringLiteral("Nota"));
    u->txtValor->liga(faturas, QStringLiteral("Valor"));
    u->txtNota->setMaxLength(8);

    auto *teclas = new Teclas(this);
    teclas->enterAvanca(u->lkData).enterAvanca(u->txtNota);
    teclas->enterExecuta(u->txtValor, [this] { btGravaClick(); });
    connect(u->btGrava, &QToolButton::clicked, this, [this] { ui::guarded([this] { btGravaClick(); }); });
    connect(u->btCancela, &QToolButton::clicked, this, &TfrmCadFaturas::btCancelaClick);
}

TfrmCadFaturas::~TfrmCadFaturas() = default;

void TfrmCadFaturas::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ui_->lkData->setFocus(Qt::OtherFocusReason);
}

// The database decides what it takes; a value the field cannot hold is told by the field, and
// a refusal of the database leaves the invoice pending here.
void TfrmCadFaturas::btGravaClick()
{
    faturas_->post();
    accept();
}

void TfrmCadFaturas::btCancelaClick()
{
    reject();
}

void TfrmCadFaturas::reject()
{
    faturas_->cancel();
    QDialog::reject();
}

} // namespace zeltra
