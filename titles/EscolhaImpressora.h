#pragma once

#include "ImpressoraBoletos.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TformEscolhaImpressora;
}

namespace zeltra {

// "Impressora de Boletos": where the slips go, the last choice shown first. A CUPS queue of
// the system (taking the printer's commands raw), a device file, or a page printer.
class TformEscolhaImpressora : public QDialog {
    Q_OBJECT
public:
    TformEscolhaImpressora(const DestinoBoletos &atual, const QStringList &filas, const QStringList &impressoras,
                           QWidget *parent = nullptr);
    ~TformEscolhaImpressora() override;

    Ui::TformEscolhaImpressora *ui() const { return ui_.get(); }
    // The choice on the screen.
    DestinoBoletos destino() const;

    // Accepts only a choice with its queue, device or printer filled in.
    void accept() override;

private:
    void habilita();

    std::unique_ptr<Ui::TformEscolhaImpressora> ui_;
};

} // namespace zeltra
