#pragma once

#include "CEP.h"
#include "TelaFilha.h"
#include "db/Query.h"

#include <QPointer>

#include <functional>
#include <memory>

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

    // Services built apart, plugged in when they land; until then leaving the postal code does
    // nothing and the print and e-mail buttons stay disabled.
    static inline std::function<EnderecoCEP(const QString &cep)> BuscaCEP;
    static inline std::function<void(db::Query &clientes)> imprimeRelacao;
    static inline std::function<void(const QString &para)> enviaEmail;

    void btNovoClick();
    void btAlteraClick();
    void btExcluiClick();
    void btGravaClick();
    void btCancelaClick();
    void btPesquisaClick();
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

    std::unique_ptr<Ui::TfrmClientes> ui_;
    QString cepAoEntrar_;   // the postal code when the focus came to it
    CampoDocumento *documento_ = nullptr;
    Teclas *teclas_ = nullptr;
};

extern QPointer<TfrmClientes> frmClientes;

} // namespace zeltra
