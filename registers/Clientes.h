#pragma once

#include "TelaFilha.h"
#include "db/Query.h"

#include <QPointer>

#include <memory>
#include <optional>

namespace Ui {
class TfrmClientes;
}

namespace zeltra {

class CampoDocumento;
class Teclas;

// "Cadastro de Clientes/Avalistas": the clients, drawees and guarantors of the titles.
class TfrmClientes : public TelaFilha {
    Q_OBJECT
public:
    explicit TfrmClientes(QWidget *parent = nullptr);
    ~TfrmClientes() override;

    Ui::TfrmClientes *ui() const { return ui_.get(); }
    db::Query qrClientes;
    db::Query qrSequencial;
    db::Query qrChecaCodigo;
    CampoDocumento *documento() const { return documento_; }

    void btNovoClick();
    void btAlteraClick();
    void btExcluiClick();
    void btGravaClick();
    void btCancelaClick();
    void btPesquisaClick();
    // "Extrato do Cliente" of the client shown.
    void btExtratoClick();
    // The client saved and shown, when its statement can be opened.
    std::optional<qint64> clienteMostrado();
    void btVisualizaClick();
    void RzShapeButton1Click();
    void RzDBEdit1Exit();
    void RzDBEdit7Exit();
    void pesquisaMunicipio();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void atualizaBotoes();
    void atualizaListaDeClientes();
    bool confirmaDocumentoRepetido();

    std::unique_ptr<Ui::TfrmClientes> ui_;
    QString cepAoEntrar_;   // the postal code when the focus came to it
    CampoDocumento *documento_ = nullptr;
    Teclas *teclas_ = nullptr;
};

extern QPointer<TfrmClientes> frmClientes;

} // namespace zeltra
