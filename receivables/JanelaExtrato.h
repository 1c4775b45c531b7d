#pragma once

#include "Extrato.h"
#include "TelaFilha.h"

#include <QPointer>

#include <memory>

namespace Ui {
class TfrmExtrato;
}

namespace zeltra {

class Teclas;

// "Extrato do Cliente": the client, the company (every one when empty), the due dates and the day
// the days late are counted to; "&Imprimir" shows the statement in the preview (print, PDF),
// "E&xportar" writes it to a spreadsheet file.
class TfrmExtrato : public TelaFilha {
    Q_OBJECT
public:
    explicit TfrmExtrato(QWidget *parent = nullptr);
    ~TfrmExtrato() override;

    Ui::TfrmExtrato *ui() const { return ui_.get(); }

    // Opened from the client register: that client chosen.
    void mostraCliente(qint64 cliente);

    void btImprimeClick();
    void btExportaClick();

private:
    // The statement the controls ask for; nothing, with the message shown, when they are not valid
    // or it has no installment.
    std::optional<receivables::Extrato> extrato();

    std::unique_ptr<Ui::TfrmExtrato> ui_;
    Teclas *teclas_ = nullptr;
};

extern QPointer<TfrmExtrato> frmExtrato;

} // namespace zeltra
