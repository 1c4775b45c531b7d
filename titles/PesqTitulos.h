#pragma once

#include "PesquisaTitulos.h"
#include "TelaPesquisa.h"
#include "db/Query.h"

#include <QPointer>

class QComboBox;
class QTimer;

#include <memory>
#include <optional>

namespace Ui {
class FrmPesqTitulos;
}

namespace zeltra {

// "Pesquisa de Títulos": the titles of every company found by number, client, guarantor or
// notes, the list refreshed at every change of a criterion; hands back the chosen title's
// number and company.
class TFrmPesqTitulos : public TelaPesquisa {
    Q_OBJECT
public:
    explicit TFrmPesqTitulos(QWidget *parent = nullptr);
    ~TFrmPesqTitulos() override;

    Ui::FrmPesqTitulos *ui() const { return ui_.get(); }
    db::Query qrPesquisa;

    // Runs the search again, the list ordered by the criterion that triggered it.
    void pesquisa(OrdemPesquisaTitulos ordem);
    // How long the typing in the notes must pause before they are searched.
    static constexpr int kPausaNaDigitacaoMs = 250;
    void DBGrid1DblClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::optional<qint64> clienteEscolhido(const QComboBox *lista) const;
    void escolheCliente(QComboBox *lista, std::optional<qint64> cliente);
    void pesquisaClienteF2();
    void pesquisaAvalistaF2();

    std::unique_ptr<Ui::FrmPesqTitulos> ui_;
    OrdemPesquisaTitulos ordem_ = OrdemPesquisaTitulos::Fatura;
    QTimer *esperaObservacoes_ = nullptr;
};

extern QPointer<TFrmPesqTitulos> frmPesqTitulos;

} // namespace zeltra
