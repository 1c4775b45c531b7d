#include "BancoFalso.h"

#include <QString>

namespace testing_support {

namespace {

class Registro {
public:
    explicit Registro(int largura) : texto_(largura, ' ') {}
    Registro &em(int inicio, const QByteArray &valor)
    {
        texto_.replace(inicio - 1, valor.size(), valor);
        return *this;
    }
    Registro &num(int inicio, int fim, qint64 valor)
    {
        return em(inicio, QByteArray::number(valor).rightJustified(fim - inicio + 1, '0'));
    }
    QByteArray aparado() const
    {
        QByteArray t = texto_;
        while (t.endsWith(' '))
            t.chop(1);
        return t;
    }

private:
    QByteArray texto_;
};

QByteArray data8(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("ddMMyyyy")).toLatin1() : "00000000"; }
QByteArray data6(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("ddMMyy")).toLatin1() : "000000"; }

QByteArray arquivo(const QList<QByteArray> &linhas) { return linhas.join("\r\n") + "\r\n"; }

// 1-based positions, both included.
QByteArray campo(const QByteArray &linha, int inicio, int fim) { return linha.mid(inicio - 1, fim - inicio + 1); }

} // namespace

std::vector<TituloNoBanco> BancoFalso::leRemessa(const QByteArray &remessa)
{
    std::vector<TituloNoBanco> titulos;
    for (QByteArray linha : remessa.split('\n')) {
        if (linha.endsWith('\r'))
            linha.chop(1);
        if (linha.size() == 240 && campo(linha, 8, 8) == "3" && campo(linha, 14, 14) == "P") {
            titulos.push_back({campo(linha, 38, 57).trimmed(), campo(linha, 86, 100).toLongLong(),
                               QDate::fromString(QString::fromLatin1(campo(linha, 78, 85)), QStringLiteral("ddMMyyyy")),
                               campo(linha, 16, 17) == "02"});
        } else if (linha.size() == 400 && linha.startsWith('1')) {
            titulos.push_back({campo(linha, 71, 82), campo(linha, 127, 139).toLongLong(),
                               QDate::fromString(QString::fromLatin1(campo(linha, 121, 126)), QStringLiteral("ddMMyy"))
                                   .addYears(100),
                               campo(linha, 109, 110) == "02"});
        }
    }
    return titulos;
}

QByteArray BancoFalso::retorno240(const QByteArray &empresa, int nsa, const QDate &gravacao,
                                  const std::vector<RespostaBanco> &respostas)
{
    QList<QByteArray> ls;
    ls << Registro(240).em(1, "00100000").em(33, empresa).em(143, "2").em(144, data8(gravacao)).num(158, 163, nsa).aparado();
    ls << Registro(240).em(1, "00100011T01").num(184, 191, nsa).aparado();
    int seq = 0;
    for (const RespostaBanco &r : respostas) {
        ls << Registro(240).em(1, "00100013").num(9, 13, ++seq).em(14, "T").em(16, r.ocorrencia).em(38, r.nossoNumero)
                  .em(74, data8(gravacao)).num(82, 96, r.valorTitulo).em(106, "ZELTRA").em(214, r.motivos).aparado();
        ls << Registro(240).em(1, "00100013").num(9, 13, ++seq).em(14, "U").em(16, r.ocorrencia).num(18, 32, r.juros)
                  .num(78, 92, r.valorPago).em(138, data8(r.ocorreu)).em(146, data8(r.credito)).aparado();
    }
    ls << Registro(240).em(1, "00100015").num(18, 23, seq + 2).aparado();
    ls << Registro(240).em(1, "00199999").num(18, 23, 1).num(24, 29, seq + 4).aparado();
    return arquivo(ls);
}

QByteArray BancoFalso::retorno400(const QByteArray &empresa, int nsa, const QDate &gravacao,
                                  const std::vector<RespostaBanco> &respostas)
{
    QList<QByteArray> ls;
    ls << Registro(400).em(1, "02RETORNO01COBRANCA").em(27, empresa.rightJustified(20, '0')).em(77, "237BRADESCO")
              .em(95, data6(gravacao)).num(109, 113, nsa).num(395, 400, 1).aparado();
    for (const RespostaBanco &r : respostas) {
        ls << Registro(400).em(1, "1").em(38, "ZELTRA").em(71, r.nossoNumero.right(12)).em(109, r.ocorrencia)
                  .em(111, data6(r.ocorreu)).num(153, 165, r.valorTitulo).num(254, 266, r.valorPago)
                  .num(267, 279, r.juros).em(296, data6(r.credito)).em(319, r.motivos).num(395, 400, ls.size() + 1)
                  .aparado();
    }
    ls << Registro(400).em(1, "92").num(395, 400, ls.size() + 1).aparado();
    return arquivo(ls);
}

} // namespace testing_support
