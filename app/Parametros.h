#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmParametros;
}

namespace zeltra {

// "Parâmetros do sistema": the proxy server through which the update check reaches the
// maker's server, and the panel of overdue installments. OK and Aplicar write the four keys of
// section Proxy (the user scrambled, the password protected) and those of the panel; Cancelar
// writes nothing. Saved settings take effect at the next start.
class TfrmParametros : public QDialog {
    Q_OBJECT
public:
    explicit TfrmParametros(QString arquivoConf, QWidget *parent = nullptr);
    ~TfrmParametros() override;

    Ui::TfrmParametros *ui() const { return ui_.get(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void btnOkClick();
    void btnCancelaClick();
    void btnAplicaClick();
    bool grava();

    std::unique_ptr<Ui::TfrmParametros> ui_;
    QString arquivoConf_;
};

} // namespace zeltra
