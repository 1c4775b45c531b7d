#pragma once

#include "TelaPesquisa.h"
#include "db/Query.h"

#include <QPointer>

#include <memory>
#include <optional>

namespace Ui {
class TfrmPesqCli;
}

namespace zeltra {

// "Pesquisa de Clientes": finds clients by any combination of twelve criteria, refreshing
// the list at every keystroke, and hands the chosen client's code back.
class TfrmPesqCli : public TelaPesquisa {
    Q_OBJECT
public:
    explicit TfrmPesqCli(QWidget *parent = nullptr);
    ~TfrmPesqCli() override;

    Ui::TfrmPesqCli *ui() const { return ui_.get(); }
    db::Query qrPesquisa;

    void btPesquisaClick();
    void DBGrid1DblClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pesquisaCidade();
    std::unique_ptr<Ui::TfrmPesqCli> ui_;
};

extern QPointer<TfrmPesqCli> frmPesqCli;

// Opens the client search; the chosen client's code, nothing when the window closed without a choice.
std::optional<qint64> pesquisaCliente();

} // namespace zeltra
