#pragma once

#include "Fixtures.h"
#include "PalavrasNoLugar.h"
#include "PdfTexto.h"

#include "Impressos.h"
#include "db/Connection.h"

#include <QTemporaryDir>
#include <QVariantList>

#include <gtest/gtest.h>

// A copy of the supplied database with one issuing company, clients and titles inserted by
// the tests; the printing clock fixed at 10/06/2025 14:30:05.
class BaseTitulos : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void exec(const QString &sql, const QVariantList &valores = {});
    qint64 municipio(const QString &nome, const QString &uf);

    void cliente(qint64 id, const QString &razao, const QVariant &municipioId = {}, const QString &endereco = {},
                 const QString &bairro = {});
    // A title of company 1 for client 1; the place of payment and guarantors as given.
    void titulo(qint64 numero, int tipo, const QVariant &praca = {}, const QVariant &aval1 = {},
                const QVariant &aval2 = {});
    // Installments 1.. with the amounts, due every 30 days from 15/03/2025.
    void parcelas(qint64 numero, const QStringList &valores);
    void fatura(qint64 numero, const QString &data, int nota, const QString &valor);
    // Company 1, clients 1 to 3 and the title with the widest values their fields take; the
    // title's guarantors are clients 2 and 3, its place of payment the longest municipality.
    void valoresMaisLargos(qint64 numero);
    // An installment of the title as the database holds it.
    void parcela(qint64 numero, qint64 parcela, const QString &vencimento, qint64 unidades);

    // The document written to a PDF; its path.
    QString pdf(const std::shared_ptr<zeltra::report::Document> &doc, const QString &nome = QStringLiteral("doc.pdf"));

    // The words of the document, read back from its PDF, that leave their boxes or cross a rule.
    QStringList foraDoLugar(const std::shared_ptr<zeltra::report::Document> &doc);

    // Compares the dump of the words with the golden file (ZELTRA_GRAVA_GOLDEN=1 rewrites it).
    void confereGolden(const std::vector<pdf::Palavra> &palavras, const QString &nome);

    QTemporaryDir pasta;
    zeltra::db::Connection conexao;
    qint64 campinas = 0, saoPaulo = 0;
};

