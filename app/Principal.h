#pragma once

#include <QMainWindow>
#include <QString>

#include <memory>

namespace Ui {
class TfrmPrincipal;
}

namespace zeltra {

class AreaTrabalho;

// The main window: the frame of the whole program. Its caption carries the program's
// version; its work area shows "Duplicata.bmp" from the executable's folder when that file
// exists, or the built-in picture.
class TfrmPrincipal : public QMainWindow {
    Q_OBJECT
public:
    // versao: the program's file version ("4.4.3.0"); pastaPrograma: the executable's folder.
    TfrmPrincipal(const QString &versao, const QString &pastaPrograma, QWidget *parent = nullptr);
    ~TfrmPrincipal() override;

    AreaTrabalho *areaTrabalho() const;

    // The results that searches hand back to the window that opened them.
    QString RetornoPesq;
    QString RetornoPesq2;

private:
    std::unique_ptr<Ui::TfrmPrincipal> ui_;
};

extern TfrmPrincipal *frmPrincipal;

} // namespace zeltra
