#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;

// The fifty looks of the program: the platform's own ("Windows", position 0) and 49 named
// ones, each a palette and a style sheet over the Fusion style, described as data. The
// chosen one is kept in Personalizacao/Skin of the configuration file as its position in
// the registry's list, and applies at once to every window.
//
// Windows may mark widgets with the dynamic property "papel" so that every look colours
// them readably: "rotulo" (field labels), "campo" (inputs), "destaque" (figures in red),
// "relogio" (the status-bar clocks), "alerta" (a warning: white on red in every look).
namespace zeltra {

namespace estilos {

// Position 0 is "Windows"; the others follow in the registry's own order, the same at every start.
const QStringList &registro();
// Switches the application to the look at that position; false (and nothing changes) when
// there is none.
bool aplica(int posicao);
// The name of the look in use.
QString emUso();
// Reads Personalizacao/Skin and applies that look; an empty value, a value that is not a whole
// number or a position outside the list leaves the default look.
void aplicaEstiloGravado(const QString &arquivoConf);
// The colour that a look gives to a role, for windows that paint by hand.
QString corDoPapel(const QString &papel);
// The contrast ratio of two colours (1 to 21), as readability guidelines measure it.
double contraste(QColor a, QColor b);

} // namespace estilos

// The handler of every item of the style menu.
class TAcaoMenu : public QObject {
    Q_OBJECT
public:
    TAcaoMenu(QString arquivoConf, QObject *parent = nullptr);

    // Fills the submenu once: "Windows" first, the other names sorted without regard to case,
    // radio items mnuAparencia0, mnuAparencia1, ..., the look in use checked.
    void montaMenu(QMenu *submenu);
    void AparenciaClick(QAction *item);

private:
    QString arquivoConf_;
};

} // namespace zeltra
