#pragma once

#include "TelaFilha.h"

#include <QPointer>

#include <memory>

namespace Ui {
class TfrmLivro;
}

namespace zeltra::report {
struct Document;
}

namespace zeltra {

// "Livro de Registro de Duplicatas": the company's book for a period, previewed, printed or saved
// as PDF with its terms of opening and closing, and "Verificar Livro", which walks the chain of
// every entry and says whether any was altered, removed or slipped in.
class TfrmLivro : public TelaFilha {
    Q_OBJECT
public:
    explicit TfrmLivro(QWidget *parent = nullptr);
    ~TfrmLivro() override;

    Ui::TfrmLivro *ui() const { return ui_.get(); }

    void btVisualizarClick();
    void btImprimirClick();
    void btPdfClick();
    void btVerificarClick();

private:
    // The book as chosen, or null with the message shown (no company, a wrong date, no entries).
    std::shared_ptr<report::Document> livro();

    std::unique_ptr<Ui::TfrmLivro> ui_;
};

extern QPointer<TfrmLivro> frmLivro;

} // namespace zeltra
