#pragma once

#include "ConsultaRelTitulos.h"
#include "Money.h"
#include "report/Source.h"

#include <QHash>
#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace zeltra::db {
class Connection;
}

namespace zeltra {

// The report's rows, read once in order and kept compact: numbers and dates in a few bytes a
// row, the texts of the title and its drawee once for each title. A
// million installments fit in tens of megabytes and are read back in any order, as the
// pagination and the preview need. Besides the statement's columns it gives ccTipo.
class FonteRelTitulos final : public report::Source {
public:
    // Reads every row the filter selects. `continuar` is asked from time to time with the rows
    // read so far; when it answers false the reading stops with LeituraInterrompida.
    FonteRelTitulos(db::Connection &conexao, const FiltroRelTitulos &filtro,
                    const std::function<bool(qint64 linhas)> &continuar = {});

    int count() override { return static_cast<int>(linhas_.size()); }
    db::Value value(int row, const QString &field) override;
    db::Value valor(int linha, ColunaRel coluna) const;

private:
    // The texts a row shows, all of them the title's or its drawee's: the rows of a title share one entry.
    enum Texto { Cliente, Avalista, DescontoDe, DescontoAte, CondEspeciais, Observacao, kTextos };
    using Textos = std::array<QString, kTextos>;

    struct Linha {
        qint64 valor;
        qint32 empresa, duplicata, cliente, parcela;
        qint32 vencimento, recebimento;       // days since the epoch of QDate
        qint32 textos;                        // index into textos_
        qint16 tipo;
        quint16 nulos;                        // one bit per numeric column without a value
    };

    void acrescenta(const LeitorRelTitulos &leitor, QHash<quint64, qint32> &textosDoTitulo);

    std::vector<Linha> linhas_;
    std::vector<Textos> textos_;
};

} // namespace zeltra
