#pragma once

#include "../titles/Apoio.h"

#include "ConsultaRelTitulos.h"

#include <QStringList>

// A small database that shows the report's faults: two companies sharing a title number, a
// title without installments, a boleto, a drawee without a name, two drawees with one name,
// received, open and overdue installments, and a due date on March's last day stored with a time.
namespace reltitulos_test {

class BaseRelTitulos : public titles_test::BancoFornecido {
protected:
    void SetUp() override
    {
        BancoFornecido::SetUp();
        executa({
            "INSERT INTO Empresa (Empresa_ID, Fantasia) VALUES (1, 'Matriz'), (2, 'Filial')",
            "INSERT INTO Clientes (Cliente_ID, RazaoSocial) VALUES (1, 'Ana; \"Aninha\" Souza'), (2, NULL), "
            "(3, 'Bruno Lima'), (4, 'Bruno Lima'), (5, '=SOMA(A1)'), (6, 'Avalista Dois')",
            "INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, Cliente_ID, Avalista_ID, Tipo, Descontode, DescontoAte, "
            "CondEspeciais, Observacao) VALUES "
            "(1, 5, 1, NULL, 0, '2%', '10 dias', 'À vista', 'Primeira linha\nsegunda linha'), "
            "(2, 5, 3, NULL, 0, NULL, NULL, NULL, NULL), "
            "(1, 4, 1, NULL, 0, NULL, NULL, NULL, '-desconto'), "
            "(1, 6, 4, 5, 1, NULL, NULL, NULL, NULL), "
            "(1, 7, 2, NULL, 0, NULL, NULL, NULL, NULL), "
            "(1, 8, 1, NULL, 2, NULL, NULL, NULL, NULL), "
            "(2, 9, 3, 6, 1, NULL, NULL, NULL, NULL)",
            "INSERT INTO ItensDuplicata (Empresa_ID, Duplicata_ID, Parcela, Vencimento, Valor, DataRecebimento) VALUES "
            "(1, 5, 1, '2025-03-10', 333300, '2025-03-09'), "
            "(1, 5, 2, '2025-03-31 14:00:00', 333300, NULL), "
            "(1, 5, 3, '2025-04-30', 333400, NULL), "
            "(1, 4, 1, '2025-03-10', 10000, NULL), "
            "(2, 5, 1, '2025-03-31', 1000000, NULL), "
            "(1, 6, 2, '2025-03-15', 5000000, '2025-03-15'), "
            "(1, 6, 1, '2025-05-15', 5000000, NULL), "
            "(1, 8, 1, '2025-03-20', 12345600, NULL), "
            "(2, 9, 1, '2025-03-31', 70000, NULL)",
        });
    }

    // The rows the filter selects, as "company/title/installment" in the order listed.
    QString linhas(const zeltra::FiltroRelTitulos &filtro)
    {
        zeltra::LeitorRelTitulos leitor(conn, filtro);
        QStringList lista;
        while (leitor.proxima()) {
            const auto v = [&leitor](zeltra::ColunaRel c) { return leitor.valor(c); };
            lista << QStringLiteral("%1/%2/%3")
                         .arg(v(zeltra::ColunaRel::Empresa_ID).asInteger())
                         .arg(v(zeltra::ColunaRel::Duplicata_ID).asInteger())
                         .arg(v(zeltra::ColunaRel::Parcela).isNull()
                                  ? QStringLiteral("-")
                                  : QString::number(v(zeltra::ColunaRel::Parcela).asInteger()));
        }
        return lista.join(QLatin1Char(' '));
    }
};

} // namespace reltitulos_test
