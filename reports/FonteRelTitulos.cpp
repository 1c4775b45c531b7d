/*
 * Reads the whole titles report once through LeitorRelTitulos and keeps it as fixed-size Linha
 * records plus a shared table of texts, so the report engine can ask for any row and field by
 * name. acrescenta packs each row, marking absent numbers and dates in a bit mask and storing each
 * title's texts once. valor unpacks one column, and value maps a field name onto it.
 */
#include "FonteRelTitulos.h"

#include "Formats.h"

#include <QHash>

namespace zeltra {
namespace {

using db::FieldKind;

// Rows read between two questions to the caller.
constexpr qint64 kLinhasEntrePerguntas = 5000;

quint16 bit(ColunaRel coluna)
{
    // Column i is bit i, and the fourteen columns fit in the 16-bit mask.
    return static_cast<quint16>(1u << static_cast<int>(coluna));
}

// What the report's fields name: a column of the statement, or -1 for ccTipo.
const QHash<QString, int> &camposPorNome()
{
    // Built on first use. The names must follow ColunaRel's order, since position i becomes column
    // i.
    static const QHash<QString, int> campos = [] {
        QHash<QString, int> c;
        const char *nomes[kColunasRel] = {"Empresa_ID", "Tipo",      "Cliente_ID",      "Cliente",
                                          "Duplicata_ID", "Avalista", "Parcela",        "Vencimento",
                                          "Valor",       "DataRecebimento", "DescontoDe", "DescontoAte",
                                          "CondEspeciais", "Observacao"};
        for (int i = 0; i < kColunasRel; ++i)
            c.insert(QString::fromLatin1(nomes[i]), i);
        c.insert(QStringLiteral("ccTipo"), -1);
        return c;
    }();
    return campos;
}

// A report line holds one line of text: line breaks in the notes become blanks.
QString umaLinha(const QString &texto)
{
    if (!texto.contains(QLatin1Char('\n')) && !texto.contains(QLatin1Char('\r')))
        return texto;
    QString s = texto;
    // CRLF is replaced before the single characters, so "a\r\nb" becomes "a b" with one blank, not
    // two.
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return s;
}

db::Value inteiro(qint64 n, FieldKind tipo = FieldKind::Integer)
{
    return db::Value(QVariant(n), tipo);
}

db::Value data(qint32 dias)
{
    return db::Value(formats::toIsoDate(QDate::fromJulianDay(dias)), FieldKind::Date);
}

} // namespace

FonteRelTitulos::FonteRelTitulos(db::Connection &conexao, const FiltroRelTitulos &filtro,
                                 const std::function<bool(qint64)> &continuar)
{
    // Passes the number of rows kept so far; the reader's progress handler and the check below
    // share this lambda.
    const auto pergunta = [&]() { return continuar(static_cast<qint64>(linhas_.size())); };
    LeitorRelTitulos leitor(conexao, filtro, continuar ? std::function<bool()>(pergunta) : nullptr);
    QHash<quint64, qint32> textosDoTitulo;
    while (leitor.proxima()) {
        acrescenta(leitor, textosDoTitulo);
        // Asks every 5000 rows and stops with the reader's own exception, so a caller handles both
        // kinds of stop alike.
        if (continuar && linhas_.size() % kLinhasEntrePerguntas == 0 && !pergunta())
            throw LeitorRelTitulos::LeituraInterrompida{};
    }
    // textosDoTitulo is dropped after the loop; only the two vectors stay, trimmed to their size.
    linhas_.shrink_to_fit();
    textos_.shrink_to_fit();
}

void FonteRelTitulos::acrescenta(const LeitorRelTitulos &leitor, QHash<quint64, qint32> &textosDoTitulo)
{
    Linha l{};
    // An absent number is stored as 0 with its bit set, so valor can tell a null from a real zero.
    const auto numero = [&](ColunaRel coluna) -> qint64 {
        const db::Value v = leitor.valor(coluna);
        if (v.isNull())
            l.nulos |= bit(coluna);
        return v.isNull() ? 0 : v.asInteger();
    };
    const auto dia = [&](ColunaRel coluna) -> qint32 {
        const QDate d = leitor.valor(coluna).asDate();
        if (!d.isValid())
            l.nulos |= bit(coluna);
        return d.isValid() ? static_cast<qint32>(d.toJulianDay()) : 0;
    };
    l.empresa = static_cast<qint32>(numero(ColunaRel::Empresa_ID));
    l.tipo = static_cast<qint16>(numero(ColunaRel::Tipo));
    l.cliente = static_cast<qint32>(numero(ColunaRel::Cliente_ID));
    l.duplicata = static_cast<qint32>(numero(ColunaRel::Duplicata_ID));
    l.parcela = static_cast<qint32>(numero(ColunaRel::Parcela));
    l.vencimento = dia(ColunaRel::Vencimento);
    l.recebimento = dia(ColunaRel::DataRecebimento);
    const db::Value valor = leitor.valor(ColunaRel::Valor);
    l.valor = valor.asMoney().units();
    // The amount is read in units even when it is null; the bit set here is what later makes it
    // come back as absent.
    if (valor.isNull())
        l.nulos |= bit(ColunaRel::Valor);

    // The texts are read once for each title (company and number), not for each installment.
    const quint64 titulo = (quint64(quint32(l.empresa)) << 32) | quint32(l.duplicata);
    const auto conhecido = textosDoTitulo.constFind(titulo);
    if (conhecido != textosDoTitulo.cend()) {
        l.textos = conhecido.value();
    } else {
        const auto texto = [&](ColunaRel coluna) { return umaLinha(leitor.valor(coluna).asString()); };
        textos_.push_back({texto(ColunaRel::Cliente), texto(ColunaRel::Avalista), texto(ColunaRel::DescontoDe),
                           texto(ColunaRel::DescontoAte), texto(ColunaRel::CondEspeciais),
                           texto(ColunaRel::Observacao)});
        l.textos = static_cast<qint32>(textos_.size() - 1);
        textosDoTitulo.insert(titulo, l.textos);
    }
    linhas_.push_back(l);
}

db::Value FonteRelTitulos::valor(int linha, ColunaRel coluna) const
{
    if (linha < 0 || linha >= static_cast<int>(linhas_.size()))
        return {};
    const Linha &l = linhas_[static_cast<size_t>(linha)];
    // Any absent column, dates included, comes back as a null of Integer kind. Text columns are
    // never marked, so they always return their text.
    if (l.nulos & bit(coluna))
        return db::Value(QVariant(), FieldKind::Integer);
    const Textos &t = textos_[static_cast<size_t>(l.textos)];
    switch (coluna) {
    case ColunaRel::Empresa_ID: return inteiro(l.empresa);
    case ColunaRel::Tipo: return inteiro(l.tipo, FieldKind::Byte);
    case ColunaRel::Cliente_ID: return inteiro(l.cliente);
    case ColunaRel::Cliente: return db::Value(t[Cliente], FieldKind::Text);
    case ColunaRel::Duplicata_ID: return inteiro(l.duplicata);
    case ColunaRel::Avalista: return db::Value(t[Avalista], FieldKind::Text);
    case ColunaRel::Parcela: return inteiro(l.parcela);
    case ColunaRel::Vencimento: return data(l.vencimento);
    case ColunaRel::Valor: return inteiro(l.valor, FieldKind::Currency);
    case ColunaRel::DataRecebimento: return data(l.recebimento);
    case ColunaRel::DescontoDe: return db::Value(t[DescontoDe], FieldKind::Text);
    case ColunaRel::DescontoAte: return db::Value(t[DescontoAte], FieldKind::Text);
    case ColunaRel::CondEspeciais: return db::Value(t[CondEspeciais], FieldKind::Text);
    case ColunaRel::Observacao: return db::Value(t[Observacao], FieldKind::Text);
    }
    return {};
}

db::Value FonteRelTitulos::value(int row, const QString &field)
{
    const auto it = camposPorNome().constFind(field);
    // An unknown field name gives an empty Value.
    if (it == camposPorNome().cend())
        return {};
    // -1 stands for ccTipo, computed from the row's kind, so a null kind gives "NENHUM".
    if (it.value() < 0)
        return db::Value(ccTipo(valor(row, ColunaRel::Tipo)), FieldKind::Text);
    return valor(row, static_cast<ColunaRel>(it.value()));
}

} // namespace zeltra
