#pragma once

#include "Cobranca.h"
#include "ContasExemplo.h"
#include "Fixtures.h"
#include "Recebimentos.h"
#include "db/Connection.h"
#include "db/Query.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A supplied database with two companies, each with boleto titles for a client with a CPF and a
// client with a CNPJ, and accounts: company 7 at Banco do Brasil (two agreements), company 9 at
// Bradesco. Each company's title 1 has three installments (R$ 1.234,56, R$ 5.000,00 and R$ 0,50)
// and its title 2 one (R$ 99,90).
class BaseCobranca : public ::testing::Test {
protected:
    inline static const QDateTime kAgora{QDate(2026, 1, 5), QTime(9, 30, 15)};

    static zeltra::banks::ContaDeCobranca contaBb() { return testing_support::contaBbExemplo(7); }
    static zeltra::banks::ContaDeCobranca contaBradesco() { return testing_support::contaBradescoExemplo(9); }

    void SetUp() override
    {
        caminho = testing_support::copySuppliedDatabase(dados.path());
        testing_support::openDatabase(conn, caminho);
        const qint64 municipio = conn.scalar(QStringLiteral("SELECT min(Municipio_ID) FROM Municipios")).toLongLong();
        conn.execute(QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial, Fantasia, Cnpj, Multa, JurosMes) VALUES "
                                    "(7, 'Papelaria Sete Comércio Ltda', 'Sete', '11.444.777/0001-61', 20000, 10000), "
                                    "(9, 'Nove Serviços ME', 'Nove', '11.222.333/0001-81', 100000, 30000)"));
        conn.execute(QStringLiteral("INSERT INTO Clientes (Cliente_ID, Fantasia, RazaoSocial, Endereco, Bairro, Municipio_ID, "
                                    "CEP, CNPJ_CPF) VALUES (1, 'José', 'José Antônio da Conceição Gonçalves Magalhães', "
                                    "'Rua das Acácias, 1.234', 'Jardim América', :m, '01234-567', '123.456.789-09'), "
                                    "(2, 'Araújo', 'Comércio de Ferragens Irmãos Araújo Ltda', 'Av. Brasil, 500', 'Centro', "
                                    ":m, '80010-000', '11.222.333/0001-81')"),
                     {{QStringLiteral("m"), municipio}});
        conn.execute(QStringLiteral("INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, Cliente_ID, Tipo, DataEmissao) VALUES "
                                    "(7, 1, 1, 2, '2026-01-05'), (7, 2, 2, 2, '2026-01-05'), "
                                    "(9, 1, 2, 2, '2026-01-05'), (9, 2, 1, 2, '2026-01-05')"));
        for (int empresa : {7, 9})
            conn.execute(QStringLiteral("INSERT INTO ItensDuplicata (Empresa_ID, Duplicata_ID, Parcela, Vencimento, Valor) VALUES "
                                        "(:e, 1, 1, '2026-02-05', 12345600), (:e, 1, 2, '2026-03-05', 50000000), "
                                        "(:e, 1, 3, '2026-04-05', 5000), (:e, 2, 1, '2026-02-10', 999000)"),
                         {{QStringLiteral("e"), empresa}});
        contaSete = zeltra::banks::gravaConta(conn, contaBb());
        contaNove = zeltra::banks::gravaConta(conn, contaBradesco());
        zeltra::banks::ContaDeCobranca outra = contaBb();
        outra.beneficiario = QStringLiteral("7654321");
        contaOutraSete = zeltra::banks::gravaConta(conn, outra);
    }

    static QByteArray le(const QString &arquivo)
    {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void recebePorFora(const zeltra::receivables::ChaveParcela &p)
    {
        zeltra::receivables::NovoRecebimento r;
        r.parcela = p;
        r.data = QDate(2026, 1, 20);
        r.principal = zeltra::receivables::leParcela(conn, p).valor;
        r.meio = QStringLiteral("Dinheiro");
        zeltra::receivables::lancaRecebimento(conn, r);
    }

    // "principal|juros|multa|desconto|data|meio" of each receipt not reversed, in units.
    QStringList recebimentos(const zeltra::receivables::ChaveParcela &p)
    {
        QStringList lista;
        for (const auto &r : zeltra::receivables::recebimentosDaParcela(conn, p)) {
            if (!r.estornadoEm.isValid())
                lista << QStringLiteral("%1|%2|%3|%4|%5|%6")
                             .arg(r.principal.units()).arg(r.juros.units()).arg(r.multa.units()).arg(r.desconto.units())
                             .arg(r.data.toString(Qt::ISODate), r.meio);
        }
        return lista;
    }

    // Everything the collection and the receipts hold, as text: to show that nothing changed.
    QString estado()
    {
        QString texto;
        for (const char *tabela : {"Recebimentos", "Boletos", "ContasCobranca", "Remessas", "Retornos", "RetornoLinhas",
                                   "ItensDuplicata"}) {
            zeltra::db::Query q(&conn);
            q.setSql(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(tabela)));
            q.open();
            for (; !q.eof(); q.next()) {
                for (int i = 0; i < q.fieldCount(); ++i)
                    texto += q.field(i).asString() + u'|';
                texto += u'\n';
            }
        }
        return texto;
    }

    QTemporaryDir dados;
    QTemporaryDir pasta;   // where the remessas go
    QString caminho;
    zeltra::db::Connection conn;
    qint64 contaSete = 0, contaNove = 0, contaOutraSete = 0;
};
