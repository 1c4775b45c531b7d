#pragma once

#include "ConsultaRelTitulos.h"
#include "TelaFilha.h"

#include <QPointer>

#include <memory>

namespace Ui {
class TfrmRelTitulos;
}

namespace zeltra {

class Teclas;
namespace ui {
class ListaEscolha;
}

// "Relatório de Controle de Títulos Emitidos": the filters of the titles report; "&Imprimir"
// shows the report in the preview, "E&xportar" writes the same rows to a spreadsheet file.
class TfrmRelTitulos : public TelaFilha {
    Q_OBJECT
public:
    explicit TfrmRelTitulos(QWidget *parent = nullptr);
    ~TfrmRelTitulos() override;

    Ui::TfrmRelTitulos *ui() const { return ui_.get(); }

    // The filters as the controls hold them.
    FiltroRelTitulos filtro() const;

    void btImprimeClick();
    void btExportaClick();
    void btFecharClick();
    void rgTipoClick();

private:
    // False, with the message shown and the focus in the date, when a date is not valid.
    bool datasValidas();
    // False, with the message shown, when no row meets the filters.
    bool haRegistros(bool existem);
    void pesquisaCliente(ui::ListaEscolha *lista);
    void pesquisaEmpresa();

    std::unique_ptr<Ui::TfrmRelTitulos> ui_;
    Teclas *teclas_ = nullptr;
};

extern QPointer<TfrmRelTitulos> frmRelTitulos;

} // namespace zeltra
