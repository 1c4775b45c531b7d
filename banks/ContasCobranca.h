#pragma once

#include "TelaFilha.h"
#include "db/Query.h"

#include <QPointer>

#include <memory>

namespace Ui {
class TfrmContasCobranca;
}

namespace zeltra {

class Teclas;

// "Contas de Cobrança": each company's agreements with banks, one record at a time, checked
// against the bank's rules before they are stored.
class TfrmContasCobranca : public TelaFilha {
    Q_OBJECT
public:
    explicit TfrmContasCobranca(QWidget *parent = nullptr);
    ~TfrmContasCobranca() override;

    Ui::TfrmContasCobranca *ui() const { return ui_.get(); }
    db::Query qrContas;
    db::Query qrBancos;
    db::Query qrLayouts;

    void btNovoClick();
    void btAlteraClick();
    void btExcluiClick();
    void btGravaClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    std::unique_ptr<Ui::TfrmContasCobranca> ui_;
    Teclas *teclas_ = nullptr;
};

extern QPointer<TfrmContasCobranca> frmContasCobranca;

} // namespace zeltra
