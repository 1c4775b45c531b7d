#pragma once

#include "InstallationSettings.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmSobre;
}

namespace zeltra {

// "Sobre o programa Zeltra": the version, the maker's contacts (the e-mail line starts a
// message in the mail client, the home page line opens the browser) and the rights notice.
// Closing hides it; it is shown again as it was.
class TfrmSobre : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSobre(QWidget *parent = nullptr);
    TfrmSobre(const QString &versao, const InstallationSettings &instalacao, QWidget *parent = nullptr);
    ~TfrmSobre() override;

    Ui::TfrmSobre *ui() const { return ui_.get(); }

private:
    std::unique_ptr<Ui::TfrmSobre> ui_;
};

} // namespace zeltra
