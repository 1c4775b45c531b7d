#pragma once

#include "Fixtures.h"
#include "db/Connection.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// A supplied database with two companies of different charges, a client and titles with
// installments of R$ 1.000,00 due on 10/03/2025.
//   company 7: fine 2 %, interest 1 % a month (the defaults); title 1 of two installments
//              (the second due 10/04/2025), title 2 with "2%" off up to "O VENCIMENTO"
//   company 9: fine 10 %, interest 3 % a month; title 1 of one installment
//   company 11: charges never set (a company entered before they existed); title 1
class BaseRecebimentos : public ::testing::Test {
protected:
    void SetUp() override
    {
        caminho = testing_support::copySuppliedDatabase(pasta.path());
        testing_support::openDatabase(conn, caminho);
        conn.execute(QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial, Fantasia, Multa, JurosMes) VALUES "
                                    "(7, 'Sete SA', 'Sete', 20000, 10000), (9, 'Nove ME', 'Nove', 100000, 30000), "
                                    "(11, 'Onze', 'Onze', NULL, NULL)"));
        conn.execute(QStringLiteral("INSERT INTO Clientes (Cliente_ID, Fantasia, RazaoSocial) VALUES (1, 'Um', 'Cliente Um')"));
        conn.execute(QStringLiteral("INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, Cliente_ID, Tipo, Descontode, DescontoAte) "
                                    "VALUES (7, 1, 1, 0, NULL, NULL), (7, 2, 1, 0, '2%', 'O VENCIMENTO'), (9, 1, 1, 0, NULL, NULL), "
                                    "(11, 1, 1, 0, NULL, NULL)"));
        conn.execute(QStringLiteral("INSERT INTO ItensDuplicata (Empresa_ID, Duplicata_ID, Parcela, Vencimento, Valor) VALUES "
                                    "(7, 1, 1, '2025-03-10', 10000000), (7, 1, 2, '2025-04-10', 10000000), "
                                    "(7, 2, 1, '2025-03-10', 10000000), (9, 1, 1, '2025-03-10', 10000000), "
                                    "(11, 1, 1, '2025-03-10', 10000000)"));
    }

    QTemporaryDir pasta;
    QString caminho;
    zeltra::db::Connection conn;
};
