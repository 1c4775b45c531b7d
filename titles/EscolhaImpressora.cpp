/*
 * A dialog that chooses where the slips go: a print queue, a device or a page printer. The
 * constructor selects the option and name of the current destination, and habilita enables only
 * the chosen option's field. destino reads the choice back, and accept keeps the dialog open while
 * the chosen name is empty.
 */
#include "EscolhaImpressora.h"

#include "ui/Messages.h"
#include "ui_EscolhaImpressora.h"

namespace zeltra {

TformEscolhaImpressora::TformEscolhaImpressora(const DestinoBoletos &atual, const QStringList &filas,
                                               const QStringList &impressoras, QWidget *parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TformEscolhaImpressora>())
{
    ui_->setupUi(this);
    // Removes the help button from the title bar.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui_->cbFila->addItems(filas);
    ui_->cbPagina->addItems(impressoras);
    using T = DestinoBoletos::Tipo;
    // Each type selects its option and restores its name; Nenhum selects the queue and sets no
    // name.
    switch (atual.tipo) {
    case T::Cups:
        ui_->rbFila->setChecked(true);
        ui_->cbFila->setCurrentText(atual.nome);
        break;
    case T::Dispositivo:
        ui_->rbDispositivo->setChecked(true);
        ui_->txtDispositivo->setText(atual.nome);
        break;
    case T::Pagina:
        ui_->rbPagina->setChecked(true);
        ui_->cbPagina->setCurrentText(atual.nome);
        break;
    case T::Nenhum:
        // A dot-matrix printer is what the forms are made for.
        ui_->rbFila->setChecked(true);
        break;
    }
    // Connected to toggled on all three options, so switching options re-enables the fields at
    // once; the call after the connections sets the first state.
    for (QAbstractButton *opcao : {static_cast<QAbstractButton *>(ui_->rbFila), static_cast<QAbstractButton *>(ui_->rbDispositivo),
                                   static_cast<QAbstractButton *>(ui_->rbPagina)})
        connect(opcao, &QAbstractButton::toggled, this, &TformEscolhaImpressora::habilita);
    connect(ui_->btImprimir, &QPushButton::clicked, this, &TformEscolhaImpressora::accept);
    connect(ui_->btCancelar, &QPushButton::clicked, this, &TformEscolhaImpressora::reject);
    habilita();
}

TformEscolhaImpressora::~TformEscolhaImpressora() = default;

void TformEscolhaImpressora::habilita()
{
    ui_->cbFila->setEnabled(ui_->rbFila->isChecked());
    ui_->txtDispositivo->setEnabled(ui_->rbDispositivo->isChecked());
    ui_->cbPagina->setEnabled(ui_->rbPagina->isChecked());
}

DestinoBoletos TformEscolhaImpressora::destino() const
{
    using T = DestinoBoletos::Tipo;
    if (ui_->rbFila->isChecked())
        return {T::Cups, ui_->cbFila->currentText().trimmed()};
    if (ui_->rbDispositivo->isChecked())
        return {T::Dispositivo, ui_->txtDispositivo->text().trimmed()};
    return {T::Pagina, ui_->cbPagina->currentText()};
}

void TformEscolhaImpressora::accept()
{
    using T = DestinoBoletos::Tipo;
    const DestinoBoletos d = destino();
    // Any non-empty name, whatever the type, is enough to close with Accepted.
    if (!d.nome.isEmpty()) {
        QDialog::accept();
        return;
    }
    struct Falta {
        QWidget *campo;
        QString mensagem;
    };
    // With an empty name, the message and focus follow the type. For the page printer an empty
    // name means the list had nothing to choose, hence its wording. The dialog then stays open.
    const Falta falta = d.tipo == T::Cups ? Falta{ui_->cbFila, QStringLiteral("Informe a fila da impressora.")}
                        : d.tipo == T::Dispositivo
                            ? Falta{ui_->txtDispositivo, QStringLiteral("Informe o dispositivo da impressora.")}
                            : Falta{ui_->cbPagina, QStringLiteral("Não há impressora gráfica instalada.")};
    ui::inform(QStringLiteral("Atenção"), falta.mensagem, ui::Icon::Warning);
    falta.campo->setFocus();
}

} // namespace zeltra
