#include "BancoFalso.h"
#include "Cnab.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zeltra;
using namespace zeltra::banks;

namespace {

using testing_support::BancoFalso;
using testing_support::RespostaBanco;

// What the bank answers, slip by slip.
const RespostaBanco kRespostas[] = {
    // Liquidated, paid above face value (interest for late payment).
    {"12345670000000001", "06", "", 123456, 124000, 544, {2026, 2, 6}, {2026, 2, 9}},
    {"12345670000000002", "02", "", 9999999999, 0, 0, {2026, 1, 6}, {}},
    {"12345670000000003", "03", "A1B2", 50, 0, 0, {2026, 1, 6}, {}},
    // A nosso número the company never sent.
    {"99999990000000009", "09", "", 7000, 0, 0, {2026, 1, 7}, {}},
    {"12345670000000002", "17", "", 9999999999, 9999999999, 0, {2026, 2, 11}, {2026, 2, 12}},
};

QList<QByteArray> registros(const QByteArray &arquivo)
{
    QList<QByteArray> ls = arquivo.split('\n');
    ls.removeLast();
    for (QByteArray &l : ls)
        l.chop(1);
    return ls;
}

const std::vector<RespostaBanco> kTodas(std::begin(kRespostas), std::end(kRespostas));

QList<QByteArray> retorno240() { return registros(BancoFalso::retorno240("001234567001417019", 31, {2026, 2, 6}, kTodas)); }
QList<QByteArray> retorno400() { return registros(BancoFalso::retorno400("4567890", 31, {2026, 2, 6}, kTodas)); }

QByteArray arquivo(const QList<QByteArray> &linhas) { return linhas.join("\r\n") + "\r\n"; }

} // namespace

TEST(Retorno, ReadsEachLayoutWithTheBanksFigures)
{
    const struct {
        int layout;
        QByteArray bytes;
        int tamanhoNossoNumero;
        const char *empresa;
    } casos[] = {
        {kCnab240, arquivo(retorno240()), 17, "001234567001417019"},
        {kCnab400, arquivo(retorno400()), 12, "00000000000004567890"},
    };
    for (const auto &c : casos) {
        const auto r = leRetorno(c.bytes);
        ASSERT_TRUE(r.ok()) << c.layout << " " << r.erro.toStdString();
        EXPECT_EQ(r.valor.layout, c.layout);
        EXPECT_EQ(r.valor.nsa, 31);
        EXPECT_EQ(r.valor.gravacao, QDate(2026, 2, 6));
        EXPECT_EQ(r.valor.empresa, QString::fromLatin1(c.empresa));
        ASSERT_EQ(r.valor.linhas.size(), std::size(kRespostas)) << c.layout;
        for (size_t i = 0; i < std::size(kRespostas); ++i) {
            const RespostaBanco &e = kRespostas[i];
            const LinhaRetorno &l = r.valor.linhas[i];
            EXPECT_EQ(l.nossoNumero, QString::fromLatin1(e.nossoNumero).right(c.tamanhoNossoNumero)) << c.layout << " " << i;
            EXPECT_EQ(l.ocorrencia, QString::fromLatin1(e.ocorrencia)) << c.layout << " " << i;
            EXPECT_EQ(l.motivos, QString::fromLatin1(e.motivos)) << c.layout << " " << i;
            EXPECT_EQ(l.valorTitulo, Money::fromCents(e.valorTitulo)) << c.layout << " " << i;
            EXPECT_EQ(l.valorPago, Money::fromCents(e.valorPago)) << c.layout << " " << i;
            EXPECT_EQ(l.juros, Money::fromCents(e.juros)) << c.layout << " " << i;
            EXPECT_EQ(l.dataOcorrencia, e.ocorreu) << c.layout << " " << i;
            EXPECT_EQ(l.dataCredito, e.credito) << c.layout << " " << i;
            EXPECT_EQ(l.controle, QStringLiteral("ZELTRA")) << c.layout << " " << i;
        }
    }
}

TEST(Retorno, LineEndsAndTheEndOfTheFile)
{
    const QList<QByteArray> ls = retorno400();
    const QByteArray casos[] = {
        ls.join("\n"),
        ls.join("\r\n") + "\r\n\r\n",
        ls.join("\r\n") + "\r\n\x1a",
    };
    for (const QByteArray &c : casos) {
        const auto r = leRetorno(c);
        EXPECT_TRUE(r.ok()) << r.erro.toStdString();
        EXPECT_EQ(r.valor.linhas.size(), std::size(kRespostas));
    }
}

TEST(Retorno, WhatDoesNotHoldTogetherIsRefused)
{
    using Muda = std::function<void(QList<QByteArray> &)>;
    const auto troca = [](int linha, int posicao, const char *texto) -> Muda {
        return [=](QList<QByteArray> &ls) {
            QByteArray &l = ls[linha < 0 ? ls.size() + linha : linha];
            const QByteArray t(texto);
            if (l.size() < posicao - 1 + t.size())
                l = l.leftJustified(posicao - 1 + t.size(), ' ');
            l.replace(posicao - 1, t.size(), t);
        };
    };
    const struct {
        const char *motivo;
        bool cnab240;
        Muda muda;
    } casos[] = {
        {"lot trailer's count", true, troca(-2, 18, "000011")},
        {"file trailer's record count", true, troca(-1, 24, "000013")},
        {"file trailer's lot count", true, troca(-1, 18, "000002")},
        {"T without its U", true, [](QList<QByteArray> &ls) { ls.removeAt(3); }},
        {"record of another lot", true, troca(2, 4, "0002")},
        {"no lot trailer", true, [](QList<QByteArray> &ls) { ls.removeAt(ls.size() - 2); }},
        {"no file trailer", true, [](QList<QByteArray> &ls) { ls.removeLast(); }},
        {"a remessa's header", true, troca(0, 143, "1")},
        {"letter in the paid value", true, troca(3, 90, "1O")},
        {"31 February", true, troca(3, 138, "31022026")},
        {"line of 241", true, [](QList<QByteArray> &ls) { ls[2] = ls[2].leftJustified(240, ' ') + "X"; }},
        {"blank line inside", true, [](QList<QByteArray> &ls) { ls.insert(2, "   "); }},
        {"sequence number", false, troca(2, 395, "000009")},
        {"record type 7", false, troca(2, 1, "7")},
        {"no trailer", false, [](QList<QByteArray> &ls) { ls.removeLast(); }},
        {"trailer not last", false, [](QList<QByteArray> &ls) { ls.swapItemsAt(ls.size() - 1, ls.size() - 2); }},
        {"letter in the occurrence", false, troca(1, 109, "0A")},
        {"line of 401", false, [](QList<QByteArray> &ls) { ls[1] = ls[1].leftJustified(400, ' ') + "X"; }},
        {"header only", false, [](QList<QByteArray> &ls) { ls = ls.mid(0, 1); }},
    };
    for (const auto &c : casos) {
        QList<QByteArray> ls = c.cnab240 ? retorno240() : retorno400();
        c.muda(ls);
        const auto r = leRetorno(arquivo(ls));
        EXPECT_FALSE(r.ok()) << c.motivo;
        EXPECT_FALSE(r.erro.isEmpty()) << c.motivo;
    }
    for (const QByteArray &nenhum : {QByteArray(), QByteArray("\r\n"), QByteArray("RETORNO"), QByteArray(500, '0')})
        EXPECT_FALSE(leRetorno(nenhum).ok()) << nenhum.constData();
}
