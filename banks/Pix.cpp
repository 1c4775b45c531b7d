#include "Pix.h"

#include "Boletos.h"
#include "text/Controls.h"

#include <QList>
#include <QStringList>

#include <algorithm>

namespace zeltra::banks {
namespace {

const QString kGui = QStringLiteral("br.gov.bcb.pix");
constexpr int kMaiorChave = 77;
constexpr int kMaiorValor = 13;   // "9999999999.99"

QString tlv(const char *id, const QString &valor)
{
    return QString::fromLatin1(id) + QStringLiteral("%1").arg(valor.size(), 2, 10, QChar(u'0')) + valor;
}

QString crcHex(const QString &dados)
{
    return QStringLiteral("%1").arg(crc16(dados.toLatin1()), 4, 16, QChar(u'0')).toUpper();
}

// A name or a city as the payload takes it: ASCII, blanks run together, cut.
QString textoCurto(const QString &texto, int maior)
{
    return TextoParaImpressora(texto).simplified().left(maior).trimmed();
}

QString valorPix(Money valor)
{
    const Money centavos = valor.rounded(2);
    const std::int64_t c = centavos.units() / (Money::kScale / 100);
    return QStringLiteral("%1.%2").arg(c / 100).arg(c % 100, 2, 10, QChar(u'0'));
}

bool alfanumerico(const QString &texto)
{
    return std::all_of(texto.begin(), texto.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    });
}

struct Tlv {
    QString id, valor;
};

// The fields of a template; the reason when the lengths disagree with what is there.
Resultado<QList<Tlv>> campos(const QString &texto)
{
    QList<Tlv> lista;
    qsizetype i = 0;
    while (i < texto.size()) {
        const QString id = texto.mid(i, 2);
        const QString tamanho = texto.mid(i + 2, 2);
        bool ok = false;
        const int n = tamanho.toInt(&ok);
        if (id.size() != 2 || tamanho.size() != 2 || !ok || tamanho.at(0) == u'+' || !alfanumerico(id)
            || i + 4 + n > texto.size())
            return Resultado<QList<Tlv>>::falha(QStringLiteral("O tamanho de um campo do Pix não confere com o seu conteúdo."));
        lista.append({id, texto.mid(i + 4, n)});
        i += 4 + n;
    }
    return {lista, {}};
}

const Tlv *campo(const QList<Tlv> &lista, const char *id)
{
    for (const Tlv &t : lista)
        if (t.id == QLatin1String(id))
            return &t;
    return nullptr;
}

Resultado<bool> recusa(const char *motivo) { return Resultado<bool>::falha(QString::fromUtf8(motivo)); }

} // namespace

quint16 crc16(const QByteArray &dados)
{
    quint16 crc = 0xFFFF;
    for (const char byte : dados) {
        crc ^= static_cast<quint16>(static_cast<quint8>(byte) << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<quint16>((crc << 1) ^ 0x1021) : static_cast<quint16>(crc << 1);
    }
    return crc;
}

Resultado<QString> payloadPix(const Pix &pix)
{
    const QString chave = pix.chave.trimmed();
    if (chave.isEmpty())
        return Resultado<QString>::falha(QStringLiteral("Falta a chave Pix."));
    if (chave.size() > kMaiorChave || TextoParaImpressora(chave) != chave || chave.contains(u' '))
        return Resultado<QString>::falha(QStringLiteral("A chave Pix tem caracteres ou tamanho que o Pix não aceita."));
    const QString nome = textoCurto(pix.nome, kMaiorNomePix);
    const QString cidade = textoCurto(pix.cidade, kMaiorCidadePix);
    if (nome.isEmpty() || cidade.isEmpty())
        return Resultado<QString>::falha(QStringLiteral("O Pix precisa do nome e da cidade de quem recebe."));
    const QString txid = pix.txid.isEmpty() ? QStringLiteral("***") : pix.txid;
    if (!pix.txid.isEmpty() && (txid.size() > kMaiorTxid || !alfanumerico(txid)))
        return Resultado<QString>::falha(QStringLiteral("A identificação do Pix deve ter até 25 letras e dígitos."));
    QString payload = tlv("00", QStringLiteral("01")) + tlv("26", tlv("00", kGui) + tlv("01", chave))
                      + tlv("52", QStringLiteral("0000")) + tlv("53", QStringLiteral("986"));
    if (pix.valor) {
        const QString valor = valorPix(*pix.valor);
        if (*pix.valor <= Money() || pix.valor->rounded(2) != *pix.valor || valor.size() > kMaiorValor)
            return Resultado<QString>::falha(
                QStringLiteral("O valor do Pix deve ser positivo, em centavos, e ter até 13 caracteres."));
        payload += tlv("54", valor);
    }
    payload += tlv("58", QStringLiteral("BR")) + tlv("59", nome) + tlv("60", cidade) + tlv("62", tlv("05", txid));
    payload += QStringLiteral("6304");
    payload += crcHex(payload);
    const auto conferido = conferePayloadPix(payload);
    if (!conferido.ok())
        return Resultado<QString>::falha(conferido.erro);
    return {payload, {}};
}

Resultado<bool> conferePayloadPix(const QString &payload)
{
    if (payload.isEmpty() || TextoParaImpressora(payload) != payload)
        return recusa("O Pix tem caracteres fora do ASCII ou de controle.");
    if (payload.size() < 8 || !payload.mid(payload.size() - 8, 4).startsWith(QLatin1String("6304")))
        return recusa("O Pix não termina no seu CRC.");
    if (crcHex(payload.left(payload.size() - 4)) != payload.right(4))
        return recusa("O CRC do Pix não confere.");
    const auto lista = campos(payload);
    if (!lista.ok())
        return Resultado<bool>::falha(lista.erro);
    if (lista.valor.first().id != QLatin1String("00") || lista.valor.first().valor != QLatin1String("01"))
        return recusa("O Pix não começa pelo seu formato (00 01).");
    if (lista.valor.last().id != QLatin1String("63"))
        return recusa("O Pix não termina no seu CRC.");
    for (const char *obrigatorio : {"26", "52", "53", "58", "59", "60"})
        if (!campo(lista.valor, obrigatorio))
            return recusa("Falta um campo obrigatório no Pix.");
    const Tlv *conta = campo(lista.valor, "26");
    const auto contaCampos = campos(conta->valor);
    if (!contaCampos.ok())
        return Resultado<bool>::falha(contaCampos.erro);
    const Tlv *gui = campo(contaCampos.valor, "00");
    if (!gui || gui->valor.compare(kGui, Qt::CaseInsensitive) != 0 || !campo(contaCampos.valor, "01"))
        return recusa("O Pix não traz a chave de quem recebe.");
    if (const Tlv *adicional = campo(lista.valor, "62")) {
        const auto adicionais = campos(adicional->valor);
        if (!adicionais.ok())
            return Resultado<bool>::falha(adicionais.erro);
    }
    if (campo(lista.valor, "59")->valor.size() > kMaiorNomePix || campo(lista.valor, "60")->valor.size() > kMaiorCidadePix)
        return recusa("O nome ou a cidade do Pix passam do tamanho.");
    return {true, {}};
}

} // namespace zeltra::banks
