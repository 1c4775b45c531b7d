#pragma once

#include "Recebimentos.h"
#include "TelaFilha.h"

#include <QPointer>

#include <memory>

namespace Ui {
class TfrmReceber;
}

namespace zeltra {

class Teclas;
namespace ui {
class CampoValor;
}

// "Receber Parcelas": finds installments by company, client, title and due dates; for the one
// chosen proposes the principal open, the fine, the interest and the discount on the date, and
// posts what was received; several chosen are received whole at their figures. "Estornar"
// reverses a receipt of the installment with the reason typed.
class TfrmReceber : public TelaFilha {
    Q_OBJECT
public:
    explicit TfrmReceber(QWidget *parent = nullptr);
    ~TfrmReceber() override;

    Ui::TfrmReceber *ui() const { return ui_.get(); }

    // Shows the installments of one title (from the title register).
    void mostraTitulo(qint64 empresa, qint64 duplicata);

    void btLocalizarClick();
    void btReceberClick();
    void btEstornarClick();
    void btReciboClick();

private:
    QList<receivables::EstadoParcela> escolhidas() const;
    void preencheGrade();
    void mostraProposta();
    void mostraRecebimentos();
    void atualizaTotal();
    // The amount typed in the field, or nothing with the message shown naming the field.
    std::optional<Money> valorDe(ui::CampoValor *campo, const QString &nome);
    // The receipts posted, none when the user stopped or a figure was refused.
    QList<qint64> recebeUma(const receivables::EstadoParcela &parcela);
    QList<qint64> recebeVarias(const QList<receivables::EstadoParcela> &parcelas);
    void recusa(QWidget *campo, const QString &texto);
    std::optional<qint64> recebimentoEscolhido(const QString &paraQue);

    std::unique_ptr<Ui::TfrmReceber> ui_;
    Teclas *teclas_ = nullptr;
    QList<receivables::ParcelaEncontrada> encontradas_;
    // As each row was read: a receipt posted from another window meanwhile is found by the posting.
    QList<receivables::EstadoParcela> estados_;
    receivables::FiltroParcelas filtro_;
};

extern QPointer<TfrmReceber> frmReceber;

} // namespace zeltra
