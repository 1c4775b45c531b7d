#pragma once

#include "Servicos.h"
#include "db/Query.h"

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class TfrmPesquisa;
}

namespace zeltra {

// The quick lookup: a pick list over the caller's table, narrowed at every keystroke to the
// rows whose search column starts with the typed text (letter case and accents aside).
class TfrmPesquisa : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPesquisa(const ParametrosPesquisa &parametros, QWidget *parent = nullptr);
    ~TfrmPesquisa() override;

    Ui::TfrmPesquisa *ui() const { return ui_.get(); }
    db::Query qrProcura;

    // The chosen row's return column, "0" when the window closed without a choice or the list is empty.
    QString resultado() const;

    QString CampoRetorno, CampoPesquisa, Campos, Tabela, Ordem, Tipo;
    bool Visivel = false;

    void Edit1Change();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void escolhe();
    void mostraColunas();
    std::unique_ptr<Ui::TfrmPesquisa> ui_;
};

// Opens the quick lookup modally and returns its result (the service that TfrmPrincipal::Pesquisa runs).
QString abrePesquisa(const ParametrosPesquisa &parametros);

// The quick lookup through the main window, its result taken as a key: nothing when the user
// closed it without a choice or the list was empty.
std::optional<qint64> pesquisaChave(const ParametrosPesquisa &parametros);

// "Pesquisa de Cidades": the municipality chosen in the quick lookup.
std::optional<qint64> pesquisaMunicipio();

// The text typed into a LIKE pattern, its own "%", "_" and "\" matched literally (escape "\").
QString padraoDePrefixo(const QString &digitado);

} // namespace zeltra
