#pragma once

#include "TelaFilha.h"
#include "db/Query.h"

#include <QPointer>

#include <memory>

namespace Ui {
class TfrmEmpresa;
}

namespace zeltra {

class CampoDocumento;
class Teclas;

// "Dados da Empresa": the issuing companies, one record at a time, with their logo.
class TfrmEmpresa : public TelaFilha {
    Q_OBJECT
public:
    explicit TfrmEmpresa(QWidget *parent = nullptr);
    ~TfrmEmpresa() override;

    Ui::TfrmEmpresa *ui() const { return ui_.get(); }
    db::Query qrEmpresa;
    CampoDocumento *documento() const { return documento_; }

    void btNovoClick();
    void btAlteraClick();
    void btExcluiClick();
    void btGravaClick();
    void btCancelaClick();
    void btFecharClick();
    void RzBitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void atualizaListaDeEmpresas();

    std::unique_ptr<Ui::TfrmEmpresa> ui_;
    CampoDocumento *documento_ = nullptr;
    Teclas *teclas_ = nullptr;
};

extern QPointer<TfrmEmpresa> frmEmpresa;

} // namespace zeltra
