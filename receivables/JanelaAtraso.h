#pragma once

#include "Atraso.h"
#include "TelaFilha.h"

#include <QPointer>

#include <memory>

QT_BEGIN_NAMESPACE
class QChartView;
QT_END_NAMESPACE

namespace Ui {
class TfrmAtraso;
}

namespace zeltra {

// "Contas a Receber por Atraso": the day looked at (today when opened), the company (every one
// when empty), summary or detail, and the limits of the buckets (kept in the configuration file
// once used); the chart of the buckets shows on the window, "&Atualizar" draws it again;
// "&Imprimir" shows the report in the preview (print, PDF), "E&xportar" writes a spreadsheet file.
class TfrmAtraso : public TelaFilha {
    Q_OBJECT
public:
    explicit TfrmAtraso(QWidget *parent = nullptr);
    ~TfrmAtraso() override;

    Ui::TfrmAtraso *ui() const { return ui_.get(); }
    QChartView *grafico() const { return grafico_; }

    // The buckets' limits as the controls hold them.
    receivables::FaixasAtraso faixas() const;

    void btAtualizaClick();
    void btImprimeClick();
    void btExportaClick();

private:
    // The report the controls ask for, the chart drawn again with it; nothing, with the message
    // shown, when they are not valid.
    std::optional<receivables::Atraso> atraso();
    void mostraGrafico(const QStringList &nomes, const std::array<Money, receivables::kFaixas> &totais);

    std::unique_ptr<Ui::TfrmAtraso> ui_;
    QChartView *grafico_ = nullptr;
};

extern QPointer<TfrmAtraso> frmAtraso;

} // namespace zeltra
