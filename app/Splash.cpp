#include "Splash.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace zeltra {

TfrmSplash::TfrmSplash(const QPixmap &figura, QWidget *parent) : QDialog(parent), Image1(new QLabel(this))
{
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setFixedSize(550, 319);
    setAccessibleName(QStringLiteral("Zeltra"));
    Image1->setGeometry(rect());
    Image1->setScaledContents(true);
    Image1->setPixmap(figura);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QTimer::singleShot(kDuracaoMs, this, &QDialog::accept);
}

} // namespace zeltra
