#pragma once

#include "Apoio.h"

#include <QDate>

namespace boletos_test {

// The date the slips are printed.
inline const QDate kHoje(2025, 3, 1);

// Title 7 of two companies: company 1's has three installments numbered out of due-date order
// and an accented drawee; company 2's, one installment and another drawee. Title 9 has none.
class BaseBoletos : public titles_test::BancoFornecido {
protected:
    void SetUp() override
    {
        BancoFornecido::SetUp();
        executa({
            "INSERT INTO Empresa (Empresa_ID, Fantasia) VALUES (1, 'A'), (2, 'B')",
            "INSERT INTO Clientes (Cliente_ID, RazaoSocial, Endereco, Bairro, CEP, Municipio_ID) VALUES "
            "(1, 'José da Conceição Ltda', 'Rua São João, 45', 'Centro', '01001-000', "
            "(SELECT Municipio_ID FROM Municipios WHERE Nome = 'São Paulo')), "
            "(2, 'Outro Sacado', 'Av. Brasil, 1', 'Jardins', '20000-000', NULL)",
            "INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, Cliente_ID, Tipo, DataEmissao) VALUES "
            "(1, 7, 1, 2, '2025-02-20'), (2, 7, 2, 2, '2025-02-21'), (1, 9, 1, 2, NULL)",
            "INSERT INTO ItensDuplicata (Empresa_ID, Duplicata_ID, Parcela, Vencimento, Valor) VALUES "
            "(1, 7, 1, '2025-05-10', 333300), (1, 7, 2, '2025-03-10', 333300), (1, 7, 3, '2025-04-10', 12345678900), "
            "(2, 7, 1, '2025-06-01', 50000)",
        });
    }
};

} // namespace boletos_test
