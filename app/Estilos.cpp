#include "Estilos.h"

#include "IniFile.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include <algorithm>
#include <cmath>

namespace zeltra {
namespace {

double luminancia(QColor c)
{
    auto canal = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * canal(c.redF()) + 0.7152 * canal(c.greenF()) + 0.0722 * canal(c.blueF());
}

} // namespace

double estilos::contraste(QColor a, QColor b)
{
    const double la = luminancia(a), lb = luminancia(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

namespace {

enum class Acabamento { Classico, Plano, Brilho };

// A look: its name and the few colours from which its palette and style sheet are made.
struct Aparencia {
    const char *nome;
    QRgb janela;       // window background
    QRgb texto;        // text on it
    QRgb base;         // inputs and lists
    QRgb botao;        // buttons
    QRgb selecao;      // selection and accents
    QRgb faixa;        // menu bar, toolbar and status bar
    Acabamento acabamento;
};

// The registry's order; the menu sorts the names.
const Aparencia kAparencias[] = {
    {"Windows10", 0xF0F0F0, 0x000000, 0xFFFFFF, 0xE1E1E1, 0x0078D7, 0xFFFFFF, Acabamento::Plano},
    {"Windows10 Blue", 0xE6F0FA, 0x0B1F33, 0xFFFFFF, 0xCCE0F5, 0x0063B1, 0x0063B1, Acabamento::Plano},
    {"Windows10 Dark", 0x2B2B2B, 0xFFFFFF, 0x1F1F1F, 0x3C3C3C, 0x0078D7, 0x1F1F1F, Acabamento::Plano},
    {"Windows10 Green", 0xE8F3EA, 0x0E2A14, 0xFFFFFF, 0xCFE6D3, 0x107C10, 0x107C10, Acabamento::Plano},
    {"Windows10 Purple", 0xF0E9F5, 0x24103A, 0xFFFFFF, 0xDECDEB, 0x744DA9, 0x744DA9, Acabamento::Plano},
    {"Windows10 SlateGray", 0xE5E8EB, 0x1B2430, 0xFFFFFF, 0xCDD3D9, 0x4C5C6C, 0x4C5C6C, Acabamento::Plano},
    {"Metropolis UI Black", 0x1E1E1E, 0xF2F2F2, 0x121212, 0x2D2D2D, 0x00A2ED, 0x000000, Acabamento::Plano},
    {"Metropolis UI Blue", 0x1E4A7A, 0xFFFFFF, 0x183C63, 0x2A5A8E, 0xF0A30A, 0x14355A, Acabamento::Plano},
    {"Metropolis UI Dark", 0x2B2B2B, 0xEEEEEE, 0x1F1F1F, 0x3A3A3A, 0x1BA1E2, 0x202020, Acabamento::Plano},
    {"Metropolis UI Green", 0x1E5631, 0xFFFFFF, 0x174527, 0x2A6B3F, 0xF0A30A, 0x133A21, Acabamento::Plano},
    {"Tablet Light", 0xF7F7F7, 0x202020, 0xFFFFFF, 0xEDEDED, 0x0A84FF, 0xFFFFFF, Acabamento::Plano},
    {"TabletDark", 0x222222, 0xF0F0F0, 0x1A1A1A, 0x333333, 0x0A84FF, 0x111111, Acabamento::Plano},
    {"Light", 0xF3F3F3, 0x1E1E1E, 0xFFFFFF, 0xE6E6E6, 0x0078D7, 0xE0E0E0, Acabamento::Classico},
    {"Light Green", 0xE7F2E4, 0x1D3319, 0xFFFFFF, 0xD3E8CE, 0x4C9A2A, 0xC2DEBB, Acabamento::Classico},
    {"Luna", 0xECE9D8, 0x000000, 0xFFFFFF, 0xF0EFE6, 0x316AC5, 0xD6DFF7, Acabamento::Brilho},
    {"Silver", 0xE4E6E9, 0x1F2328, 0xFFFFFF, 0xD5D8DC, 0x5A6B7E, 0xC9CDD2, Acabamento::Brilho},
    {"Sky", 0xE3F2FD, 0x0D2A45, 0xFFFFFF, 0xBBDEFB, 0x1E88E5, 0x90CAF9, Acabamento::Classico},
    {"Pink", 0xFCE4EC, 0x3D1023, 0xFFFFFF, 0xF8BBD0, 0xD81B60, 0xF48FB1, Acabamento::Classico},
    {"Lilac", 0xF0E6F2, 0x3A2140, 0xFFFFFF, 0xE3D2E8, 0x9B59B6, 0xD7BFDD, Acabamento::Classico},
    {"Orange", 0xFFF3E6, 0x3A2410, 0xFFFFFF, 0xFFE0BF, 0xE8740C, 0xFFCF99, Acabamento::Classico},
    {"khaki", 0xE9E4D0, 0x3A3420, 0xFFFDF5, 0xDAD3B6, 0x8C7B3E, 0xCFC6A2, Acabamento::Classico},
    {"sepia", 0xF1E7D0, 0x3B2A14, 0xFBF6EA, 0xE3D3B0, 0x8B5E34, 0xD6C196, Acabamento::Classico},
    {"Turquoise Gray", 0xE0E5E6, 0x1A2A2C, 0xFFFFFF, 0xCCD5D7, 0x1A9E9A, 0xB9C5C7, Acabamento::Classico},
    {"Iceberg Classico", 0xE6EEF5, 0x102A43, 0xFFFFFF, 0xD3E0EC, 0x3E7CB1, 0xC2D5E6, Acabamento::Classico},
    {"Lavender Classico", 0xECE8F4, 0x2A2340, 0xFFFFFF, 0xDCD5EA, 0x6B5BA8, 0xCFC6E3, Acabamento::Classico},
    {"Slate Classico", 0xD9DEE3, 0x1C2530, 0xFFFFFF, 0xC5CCD4, 0x4A6378, 0xB6BFC8, Acabamento::Classico},
    {"Amethyst Kamri", 0xE8E2F0, 0x221A2E, 0xFFFFFF, 0xD9CFE6, 0x7A4FA0, 0xBFA8D8, Acabamento::Brilho},
    {"Sapphire Kamri", 0xE0E8F5, 0x14213D, 0xFFFFFF, 0xC9D6EE, 0x2F5DA8, 0xAFC3E6, Acabamento::Brilho},
    {"Smokey Quartz Kamri", 0x4A4543, 0xF0ECEA, 0x3D3937, 0x5A5452, 0xB08968, 0x3A3634, Acabamento::Brilho},
    {"Aqua Light Slate", 0xDDE4EA, 0x1C2833, 0xFFFFFF, 0xC9D4DE, 0x2A9DC2, 0xB4C3D0, Acabamento::Brilho},
    {"Emerald Light Slate", 0xDCE6E2, 0x17302A, 0xFFFFFF, 0xC7D7D0, 0x1E8E64, 0xB2CBC0, Acabamento::Brilho},
    {"Aqua Graphite", 0x3A3D42, 0xE6E9EC, 0x2E3034, 0x4A4E55, 0x2FA8C8, 0x2B2E33, Acabamento::Classico},
    {"Blue Graphite", 0x343A44, 0xE3E8EF, 0x2A2F37, 0x434B57, 0x3D7BD9, 0x272C34, Acabamento::Classico},
    {"Golden Graphite", 0x3A3732, 0xEDE6D6, 0x2F2D29, 0x4A463F, 0xD4A017, 0x2A2824, Acabamento::Classico},
    {"Green Graphite", 0x363A36, 0xE4EAE4, 0x2C2F2C, 0x454A45, 0x4CAF50, 0x282B28, Acabamento::Classico},
    {"Orange Graphite", 0x373533, 0xEEE8E2, 0x2D2B29, 0x47433F, 0xF28C28, 0x292725, Acabamento::Classico},
    {"Ruby Graphite", 0x3A3436, 0xF0E4E7, 0x2F2A2C, 0x4A4245, 0xC2185B, 0x2A2426, Acabamento::Classico},
    {"Yellow Graphite", 0x3A3830, 0xF2EEDC, 0x2F2D27, 0x4A4739, 0xE0C020, 0x2A2822, Acabamento::Classico},
    {"Carbon", 0x262626, 0xE0E0E0, 0x1C1C1C, 0x363636, 0x1E90D6, 0x141414, Acabamento::Classico},
    {"Charcoal Dark Slate", 0x2F353B, 0xDCE3E8, 0x252A2F, 0x3C444B, 0x5C8A9E, 0x22272B, Acabamento::Classico},
    {"Obsidian", 0x282C34, 0xD7DAE0, 0x21252B, 0x353B45, 0x528BFF, 0x1E2127, Acabamento::Classico},
    {"Onyx Blue", 0x2B2F3A, 0xE1E6F0, 0x22262F, 0x3A4050, 0x4A90E2, 0x1D2028, Acabamento::Classico},
    {"Cobalt XEMedia", 0x1F2A44, 0xE2E8F5, 0x18213A, 0x2C3A5C, 0x3F7FE0, 0x14203A, Acabamento::Brilho},
    {"Cyan Dusk", 0x24343A, 0xDDF2F5, 0x1C2A2F, 0x30464D, 0x1FB5C8, 0x18262B, Acabamento::Classico},
    {"Cyan Night", 0x1A2328, 0xD6EEF2, 0x131B1F, 0x25323A, 0x00A6C0, 0x0F161A, Acabamento::Classico},
    {"Amakrits", 0x35312C, 0xE8E2D8, 0x2A2723, 0x423D37, 0xD9822B, 0x4A443D, Acabamento::Brilho},
    {"Auric", 0x2E2A22, 0xF0E6CC, 0x25221C, 0x3D382D, 0xC9A227, 0x1F1C16, Acabamento::Brilho},
    {"Glossy", 0x2D2D30, 0xEDEDED, 0x232326, 0x47474C, 0x2B78C5, 0x1E1E20, Acabamento::Brilho},
    {"Glow", 0x252830, 0xE4E7EE, 0x1D1F26, 0x353945, 0x3AA0FF, 0x1A1C22, Acabamento::Brilho},
};

constexpr int kNomeadas = static_cast<int>(sizeof(kAparencias) / sizeof(kAparencias[0]));

const QString kPadrao = QStringLiteral("Windows");

bool escura(QColor c)
{
    return c.lightnessF() < 0.45;
}

// Text that reads best on the colour: white or near-black, whichever stands out more.
QColor textoSobre(QColor fundo)
{
    const QColor branco(Qt::white), preto(0x14, 0x14, 0x14);
    return estilos::contraste(branco, fundo) >= estilos::contraste(preto, fundo) ? branco : preto;
}

// Text stands out from whatever it is drawn on by at least this contrast; switched-off text too.
constexpr double kContrasteTexto = 4.5;
constexpr double kContrasteApagado = 3.6;   // with room for the shading of buttons

// From a towards b by the fraction t.
QColor entre(QColor a, QColor b, double t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

bool destacaDe(QColor c, const QList<QColor> &fundos, double minimo)
{
    return std::all_of(fundos.begin(), fundos.end(), [&](QColor f) { return estilos::contraste(c, f) >= minimo; });
}

// What the look draws texts on: the window, inputs and lists, and buttons and column titles
// with their lighter shades.
QList<QColor> fundosDe(const QPalette &p)
{
    return {p.color(QPalette::Window),   p.color(QPalette::Base),     p.color(QPalette::AlternateBase),
            p.color(QPalette::Button),   p.color(QPalette::Midlight), p.color(QPalette::Light),
            p.color(QPalette::Disabled, QPalette::Base), p.color(QPalette::Disabled, QPalette::Button),
            p.color(QPalette::Disabled, QPalette::Window)};
}

// The text colour moved towards the background as far as it still stands out from each of the
// backgrounds it is drawn on: what reads as switched off without fading away.
QColor apagadoSobre(QColor texto, const QList<QColor> &fundos)
{
    for (int passo = 5; passo > 0; --passo)   // from halfway to the background, towards the text
        if (const QColor c = entre(texto, fundos.value(0), passo / 10.0); destacaDe(c, fundos, kContrasteApagado))
            return c;
    return texto;
}

// The colour, made lighter on dark backgrounds or darker on light ones until it stands out
// from each of them.
QColor realcadoSobre(QColor cor, const QList<QColor> &fundos, bool fundoEscuro)
{
    const QColor extremo = fundoEscuro ? QColor(Qt::white) : QColor(Qt::black);
    for (int passo = 0; passo <= 10; ++passo)
        if (const QColor c = entre(cor, extremo, passo / 10.0); destacaDe(c, fundos, kContrasteTexto))
            return c;
    return extremo;
}

// Every switched-off text of the palette readable on the backgrounds it is drawn on.
void apagadosLegiveis(QPalette &p)
{
    const QList<QColor> fundos = fundosDe(p);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, apagadoSobre(p.color(QPalette::Active, role), fundos));
}

QString hex(QColor c)
{
    return c.name(QColor::HexRgb);
}

struct Papeis {
    QString rotulo, campo, destaque, relogio;
};

// The colours of captions, values, highlights and the clock: navy, blue and red on light looks,
// light blues and red on dark ones, each made to stand out from every background of the look.
Papeis papeisPara(const QPalette &paleta)
{
    const bool fundoEscuro = escura(paleta.color(QPalette::Window));
    const QList<QColor> fundos = fundosDe(paleta);
    const auto cor = [&](QRgb rgb) { return hex(realcadoSobre(QColor(rgb), fundos, fundoEscuro)); };
    if (fundoEscuro)
        return {cor(0x9cc8ff), cor(0x8fd0ff), cor(0xff7b7b), cor(0x9cc8ff)};
    return {cor(0x000080), cor(0x0000c0), cor(0xc00000), cor(0x000080)};
}

QString folhaDosPapeis(const Papeis &p)
{
    return QStringLiteral("QLabel[papel=\"rotulo\"] { color: %1; font-weight: bold; }\n"
                          "QLineEdit[papel=\"campo\"], QComboBox[papel=\"campo\"], QPlainTextEdit[papel=\"campo\"],"
                          " QSpinBox[papel=\"campo\"], QDateEdit[papel=\"campo\"] { color: %2; font-weight: bold; }\n"
                          "QAbstractItemView[papel=\"campo\"] { color: %2; font-weight: bold; }\n"
                          "QHeaderView[papel=\"rotulo\"] { color: %1; font-weight: bold; }\n"
                          "[papel=\"destaque\"] { color: %3; font-weight: bold; }\n"
                          "QLabel[papel=\"relogio\"] { color: %4; font-family: Tahoma, \"Liberation Sans\"; }\n"
                          "QLabel[papel=\"alerta\"] { color: #ffffff; background: #c00000; font-weight: bold; padding: 0px 4px; }\n")
        .arg(p.rotulo, p.campo, p.destaque, p.relogio);
}

QPalette paletaDe(const Aparencia &a)
{
    const QColor janela(a.janela), texto(a.texto), base(a.base), botao(a.botao), selecao(a.selecao);
    QPalette p;
    p.setColor(QPalette::Window, janela);
    p.setColor(QPalette::WindowText, texto);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, escura(base) ? base.lighter(115) : base.darker(104));
    p.setColor(QPalette::Text, escura(base) ? QColor(a.texto) : QColor(0x14, 0x14, 0x14));
    p.setColor(QPalette::Button, botao);
    p.setColor(QPalette::ButtonText, textoSobre(botao));
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Highlight, selecao);
    p.setColor(QPalette::HighlightedText, textoSobre(selecao));
    p.setColor(QPalette::ToolTipBase, escura(janela) ? janela.lighter(140) : QColor(0xFF, 0xFF, 0xE1));
    p.setColor(QPalette::ToolTipText, escura(janela) ? texto : QColor(Qt::black));
    p.setColor(QPalette::PlaceholderText, escura(base) ? texto.darker(160) : QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Link, escura(base) ? selecao.lighter(140) : selecao.darker(120));
    p.setColor(QPalette::Light, botao.lighter(130));
    p.setColor(QPalette::Midlight, botao.lighter(115));
    p.setColor(QPalette::Mid, botao.darker(130));
    p.setColor(QPalette::Dark, botao.darker(160));
    p.setColor(QPalette::Shadow, botao.darker(250));
    p.setColor(QPalette::Disabled, QPalette::Base, escura(base) ? base : janela);
    apagadosLegiveis(p);
    return p;
}

// The forms are laid out in pixels: a look's borders and padding take little room, so that the
// values and captions that fitted the default look fit every look.
QString folhaDe(const Aparencia &a)
{
    const QColor faixa(a.faixa), botao(a.botao), selecao(a.selecao), janela(a.janela);
    const QColor textoFaixa = textoSobre(faixa);
    const QColor botaoApagado = paletaDe(a).color(QPalette::Disabled, QPalette::ButtonText);
    const QColor borda = escura(janela) ? janela.lighter(170) : janela.darker(135);
    QString folha = QStringLiteral(
                        "QMenuBar { background: %1; color: %2; }\n"
                        "QMenuBar::item { background: transparent; padding: 4px 10px; }\n"
                        "QMenuBar::item:selected { background: %3; color: %4; }\n"
                        "QToolBar { background: %1; border: none; }\n"
                        "QToolBar QToolButton { color: %2; }\n"
                        "QToolBar QToolButton:disabled { color: %5; }\n"
                        "QStatusBar { background: %1; color: %2; }\n"
                        "QStatusBar QLabel { color: %2; }\n")
                        .arg(hex(faixa), hex(textoFaixa), hex(selecao), hex(textoSobre(selecao)),
                             hex(apagadoSobre(textoFaixa, {faixa})));
    switch (a.acabamento) {
    case Acabamento::Plano:
        folha += QStringLiteral(
                     "QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 0px; padding: 3px 6px; }\n"
                     "QPushButton:hover { background: %4; }\n"
                     "QPushButton:pressed { background: %5; color: %6; }\n"
                     "QPushButton:disabled { color: %7; }\n"
                     "QLineEdit, QComboBox, QSpinBox, QDateEdit, QPlainTextEdit, QTextEdit { border: 1px solid %3; "
                     "border-radius: 0px; padding: 1px; }\n"
                     "QToolButton { border: none; border-radius: 0px; }\n"
                     "QToolButton:hover { background: %4; }\n")
                     .arg(hex(botao), hex(textoSobre(botao)), hex(borda), hex(escura(botao) ? botao.lighter(130) : botao.darker(108)),
                          hex(selecao), hex(textoSobre(selecao)), hex(botaoApagado));
        break;
    case Acabamento::Brilho:
        folha += QStringLiteral(
                     "QPushButton { color: %1; border: 1px solid %2; border-radius: 4px; padding: 3px 6px;"
                     " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %3, stop:0.5 %4, stop:1 %5); }\n"
                     "QPushButton:hover { border-color: %6; }\n"
                     "QPushButton:pressed { background: %5; }\n"
                     "QPushButton:disabled { color: %7; }\n")
                     .arg(hex(textoSobre(botao)), hex(borda), hex(botao.lighter(125)), hex(botao), hex(botao.darker(112)),
                          hex(selecao), hex(botaoApagado));
        break;
    case Acabamento::Classico:
        break;
    }
    return folha + folhaDosPapeis(papeisPara(paletaDe(a)));
}

struct EstadoPadrao {
    QString estilo;
    QPalette paleta;
    QString emUso = kPadrao;
};

EstadoPadrao &estado()
{
    static EstadoPadrao e = [] {
        EstadoPadrao inicial;
        inicial.estilo = QApplication::style() ? QApplication::style()->name() : QStringLiteral("fusion");
        inicial.paleta = QApplication::palette();
        return inicial;
    }();
    return e;
}

} // namespace

namespace estilos {

const QStringList &registro()
{
    static const QStringList nomes = [] {
        QStringList n{kPadrao};
        for (const Aparencia &a : kAparencias)
            n << QString::fromUtf8(a.nome);
        return n;
    }();
    return nomes;
}

bool aplica(int posicao)
{
    if (posicao < 0 || posicao > kNomeadas)
        return false;
    EstadoPadrao &e = estado();
    if (posicao == 0) {
        QApplication::setStyle(QStyleFactory::create(e.estilo));
        QPalette paleta = e.paleta;
        apagadosLegiveis(paleta);
        QApplication::setPalette(paleta);
        qApp->setStyleSheet(folhaDosPapeis(papeisPara(paleta)));
    } else {
        const Aparencia &a = kAparencias[posicao - 1];
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(paletaDe(a));
        qApp->setStyleSheet(folhaDe(a));
    }
    e.emUso = registro().at(posicao);
    return true;
}

QString emUso()
{
    return estado().emUso;
}

QString corDoPapel(const QString &papel)
{
    const Papeis p = papeisPara(QApplication::palette());
    if (papel == QLatin1String("destaque"))
        return p.destaque;
    if (papel == QLatin1String("campo"))
        return p.campo;
    return p.rotulo;
}

void aplicaEstiloGravado(const QString &arquivoConf)
{
    estado();   // remembers the platform's own look before any change
    const QString skin = IniFile(arquivoConf).readString(QStringLiteral("Personalizacao"), QStringLiteral("Skin"));
    bool numero = false;
    const int posicao = skin.trimmed().toInt(&numero);
    if (skin.isEmpty() || !numero || !aplica(posicao))
        aplica(0);
}

} // namespace estilos

TAcaoMenu::TAcaoMenu(QString arquivoConf, QObject *parent) : QObject(parent), arquivoConf_(std::move(arquivoConf)) {}

void TAcaoMenu::montaMenu(QMenu *submenu)
{
    if (submenu->findChild<QAction *>(QStringLiteral("mnuAparencia0")))
        return;
    QStringList nomes = estilos::registro().mid(1);
    std::sort(nomes.begin(), nomes.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    nomes.prepend(kPadrao);
    auto *grupo = new QActionGroup(submenu);
    grupo->setExclusive(true);
    for (int i = 0; i < nomes.size(); ++i) {
        // A caption without "&" keeps the name exactly as written.
        auto *item = new QAction(nomes[i], submenu);
        item->setObjectName(QStringLiteral("mnuAparencia%1").arg(i));
        item->setCheckable(true);
        item->setChecked(nomes[i] == estilos::emUso());
        grupo->addAction(item);
        submenu->addAction(item);
        connect(item, &QAction::triggered, this, [this, item] { AparenciaClick(item); });
    }
}

void TAcaoMenu::AparenciaClick(QAction *item)
{
    item->setChecked(true);
    int posicao = static_cast<int>(estilos::registro().indexOf(item->text()));
    if (posicao < 0)
        posicao = 0;
    IniFile(arquivoConf_).writeString(QStringLiteral("Personalizacao"), QStringLiteral("Skin"), QString::number(posicao));
    estilos::aplicaEstiloGravado(arquivoConf_);
}

} // namespace zeltra
