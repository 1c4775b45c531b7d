#pragma once

#include "db/Query.h"

#include <QDialog>
#include <QPointer>

#include <memory>

namespace Ui {
class TfrmPesqCli;
}

namespace zeltra {

// "Pesquisa de Clientes": finds clients by any combination of twelve criteria, refreshing
// the list at every keystroke, and hands the chosen client's code back in RetornoPesq of the
// main window (empty when the window closes without a choice).
class TfrmPesqCli : public QDialog {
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

} // namespace zeltra
