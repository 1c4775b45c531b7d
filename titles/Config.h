#pragma once

#include "ConfigImpressao.h"

#include <QDialog>
#include <QPointer>

#include <memory>

namespace Ui {
class TformConfig;
}

namespace zeltra {

// "Configuração": the print settings, the one row of Configuracoes. Nothing is stored until
// "&Salvar"; "&Cancelar" and every other way of closing discard the changes.
class TformConfig : public QDialog {
    Q_OBJECT
public:
    explicit TformConfig(QWidget *parent = nullptr);
    ~TformConfig() override;

    Ui::TformConfig *ui() const { return ui_.get(); }

    void btGravaClick();
    void btRestaurarClick();

private:
    ConfiguracaoImpressao lida() const;
    void mostra(const ConfiguracaoImpressao &configuracao);

    std::unique_ptr<Ui::TformConfig> ui_;
};

extern QPointer<TformConfig> formConfig;

} // namespace zeltra
