#include "Recebimentos.h"

#include "Formats.h"
#include "LivroDuplicatas.h"
#include "Schema.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/Value.h"
#include "text/Controls.h"

namespace zeltra::receivables {
namespace {

const QString kDataHora = QStringLiteral("yyyy-MM-dd HH:mm:ss");

db::Params chaveParams(const ChaveParcela &c)
{
    return {{QStringLiteral("emp"), c.empresa}, {QStringLiteral("dup"), c.duplicata}, {QStringLiteral("par"), c.parcela}};
}

Money dinheiroOu(const db::Field &valor, std::int64_t padrao)
{
    return valor.isNull() ? Money::fromUnits(padrao) : valor.asMoney();
}

QString textoParcela(const ChaveParcela &c)
{
    return QStringLiteral("%1 - %2").arg(c.duplicata).arg(c.parcela);
}

// A write transaction, or a savepoint inside the caller's. It takes the write lock at once, so
// that what it reads stays true until it commits: a second writer waits for it.
class TransacaoDeEscrita {
public:
    explicit TransacaoDeEscrita(db::Connection &c) : c_(c), aninhada_(c.inTransaction())
    {
        c_.execute(aninhada_ ? QStringLiteral("SAVEPOINT recebimento") : QStringLiteral("BEGIN IMMEDIATE"));
    }
    ~TransacaoDeEscrita()
    {
        if (ativa_ && c_.inTransaction()) {
            try {
                if (aninhada_) {
                    c_.execute(QStringLiteral("ROLLBACK TO recebimento"));
                    c_.execute(QStringLiteral("RELEASE recebimento"));
                } else {
                    c_.rollback();
                }
            } catch (...) {
            }
        }
    }
    TransacaoDeEscrita(const TransacaoDeEscrita &) = delete;
    TransacaoDeEscrita &operator=(const TransacaoDeEscrita &) = delete;
    void commit()
    {
        c_.execute(aninhada_ ? QStringLiteral("RELEASE recebimento") : QStringLiteral("COMMIT"));
        ativa_ = false;
    }

private:
    db::Connection &c_;
    bool aninhada_;
    bool ativa_ = true;
};

// Sets or clears the installment's receipt date from the receipts not reversed.
void acertaDataRecebimento(db::Connection &c, const ChaveParcela &chave)
{
    c.execute(QStringLiteral("UPDATE ItensDuplicata SET DataRecebimento = "
                             "(SELECT iif(coalesce(sum(R.Principal), 0) >= ItensDuplicata.Valor, max(R.Data), NULL) "
                             " FROM Recebimentos R WHERE R.Empresa_ID = :emp AND R.Duplicata_ID = :dup "
                             " AND R.Parcela = :par AND R.EstornadoEm IS NULL) "
                             "WHERE Empresa_ID = :emp AND Duplicata_ID = :dup AND Parcela = :par"),
              chaveParams(chave));
}

} // namespace

const QStringList &meiosDeRecebimento()
{
    static const QStringList meios = {QStringLiteral("Dinheiro"), QStringLiteral("Pix"),    QStringLiteral("Boleto"),
                                      QStringLiteral("Cheque"),   QStringLiteral("Transferência"), QStringLiteral("Cartão")};
    return meios;
}

QList<Recebimento> recebimentosDaParcela(db::Connection &connection, const ChaveParcela &chave)
{
    db::Query q(&connection);
    q.setSql(QStringLiteral("SELECT Recebimento_ID, Data, Principal, Juros, Multa, Desconto, Meio, Observacao, LancadoEm, "
                            "EstornadoEm, MotivoEstorno FROM Recebimentos "
                            "WHERE Empresa_ID = :emp AND Duplicata_ID = :dup AND Parcela = :par ORDER BY Recebimento_ID"));
    const db::Params p = chaveParams(chave);
    for (auto it = p.constBegin(); it != p.constEnd(); ++it)
        q.setParam(it.key(), it.value());
    QList<Recebimento> lista;
    for (q.open(); !q.eof(); q.next()) {
        Recebimento r;
        r.id = q.field(0).asInteger();
        r.parcela = chave;
        r.data = q.field(1).asDate();
        r.principal = q.field(2).asMoney();
        r.juros = q.field(3).asMoney();
        r.multa = q.field(4).asMoney();
        r.desconto = q.field(5).asMoney();
        r.meio = q.field(6).asString();
        r.observacao = q.field(7).asString();
        r.lancadoEm = q.field(8).asDateTime();
        r.estornadoEm = q.field(9).isNull() ? QDateTime() : q.field(9).asDateTime();
        r.motivoEstorno = q.field(10).asString();
        lista.append(r);
    }
    return lista;
}

EstadoParcela leParcela(db::Connection &connection, const ChaveParcela &chave)
{
    db::Query q(&connection);
    q.setSql(QStringLiteral("SELECT I.Vencimento, I.Valor, I.DataRecebimento, D.Descontode, D.DescontoAte, E.Multa, E.JurosMes "
                            "FROM ItensDuplicata I JOIN Duplicatas D ON D.Empresa_ID = I.Empresa_ID "
                            "AND D.Duplicata_ID = I.Duplicata_ID LEFT JOIN Empresa E ON E.Empresa_ID = I.Empresa_ID "
                            "WHERE I.Empresa_ID = :emp AND I.Duplicata_ID = :dup AND I.Parcela = :par"));
    const db::Params p = chaveParams(chave);
    for (auto it = p.constBegin(); it != p.constEnd(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    if (q.eof())
        throw RecebimentoRecusado(QStringLiteral("A parcela %1 não existe mais.").arg(textoParcela(chave)));
    EstadoParcela e;
    e.chave = chave;
    e.vencimento = q.field(0).asDate();
    e.valor = q.field(1).asMoney();
    e.dataRecebimento = q.field(2).asDate();
    e.desconto = interpretaDesconto(q.field(3).asString(), q.field(4).asString());
    e.taxas.multaPercentual = dinheiroOu(q.field(5), data::kMultaPadrao);
    e.taxas.jurosMensalPercentual = dinheiroOu(q.field(6), data::kJurosMesPadrao);
    q.close();

    e.principalAberto = e.valor;
    e.situacao.vencimento = e.vencimento;
    e.situacao.inicioJuros = e.vencimento;
    for (const Recebimento &r : recebimentosDaParcela(connection, chave)) {
        if (r.estornadoEm.isValid())
            continue;
        e.principalAberto -= r.principal;
        // A late receipt paid the fine and the interest up to its day.
        if (diasDeAtraso(e.vencimento, r.data) > 0) {
            e.situacao.multaJaCobrada = true;
            e.situacao.inicioJuros = std::max(e.situacao.inicioJuros, r.data);
        }
    }
    // A receipt date typed on the installment settles it without receipts.
    if (!e.aberta() && e.principalAberto > Money())
        e.principalAberto = Money();
    e.situacao.principalAberto = std::max(e.principalAberto, Money());
    return e;
}

qint64 lancaRecebimento(db::Connection &connection, const NovoRecebimento &r, const QDateTime &agora)
{
    if (!r.data.isValid())
        throw RecebimentoRecusado(QStringLiteral("Informe a data do recebimento."));
    const QString meio = text::withoutControls(r.meio).trimmed();
    if (meio.isEmpty())
        throw RecebimentoRecusado(QStringLiteral("Informe o meio de recebimento."));
    for (const auto &[campo, valor] : {std::pair{QStringLiteral("O principal"), r.principal},
                                       std::pair{QStringLiteral("Os juros"), r.juros},
                                       std::pair{QStringLiteral("A multa"), r.multa},
                                       std::pair{QStringLiteral("O desconto"), r.desconto}}) {
        if (valor < Money())
            throw RecebimentoRecusado(QStringLiteral("%1 não pode ser negativo.").arg(campo));
    }
    if (r.principal + r.juros + r.multa - r.desconto <= Money())
        throw RecebimentoRecusado(QStringLiteral("O valor recebido deve ser maior que zero."));

    TransacaoDeEscrita transacao(connection);
    const EstadoParcela estado = leParcela(connection, r.parcela);
    if (!estado.aberta())
        throw ParcelaMudou(QStringLiteral("A parcela %1 já foi recebida em %2.")
                               .arg(textoParcela(r.parcela), formats::formatDate(estado.dataRecebimento)));
    if (r.principalAbertoVisto && *r.principalAbertoVisto != estado.principalAberto)
        throw ParcelaMudou(QStringLiteral("A parcela %1 recebeu outro lançamento desde que foi mostrada: agora restam "
                                          "R$ %2 em aberto. Confira os valores propostos.")
                               .arg(textoParcela(r.parcela), formats::formatMoney(estado.principalAberto)));
    db::Params p = chaveParams(r.parcela);
    p.insert(QStringLiteral("data"), r.data);
    p.insert(QStringLiteral("principal"), QVariant::fromValue(r.principal));
    p.insert(QStringLiteral("juros"), QVariant::fromValue(r.juros));
    p.insert(QStringLiteral("multa"), QVariant::fromValue(r.multa));
    p.insert(QStringLiteral("desconto"), QVariant::fromValue(r.desconto));
    p.insert(QStringLiteral("meio"), meio.left(20));
    p.insert(QStringLiteral("obs"), text::withoutControls(r.observacao, text::Lines::Multi).trimmed().left(200));
    p.insert(QStringLiteral("agora"), agora.toString(kDataHora));
    connection.execute(QStringLiteral("INSERT INTO Recebimentos (Empresa_ID, Duplicata_ID, Parcela, Data, Principal, Juros, "
                                      "Multa, Desconto, Meio, Observacao, LancadoEm) VALUES (:emp, :dup, :par, :data, "
                                      ":principal, :juros, :multa, :desconto, :meio, :obs, :agora)"),
                       p);
    const qint64 id = connection.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
    acertaDataRecebimento(connection, r.parcela);
    data::anotaRecebimento(connection, id, false, agora);
    transacao.commit();
    return id;
}

void estornaRecebimento(db::Connection &connection, qint64 recebimentoId, const QString &motivo, const QDateTime &agora)
{
    const QString texto = text::withoutControls(motivo, text::Lines::Multi).trimmed();
    if (texto.isEmpty())
        throw RecebimentoRecusado(QStringLiteral("Informe o motivo do estorno."));
    TransacaoDeEscrita transacao(connection);
    db::Query q(&connection);
    q.setSql(QStringLiteral("SELECT Empresa_ID, Duplicata_ID, Parcela, EstornadoEm FROM Recebimentos WHERE Recebimento_ID = :id"));
    q.setParam(QStringLiteral("id"), recebimentoId);
    q.open();
    if (q.eof())
        throw RecebimentoRecusado(QStringLiteral("O recebimento %1 não existe.").arg(recebimentoId));
    if (!q.field(3).isNull())
        throw ParcelaMudou(QStringLiteral("O recebimento %1 já foi estornado.").arg(recebimentoId));
    const ChaveParcela chave{static_cast<int>(q.field(0).asInteger()), static_cast<int>(q.field(1).asInteger()),
                             static_cast<int>(q.field(2).asInteger())};
    q.close();
    connection.execute(QStringLiteral("UPDATE Recebimentos SET EstornadoEm = :agora, MotivoEstorno = :motivo "
                                      "WHERE Recebimento_ID = :id AND EstornadoEm IS NULL"),
                       {{QStringLiteral("agora"), agora.toString(kDataHora)}, {QStringLiteral("motivo"), texto.left(200)},
                        {QStringLiteral("id"), recebimentoId}});
    acertaDataRecebimento(connection, chave);
    data::anotaRecebimento(connection, recebimentoId, true, agora);
    transacao.commit();
}

} // namespace zeltra::receivables

namespace zeltra::receivables {

QString ParcelaEncontrada::numero() const
{
    return QStringLiteral("%1 - %2/%3").arg(chave.duplicata).arg(chave.parcela).arg(parcelas);
}

QList<ParcelaEncontrada> localizaParcelas(db::Connection &connection, const FiltroParcelas &filtro)
{
    // Only the criteria given enter the statement, so that each finds its index.
    QStringList condicoes;
    db::Params params;
    auto criterio = [&](bool usado, const char *condicao, const char *nome, const QVariant &valor) {
        if (!usado)
            return;
        condicoes << QString::fromLatin1(condicao);
        params.insert(QString::fromLatin1(nome), valor);
    };
    criterio(filtro.empresa.has_value(), "I.Empresa_ID = :emp", "emp", filtro.empresa.value_or(0));
    criterio(filtro.cliente.has_value(), "D.Cliente_ID = :cli", "cli", filtro.cliente.value_or(0));
    criterio(filtro.titulo.has_value(), "I.Duplicata_ID = :tit", "tit", filtro.titulo.value_or(0));
    criterio(filtro.vencimentoDe.isValid(), "date(I.Vencimento) >= :ini", "ini", filtro.vencimentoDe);
    criterio(filtro.vencimentoAte.isValid(), "date(I.Vencimento) <= :fim", "fim", filtro.vencimentoAte);
    if (!filtro.incluiRecebidas)
        condicoes << QStringLiteral("I.DataRecebimento IS NULL");
    db::Query q(&connection);
    q.setSql(QStringLiteral(
        "SELECT I.Empresa_ID, I.Duplicata_ID, I.Parcela, E.Fantasia, C.RazaoSocial, I.Vencimento, I.Valor, I.DataRecebimento, "
        "(SELECT count(*) FROM ItensDuplicata X WHERE X.Empresa_ID = I.Empresa_ID AND X.Duplicata_ID = I.Duplicata_ID) "
        "FROM ItensDuplicata I JOIN Duplicatas D ON D.Empresa_ID = I.Empresa_ID AND D.Duplicata_ID = I.Duplicata_ID "
        "LEFT JOIN Empresa E ON E.Empresa_ID = I.Empresa_ID LEFT JOIN Clientes C ON C.Cliente_ID = D.Cliente_ID "
        "%1 ORDER BY date(I.Vencimento), I.Empresa_ID, I.Duplicata_ID, I.Parcela")
                 .arg(condicoes.isEmpty() ? QString() : QStringLiteral("WHERE ") + condicoes.join(QLatin1String(" AND "))));
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        q.setParam(it.key(), it.value());
    QList<ParcelaEncontrada> lista;
    for (q.open(); !q.eof(); q.next())
        lista.append(parcelaEncontrada(q));
    return lista;
}

ParcelaEncontrada parcelaEncontrada(db::Query &q)
{
    ParcelaEncontrada p;
    p.chave = {static_cast<int>(q.field(0).asInteger()), static_cast<int>(q.field(1).asInteger()),
               static_cast<int>(q.field(2).asInteger())};
    p.empresa = q.field(3).asString();
    p.cliente = q.field(4).asString();
    p.vencimento = q.field(5).asDate();
    p.valor = q.field(6).asMoney();
    p.dataRecebimento = q.field(7).asDate();
    p.parcelas = static_cast<int>(q.field(8).asInteger());
    return p;
}

} // namespace zeltra::receivables
