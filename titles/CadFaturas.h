#pragma once

#include <QDialog>
#include <QPointer>

#include <memory>

namespace Ui {
class TfrmCadFaturas;
}

namespace zeltra {

namespace db {
class Query;
}

// "Cadastro de Faturas": one invoice of the title, the pending row (new or changed) of the title
// window's invoice query. "&Salvar" stores it; "&Cancelar" and every other way of closing
// discard it.
class TfrmCadFaturas : public QDialog {
    Q_OBJECT
public:
    TfrmCadFaturas(db::Query *faturas, QWidget *parent = nullptr);
    ~TfrmCadFaturas() override;

    Ui::TfrmCadFaturas *ui() const { return ui_.get(); }

    void btGravaClick();
    void btCancelaClick();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TfrmCadFaturas> ui_;
    db::Query *faturas_;
};

extern QPointer<TfrmCadFaturas> frmCadFaturas;

} // namespace zeltra
