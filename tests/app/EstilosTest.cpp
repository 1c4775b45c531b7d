#include "QtPrinters.h"

#include "Estilos.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>

using namespace zeltra;

namespace {

using estilos::contraste;

class EstilosTest : public ::testing::Test {
protected:
    void TearDown() override { estilos::aplica(0); }
};

} // namespace

TEST_F(EstilosTest, TheRegistryHoldsWindowsAndTheFortyNineLooks)
{
    const QStringList &r = estilos::registro();
    ASSERT_EQ(r.size(), 50);
    EXPECT_EQ(r.first(), QStringLiteral("Windows"));
    QStringList menu = r.mid(1);
    std::sort(menu.begin(), menu.end(), [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    const QStringList esperado = {
        "Amakrits", "Amethyst Kamri", "Aqua Graphite", "Aqua Light Slate", "Auric", "Blue Graphite", "Carbon",
        "Charcoal Dark Slate", "Cobalt XEMedia", "Cyan Dusk", "Cyan Night", "Emerald Light Slate", "Glossy", "Glow",
        "Golden Graphite", "Green Graphite", "Iceberg Classico", "khaki", "Lavender Classico", "Light", "Light Green",
        "Lilac", "Luna", "Metropolis UI Black", "Metropolis UI Blue", "Metropolis UI Dark", "Metropolis UI Green",
        "Obsidian", "Onyx Blue", "Orange", "Orange Graphite", "Pink", "Ruby Graphite", "Sapphire Kamri", "sepia",
        "Silver", "Sky", "Slate Classico", "Smokey Quartz Kamri", "Tablet Light", "TabletDark", "Turquoise Gray",
        "Windows10", "Windows10 Blue", "Windows10 Dark", "Windows10 Green", "Windows10 Purple", "Windows10 SlateGray",
        "Yellow Graphite"};
    EXPECT_EQ(menu, esperado);
}

TEST_F(EstilosTest, EveryLookIsReadableAndItsOwn)
{
    QSet<QString> assinaturas;
    for (int i = 1; i < estilos::registro().size(); ++i) {
        const std::string nome = estilos::registro().at(i).toStdString();
        ASSERT_TRUE(estilos::aplica(i)) << nome;
        const QPalette p = QApplication::palette();
        EXPECT_GE(contraste(p.color(QPalette::WindowText), p.color(QPalette::Window)), 7.0) << nome;
        EXPECT_GE(contraste(p.color(QPalette::Text), p.color(QPalette::Base)), 7.0) << nome;
        EXPECT_GE(contraste(p.color(QPalette::ButtonText), p.color(QPalette::Button)), 4.5) << nome;
        EXPECT_GE(contraste(p.color(QPalette::HighlightedText), p.color(QPalette::Highlight)), 3.0) << nome;
        for (const char *papel : {"rotulo", "campo", "destaque"}) {
            EXPECT_GE(contraste(QColor(estilos::corDoPapel(QLatin1String(papel))), p.color(QPalette::Window)), 3.0)
                << nome << " " << papel;
        }
        assinaturas.insert(p.color(QPalette::Window).name() + p.color(QPalette::Highlight).name() + qApp->styleSheet());
    }
    EXPECT_EQ(assinaturas.size(), 49);
}

TEST_F(EstilosTest, DarkLooksAreDarkAndPinkIsPinkAndTheWindows10FamilyIsFlat)
{
    auto janela = [](const char *nome) {
        estilos::aplica(static_cast<int>(estilos::registro().indexOf(QLatin1String(nome))));
        return QApplication::palette().color(QPalette::Window);
    };
    for (const char *escuro : {"Windows10 Dark", "Metropolis UI Black", "TabletDark", "Carbon", "Cyan Night", "Obsidian",
                               "Charcoal Dark Slate", "Blue Graphite"})
        EXPECT_LT(janela(escuro).lightnessF(), 0.3) << escuro;
    for (const char *claro : {"Windows10", "Light", "Tablet Light", "Sky", "Luna"})
        EXPECT_GT(janela(claro).lightnessF(), 0.8) << claro;
    const QColor rosa = janela("Pink");
    EXPECT_GE(rosa.hslHue(), 320);
    EXPECT_GT(QColor(QApplication::palette().color(QPalette::Highlight)).hslSaturationF(), 0.5);
    for (const char *plano : {"Windows10", "Windows10 Blue", "Windows10 Dark", "Windows10 Green", "Windows10 Purple",
                              "Windows10 SlateGray"}) {
        janela(plano);
        EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("border-radius: 0px"))) << plano;
    }
}

TEST_F(EstilosTest, ASwitchReachesTheWindowsAlreadyOpen)
{
    QWidget janela;
    auto *rotulo = new QLabel(QStringLiteral("Cliente"), &janela);
    rotulo->setProperty("papel", QStringLiteral("rotulo"));
    janela.show();
    estilos::aplica(static_cast<int>(estilos::registro().indexOf(QStringLiteral("Windows10 Dark"))));
    EXPECT_LT(janela.palette().color(QPalette::Window).lightnessF(), 0.3);
    rotulo->ensurePolished();
    EXPECT_GT(rotulo->palette().color(QPalette::WindowText).lightnessF(), 0.6);   // the label turns light on dark
    estilos::aplica(0);
    EXPECT_EQ(estilos::emUso(), QStringLiteral("Windows"));
    EXPECT_GT(janela.palette().color(QPalette::Window).lightnessF(), 0.6);
    EXPECT_FALSE(estilos::aplica(50));
    EXPECT_FALSE(estilos::aplica(-1));
    EXPECT_EQ(estilos::emUso(), QStringLiteral("Windows"));
}
