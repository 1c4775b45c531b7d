#pragma once

#include "TelaFilha.h"
#include "Vencidas.h"

#include <QPointer>

#include <memory>

namespace Ui {
class TfrmVencidas;
}

namespace zeltra {

// "Parcelas Vencidas e a Vencer": the open installments overdue or due within the days set in
// "Parâmetros", by due date, with the totals of each. It blocks nothing; a double click (or
// "Abrir Título") opens the title in the title register, "Receber" opens "Receber Parcelas" on it.
class TfrmVencidas : public TelaFilha {
    Q_OBJECT
public:
    explicit TfrmVencidas(QWidget *parent = nullptr);
    ~TfrmVencidas() override;

    Ui::TfrmVencidas *ui() const { return ui_.get(); }

    // Lists what is overdue on the date or due within `dias` days of it.
    void mostra(const QDate &hoje, int dias);
    void mostra(receivables::ParcelasVencidas lista, int dias);
    int quantidade() const;

    void btAbrirClick();
    void btReceberClick();

private:
    std::optional<receivables::ChaveParcela> escolhida() const;
    void ajustaColunas(int desde);

    std::unique_ptr<Ui::TfrmVencidas> ui_;
    class Modelo;
    Modelo *modelo_ = nullptr;
};

extern QPointer<TfrmVencidas> frmVencidas;

// At start: opens the panel when it is on in "Parâmetros" and something is listed.
void avisaVencidasAoIniciar(const QDate &hoje);
// From the menu: opens it whatever the setting, saying so when nothing is listed.
void abrePainelVencidas(const QDate &hoje);

} // namespace zeltra
