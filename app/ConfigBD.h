#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TformConfigBD;
}

namespace zeltra {

// "Configuração do banco de dados do sistema": asks for the folder that holds "Dados.mdb"
// when start-up cannot find it. Confirm accepts only such a folder and writes it, as typed,
// to Dados/Banco of the configuration file; Cancel asks for the end of the program. The
// example under the input is the installation's own default folder.
class TformConfigBD : public QDialog {
    Q_OBJECT
public:
    TformConfigBD(QString arquivoConf, const QString &pastaExemplo, QWidget *parent = nullptr);
    ~TformConfigBD() override;

    Ui::TformConfigBD *ui() const { return ui_.get(); }

private:
    void btProcuraClick();
    void btOkClick();
    void btCancelaClick();

    std::unique_ptr<Ui::TformConfigBD> ui_;
    QString arquivoConf_;
};

} // namespace zeltra
