#pragma once

#include "TelaFilha.h"
#include "Titulos.h"
#include "db/Query.h"

#include <QColor>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QButtonGroup;
class QComboBox;
class QDate;

namespace Ui {
class TfrmCadTitulos;
}

namespace zeltra {

class Teclas;

namespace ui {
class CampoData;
class CampoValor;
}

// The colours of a cell of the installment grid: the selected row is white on navy unless the
// installment is overdue (red) or received (green); otherwise the column's own colours.
struct CoresDaCelula {
    QColor texto, fundo;
    bool operator==(const CoresDaCelula &) const = default;
};
CoresDaCelula coresDaParcela(SituacaoParcela situacao, bool selecionada, bool colunaValor);

// "Cadastro de Títulos": the titles of every company, one at a time, with their installments
// (the plan generator and the entry row) and the invoices that back them.
class TfrmCadTitulos : public TelaFilha {
    Q_OBJECT
public:
    explicit TfrmCadTitulos(QWidget *parent = nullptr);
    ~TfrmCadTitulos() override;

    Ui::TfrmCadTitulos *ui() const { return ui_.get(); }
    // Every title, browsed in the order of company and number, read a page at a time.
    db::Query qrDuplicatas;
    // The installments and the invoices of the current title.
    db::Query qrItensDuplicata;
    db::Query qrFaturas;

    // The stored title shown; nothing while there is none or a new one is being entered.
    std::optional<ChaveTitulo> tituloAtual() const;
    // The type shown: 0 "Duplicata", 1 "Promissória", 2 "Boleto".
    int tipoAtual() const;

    // The title.
    void btNovoClick();
    void btAlteraClick();
    void btExcluiClick();
    void btPesquisaClick();
    void btImprimeClick();
    void btGravaClick();
    void btCancelaClick();
    // The installments.
    void RzBitBtn1Click();
    void btInsereClick();
    void btExcluirClick();
    void ApagarTodosClick();
    void DBGrid1DblClick();
    // The invoices.
    void btNovaFaturaClick();
    void btAlteraFaturaClick();
    void btExcluiFaturaClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void montaConsultas();
    void ligaCabecalho();
    void ligaParcelas();
    void ligaFaturas();
    void abre();

    void gravaComLivro(const std::vector<ChaveTitulo> &titulos, db::Query &consulta, const std::function<void()> &mudanca);
    void atualizaDetalhes();
    void atualizaTotais();
    void aplicaEstado();
    void mostraTipo();
    void mostraContaCobranca();
    void tipoMudou();
    void entraNoTipo(QWidget *anterior, QWidget *atual);
    void propoeNumero();
    void pracaDoCliente();
    void pesquisaEmpresa();
    void pesquisaCliente(const QString &campo);
    void pesquisaPraca();
    void calculaVrParcela();
    bool confirmaMaisParcelas(const ChaveTitulo &titulo, const std::vector<Parcela> &novas);
    void limpaLinhaDeLancamento();
    void editaFatura();
    bool dataDigitada(ui::CampoData *campo, QDate &lida);
    std::optional<Money> valorDigitado(ui::CampoValor *campo);
    void atencao(const QString &mensagem, QWidget *foco);

    std::unique_ptr<Ui::TfrmCadTitulos> ui_;
    QButtonGroup *grupoTipo_ = nullptr;
    Teclas *teclas_ = nullptr;
    bool mostrandoTipo_ = false;
};

extern QPointer<TfrmCadTitulos> frmCadTitulos;

} // namespace zeltra
