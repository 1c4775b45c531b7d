#pragma once

#include "report/Layout.h"

// Short forms for the rows of a layout's item tables.
namespace zeltra::report::itens {

using report::Align;
using report::Box;
using report::Content;
using report::Item;

inline report::Font arial(double pontos, bool negrito = false) { return {report::Family::Arial, pontos, negrito}; }
inline report::Font times(double pontos, bool negrito = false)
{
    return {report::Family::TimesNewRoman, pontos, negrito};
}

// How a text behaves in its box. A text on one line never runs out of it: it shrinks to fit.
enum Opcao : unsigned {
    Simples = 0,
    Quebra = 1,   // wraps onto more lines (the band grows with them, unless it shrinks as well)
    Ajusta = 2,   // shrinks to fit (names, addresses, amounts, words)
    Gira = 4,     // turned 90°, reading upwards
    Inteiro = 8,  // never cut: shrinks down to 6 points, then wraps and its row stretches (a report's columns)
};

inline constexpr double kPisoInteiro = 6.0;

inline constexpr Align Esq = Align::Left;
inline constexpr Align Centro = Align::Center;
inline constexpr Align Dir = Align::Right;

inline report::TextItem textoItem(Box caixa, Content conteudo, report::Font fonte, Align alinha = Esq,
                                  unsigned opcoes = Simples)
{
    const bool inteiro = (opcoes & Inteiro) != 0;
    const bool quebra = (opcoes & Quebra) != 0;
    return {caixa,
            std::move(conteudo),
            fonte,
            alinha,
            quebra || inteiro,
            (opcoes & Gira) != 0,
            (opcoes & Ajusta) != 0 || inteiro || !quebra,
            inteiro ? kPisoInteiro : 0.0};
}

inline Item texto(Box caixa, Content conteudo, report::Font fonte, Align alinha = Esq, unsigned opcoes = Simples)
{
    return textoItem(caixa, std::move(conteudo), fonte, alinha, opcoes);
}

inline Content rotulo(const char *texto) { return report::literal(QString::fromUtf8(texto)); }
inline Content campo(const char *nome, const char *formato = "")
{
    return report::field(QString::fromLatin1(nome), QString::fromUtf8(formato));
}

inline Item figura(Box caixa, const char *campo, bool mantemProporcao = false)
{
    return report::PictureItem{caixa, QString::fromLatin1(campo), mantemProporcao};
}

// A rule along the top edge of its box.
inline Item linhaH(double esquerda, double topo, double largura, double altura = 0,
                   report::LineStyle estilo = report::LineStyle::Solid)
{
    return report::LineItem{{esquerda, topo, largura, altura}, report::Edge::Top, estilo};
}
// A rule along the left edge of its box.
inline Item linhaV(double esquerda, double topo, double largura, double altura)
{
    return report::LineItem{{esquerda, topo, largura, altura}, report::Edge::Left, report::LineStyle::Solid};
}
// A rule along the right edge of its box.
inline Item linhaVDireita(double esquerda, double topo, double largura, double altura)
{
    return report::LineItem{{esquerda, topo, largura, altura}, report::Edge::Right, report::LineStyle::Solid};
}

inline Item retangulo(Box caixa, QColor fundo = report::kWhite, bool borda = true, bool arredondado = false)
{
    return report::RectItem{caixa, borda, fundo, arredondado};
}

} // namespace zeltra::report::itens
