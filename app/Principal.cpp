#include "Principal.h"
#include "ui_Principal.h"

#include "AreaTrabalho.h"
#include "ImagensPadrao.h"

#include <QFileInfo>
#include <QImageReader>

namespace zeltra {

TfrmPrincipal *frmPrincipal = nullptr;

TfrmPrincipal::TfrmPrincipal(const QString &versao, const QString &pastaPrograma, QWidget *parent)
    : QMainWindow(parent), ui_(std::make_unique<Ui::TfrmPrincipal>())
{
    ui_->setupUi(this);
    setCentralWidget(ui_->Image1);
    setWindowTitle(QStringLiteral("Zeltra - Versão ") + versao.left(5));

    QPixmap figura;
    const QString bmp = pastaPrograma + QStringLiteral("/Duplicata.bmp");
    if (QFileInfo(bmp).isFile())
        figura.load(bmp);
    ui_->Image1->setFigura(figura.isNull() ? imagens::fundo() : figura);
    frmPrincipal = this;
}

TfrmPrincipal::~TfrmPrincipal()
{
    if (frmPrincipal == this)
        frmPrincipal = nullptr;
}

AreaTrabalho *TfrmPrincipal::areaTrabalho() const
{
    return ui_->Image1;
}

} // namespace zeltra
