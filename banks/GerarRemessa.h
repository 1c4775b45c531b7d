#pragma once

#include "TelaFilha.h"

#include <QDateTime>
#include <QPointer>

#include <functional>
#include <memory>

namespace Ui {
class TfrmGerarRemessa;
}

namespace zeltra {

// "Gerar remessa": an account, the boletos it has not sent yet and the baixas asked for, ticked
// to go; the file is written in the folder chosen under the bank's name.
class TfrmGerarRemessa : public TelaFilha {
    Q_OBJECT
public:
    explicit TfrmGerarRemessa(QWidget *parent = nullptr);
    ~TfrmGerarRemessa() override;

    Ui::TfrmGerarRemessa *ui() const { return ui_.get(); }
    // The clock of the remessa (the tests set one).
    static inline std::function<QDateTime()> agora = [] { return QDateTime::currentDateTime(); };

    void mostraPendentes();
    void btGerarClick();

private:
    std::unique_ptr<Ui::TfrmGerarRemessa> ui_;
};

extern QPointer<TfrmGerarRemessa> frmGerarRemessa;

// "Importar retorno": the file picked, read, checked and applied, and the report of what each
// line did shown in the preview.
void importaRetornoEscolhido(QWidget *parent);

} // namespace zeltra
