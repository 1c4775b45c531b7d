#include "Cobranca.h"

#include "Bancos.h"
#include "CobrancaInterna.h"
#include "Digitos.h"
#include "FileReplace.h"
#include "Formats.h"
#include "Pix.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "text/Controls.h"

#include <QDir>
#include <QFile>
#include <QIODevice>

namespace zeltra::banks {

namespace {

const QString kColunasConta = QStringLiteral(
    "ContaCobranca_ID, Empresa_ID, Banco, Agencia, DvAgencia, Conta, DvConta, Carteira, Variacao, Beneficiario, "
    "ProximoNossoNumero, ProximaRemessa, Layout, Instrucoes, ChavePix, PixNoBoleto");

ContaDeCobranca contaDaLinha(db::Query &q)
{
    ContaDeCobranca c;
    c.id = q.field(0).asInteger();
    c.empresa = q.field(1).asInteger();
    c.banco = q.field(2).asString();
    c.agencia = q.field(3).asString();
    c.dvAgencia = q.field(4).asString();
    c.conta = q.field(5).asString();
    c.dvConta = q.field(6).asString();
    c.carteira = q.field(7).asString();
    c.variacao = q.field(8).asString();
    c.beneficiario = q.field(9).asString();
    c.proximoNossoNumero = q.field(10).asInteger();
    c.proximaRemessa = q.field(11).asInteger();
    c.layout = static_cast<int>(q.field(12).asInteger());
    c.instrucoes = q.field(13).asString();
    c.chavePix = q.field(14).asString();
    c.pixNoBoleto = q.field(15).asInteger() != 0;
    return c;
}

QString textoParcela(const receivables::ChaveParcela &p) { return QStringLiteral("%1 - %2").arg(p.duplicata).arg(p.parcela); }

QString limpo(const QString &texto) { return text::withoutControls(texto).trimmed(); }

bool digitoValido(const QString &dv)
{
    return dv.isEmpty() || (dv.size() == 1 && (dv.at(0).isDigit() || dv.at(0).toUpper() == u'X'));
}

const BoletoEmitido boletoDaLinha(db::Query &q)
{
    BoletoEmitido b;
    b.id = q.field(0).asInteger();
    b.conta = q.field(1).asInteger();
    b.sequencia = q.field(2).asInteger();
    b.nossoNumero = q.field(3).asString();
    b.codigoBarras = q.field(4).asString();
    b.vencimento = q.field(5).asDate();
    b.valor = q.field(6).asMoney();
    b.situacao = static_cast<SituacaoBoleto>(q.field(7).asInteger());
    return b;
}

} // namespace

void abreConsulta(db::Query &q, const QString &sql, const db::Params &params)
{
    q.setSql(sql);
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
}

db::Params paramsParcela(const receivables::ChaveParcela &p)
{
    return {{QStringLiteral("emp"), p.empresa}, {QStringLiteral("dup"), p.duplicata}, {QStringLiteral("par"), p.parcela}};
}

int layoutDoBanco(const QString &banco)
{
    if (banco == QLatin1String("001"))
        return kCnab240;
    if (banco == QLatin1String("237"))
        return kCnab400;
    return 0;
}

Boleto boletoDaConta(const ContaDeCobranca &c, qint64 sequencia, int parcela, const QDate &vencimento, Money valor)
{
    return {{c.banco, c.agencia, c.conta, c.carteira, c.variacao, c.beneficiario}, sequencia, parcela, vencimento, valor};
}

QString confereConta(const ContaDeCobranca &c)
{
    const Banco *b = banco(c.banco);
    if (!b)
        return QStringLiteral("Escolha o banco da conta de cobrança.");
    if (c.agencia.trimmed().isEmpty())
        return QStringLiteral("Informe a agência.");
    if (c.conta.trimmed().isEmpty())
        return QStringLiteral("Informe a conta.");
    if (!digitoValido(c.dvAgencia) || !digitoValido(c.dvConta))
        return QStringLiteral("O dígito da agência e o da conta são um algarismo ou X.");
    if (b->tamanhoBeneficiario > 0 && c.beneficiario.trimmed().isEmpty())
        return QStringLiteral("Informe o convênio (código do beneficiário) dado pelo %1.").arg(b->nome);
    const int layout = layoutDoBanco(c.banco);
    if (layout == kCnab400) {
        const QString codigo = c.beneficiario.trimmed();
        if (codigo.isEmpty() || codigo.size() > 20 || !soDigitos(codigo))
            return QStringLiteral("Informe o código da empresa dado pelo %1 (até 20 dígitos).").arg(b->nome);
    }
    if (layout != 0 && c.layout != layout)
        return QStringLiteral("O %1 recebe remessas em CNAB %2.").arg(b->nome).arg(layout);
    if (c.layout != kCnab240 && c.layout != kCnab400)
        return QStringLiteral("O layout da remessa é CNAB 240 ou 400.");
    if (c.proximaRemessa < 1 || c.proximaRemessa > 9999999)
        return QStringLiteral("O número da próxima remessa vai de 1 a 9.999.999.");
    if (c.pixNoBoleto && c.chavePix.trimmed().isEmpty())
        return QStringLiteral("Informe a chave Pix para mostrá-la no boleto.");
    // The bank's own rules on its numbers: lengths, carteiras, the nosso número's range.
    const auto codigo = codigoBarras(boletoDaConta(c, c.proximoNossoNumero, 1, QDate(2030, 1, 2), Money::fromReais(1)));
    if (!codigo.ok())
        return codigo.erro;
    return {};
}

ContaDeCobranca leConta(db::Connection &connection, qint64 id)
{
    db::Query q(&connection);
    abreConsulta(q, QStringLiteral("SELECT %1 FROM ContasCobranca WHERE ContaCobranca_ID = :id").arg(kColunasConta),
                 {{QStringLiteral("id"), id}});
    if (q.eof())
        throw CobrancaRecusada(QStringLiteral("A conta de cobrança não existe mais."));
    return contaDaLinha(q);
}

QList<ContaDeCobranca> contasDaEmpresa(db::Connection &connection, qint64 empresa)
{
    db::Query q(&connection);
    abreConsulta(q, QStringLiteral("SELECT %1 FROM ContasCobranca WHERE Empresa_ID = :emp ORDER BY ContaCobranca_ID")
                        .arg(kColunasConta),
                 {{QStringLiteral("emp"), empresa}});
    QList<ContaDeCobranca> contas;
    for (; !q.eof(); q.next())
        contas.append(contaDaLinha(q));
    return contas;
}

QString descricaoConta(const ContaDeCobranca &c)
{
    const Banco *b = banco(c.banco);
    const auto comDv = [](const QString &n, const QString &dv) { return dv.isEmpty() ? n : n + u'-' + dv; };
    return QStringLiteral("%1 - ag. %2 c/c %3 - carteira %4")
        .arg(b ? b->nome : c.banco, comDv(c.agencia, c.dvAgencia), comDv(c.conta, c.dvConta), c.carteira);
}

QString confereAlteracao(db::Connection &connection, const ContaDeCobranca &c)
{
    if (c.id == 0)
        return {};
    const db::Params id{{QStringLiteral("id"), c.id}};
    // Numbers given once are never given again: the counters only go forward.
    const qint64 maiorNossoNumero =
        connection.scalar(QStringLiteral("SELECT coalesce(max(Sequencia), 0) FROM Boletos WHERE ContaCobranca_ID = :id"), id)
            .toLongLong();
    if (c.proximoNossoNumero <= maiorNossoNumero)
        return QStringLiteral("O nosso número %1 já foi usado nesta conta: o próximo deve ser maior.").arg(maiorNossoNumero);
    const qint64 maiorNsa =
        connection.scalar(QStringLiteral("SELECT coalesce(max(NSA), 0) FROM Remessas WHERE ContaCobranca_ID = :id"), id)
            .toLongLong();
    if (c.proximaRemessa <= maiorNsa)
        return QStringLiteral("A remessa %1 já foi gerada nesta conta: a próxima deve ser maior.").arg(maiorNsa);
    if (maiorNossoNumero > 0) {
        const ContaDeCobranca antes = leConta(connection, c.id);
        if (antes.banco != c.banco || antes.agencia != c.agencia || antes.conta != c.conta || antes.carteira != c.carteira
            || antes.beneficiario != c.beneficiario || antes.empresa != c.empresa)
            return QStringLiteral("Esta conta já emitiu boletos: banco, agência, conta, carteira e convênio não mudam "
                                  "mais. Cadastre uma nova conta.");
    }
    return {};
}

qint64 gravaConta(db::Connection &connection, const ContaDeCobranca &conta)
{
    ContaDeCobranca c = conta;
    for (QString *t : {&c.agencia, &c.dvAgencia, &c.conta, &c.dvConta, &c.carteira, &c.variacao, &c.beneficiario})
        *t = limpo(*t).toUpper();
    c.chavePix = limpo(conta.chavePix);
    c.instrucoes = text::withoutControls(conta.instrucoes, text::Lines::Multi).trimmed().left(240);
    if (const QString erro = confereConta(c); !erro.isEmpty())
        throw CobrancaRecusada(erro);

    db::Transaction transacao(connection);
    db::Params p{{QStringLiteral("emp"), c.empresa},       {QStringLiteral("banco"), c.banco},
                 {QStringLiteral("ag"), c.agencia},        {QStringLiteral("dvag"), c.dvAgencia},
                 {QStringLiteral("conta"), c.conta},       {QStringLiteral("dvconta"), c.dvConta},
                 {QStringLiteral("cart"), c.carteira},     {QStringLiteral("var"), c.variacao},
                 {QStringLiteral("benef"), c.beneficiario}, {QStringLiteral("nn"), c.proximoNossoNumero},
                 {QStringLiteral("nsa"), c.proximaRemessa}, {QStringLiteral("layout"), c.layout},
                 {QStringLiteral("instr"), c.instrucoes},  {QStringLiteral("pix"), c.chavePix},
                 {QStringLiteral("pixbol"), c.pixNoBoleto ? 1 : 0}};
    if (c.id == 0) {
        connection.execute(QStringLiteral("INSERT INTO ContasCobranca (Empresa_ID, Banco, Agencia, DvAgencia, Conta, "
                                          "DvConta, Carteira, Variacao, Beneficiario, ProximoNossoNumero, ProximaRemessa, "
                                          "Layout, Instrucoes, ChavePix, PixNoBoleto) VALUES (:emp, :banco, :ag, :dvag, "
                                          ":conta, :dvconta, :cart, :var, :benef, :nn, :nsa, :layout, :instr, :pix, :pixbol)"),
                           p);
        c.id = connection.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
    } else {
        p.insert(QStringLiteral("id"), c.id);
        if (const QString erro = confereAlteracao(connection, c); !erro.isEmpty())
            throw CobrancaRecusada(erro);
        connection.execute(QStringLiteral("UPDATE ContasCobranca SET Empresa_ID = :emp, Banco = :banco, Agencia = :ag, "
                                          "DvAgencia = :dvag, Conta = :conta, DvConta = :dvconta, Carteira = :cart, "
                                          "Variacao = :var, Beneficiario = :benef, ProximoNossoNumero = :nn, "
                                          "ProximaRemessa = :nsa, Layout = :layout, Instrucoes = :instr, ChavePix = :pix, "
                                          "PixNoBoleto = :pixbol WHERE ContaCobranca_ID = :id"),
                           p);
    }
    transacao.commit();
    return c.id;
}

// ---- Boletos ----

BoletoEmitido emiteBoleto(db::Connection &connection, qint64 conta, const receivables::ChaveParcela &parcela,
                          const QDateTime &agora)
{
    const QString colunas = QStringLiteral("Boleto_ID, ContaCobranca_ID, Sequencia, NossoNumero, CodigoBarras, Vencimento, "
                                           "Valor, Situacao FROM Boletos");
    db::Transaction transacao(connection);
    // Taking the number first holds the write lock: a second program waits, then sees the boleto.
    connection.execute(QStringLiteral("UPDATE ContasCobranca SET ProximoNossoNumero = ProximoNossoNumero + 1 "
                                      "WHERE ContaCobranca_ID = :id"),
                       {{QStringLiteral("id"), conta}});
    {
        db::Query q(&connection);
        abreConsulta(q, QStringLiteral("SELECT %1 WHERE Empresa_ID = :emp AND Duplicata_ID = :dup AND Parcela = :par")
                            .arg(colunas),
                     paramsParcela(parcela));
        if (!q.eof()) {
            BoletoEmitido b = boletoDaLinha(q);
            q.close();
            if (b.conta != conta)
                throw CobrancaRecusada(QStringLiteral("A parcela %1 já tem boleto por outra conta de cobrança.")
                                           .arg(textoParcela(parcela)));
            return b;   // the transaction rolls the counter back
        }
    }
    const ContaDeCobranca c = leConta(connection, conta);
    const qint64 sequencia = c.proximoNossoNumero - 1;
    const receivables::EstadoParcela estado = receivables::leParcela(connection, parcela);
    const Boleto boleto = boletoDaConta(c, sequencia, parcela.parcela, estado.vencimento, estado.valor);
    const auto nn = nossoNumero(boleto);
    const auto dv = digitoNossoNumero(boleto);
    const auto codigo = codigoBarras(boleto);
    for (const QString &erro : {nn.erro, dv.erro, codigo.erro}) {
        if (!erro.isEmpty())
            throw CobrancaRecusada(QStringLiteral("Parcela %1: %2").arg(textoParcela(parcela), erro));
    }
    db::Params p = paramsParcela(parcela);
    p.insert(QStringLiteral("conta"), conta);
    p.insert(QStringLiteral("seq"), sequencia);
    p.insert(QStringLiteral("nn"), nn.valor + dv.valor);
    p.insert(QStringLiteral("codigo"), codigo.valor);
    p.insert(QStringLiteral("venc"), estado.vencimento);
    p.insert(QStringLiteral("valor"), QVariant::fromValue(estado.valor));
    p.insert(QStringLiteral("agora"), agora.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    connection.execute(QStringLiteral("INSERT INTO Boletos (ContaCobranca_ID, Empresa_ID, Duplicata_ID, Parcela, Sequencia, "
                                      "NossoNumero, CodigoBarras, Vencimento, Valor, Situacao, EmitidoEm) VALUES (:conta, "
                                      ":emp, :dup, :par, :seq, :nn, :codigo, :venc, :valor, 0, :agora)"),
                       p);
    BoletoEmitido b{connection.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong(),
                    conta, sequencia, nn.valor + dv.valor, codigo.valor, estado.vencimento, estado.valor,
                    SituacaoBoleto::AEnviar};
    transacao.commit();
    return b;
}

int emiteBoletosDaConta(db::Connection &connection, qint64 conta, const QDateTime &agora)
{
    db::Query q(&connection);
    abreConsulta(q, QStringLiteral("SELECT I.Empresa_ID, I.Duplicata_ID, I.Parcela FROM DuplicatasCobranca T "
                                   "JOIN ItensDuplicata I ON I.Empresa_ID = T.Empresa_ID AND I.Duplicata_ID = T.Duplicata_ID "
                                   "WHERE T.ContaCobranca_ID = :conta AND I.DataRecebimento IS NULL AND NOT EXISTS "
                                   "(SELECT 1 FROM Boletos B WHERE B.Empresa_ID = I.Empresa_ID "
                                   "AND B.Duplicata_ID = I.Duplicata_ID AND B.Parcela = I.Parcela) "
                                   "ORDER BY I.Duplicata_ID, I.Parcela"),
                 {{QStringLiteral("conta"), conta}});
    QList<receivables::ChaveParcela> parcelas;
    for (; !q.eof(); q.next())
        parcelas.append({static_cast<int>(q.field(0).asInteger()), static_cast<int>(q.field(1).asInteger()),
                         static_cast<int>(q.field(2).asInteger())});
    q.close();
    for (const auto &p : parcelas)
        emiteBoleto(connection, conta, p, agora);
    return static_cast<int>(parcelas.size());
}

void pedeBaixa(db::Connection &connection, const receivables::ChaveParcela &parcela)
{
    db::Transaction transacao(connection);
    // Never sent: the bank does not know it, and it simply stays out of the remessas.
    connection.execute(QStringLiteral("UPDATE Boletos SET Situacao = 7 WHERE Empresa_ID = :emp AND Duplicata_ID = :dup "
                                      "AND Parcela = :par AND Situacao = 0"),
                       paramsParcela(parcela));
    connection.execute(QStringLiteral("UPDATE Boletos SET Situacao = 4 WHERE Empresa_ID = :emp AND Duplicata_ID = :dup "
                                      "AND Parcela = :par AND Situacao IN (1, 2)"),
                       paramsParcela(parcela));
    transacao.commit();
}

} // namespace zeltra::banks
