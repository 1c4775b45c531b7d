#pragma once

#include "Recebimentos.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace zeltra {
class IniFile;
namespace db {
class Connection;
}
}

// Aging: the principal still open on a date, per client, in buckets of days late.
namespace zeltra::receivables {

inline constexpr int kFaixas = 6;

// "A vencer", then up to each limit, then "mais de" the last: days late 0 or less are not yet
// due, 1 up to the first limit is the second bucket, and so on.
struct FaixasAtraso {
    std::array<int, kFaixas - 2> limites{30, 60, 90, 180};

    // The bucket (0 to 5) of an installment so many days late.
    int faixa(int diasAtraso) const;
    // "A vencer", "1–30", "31–60", "61–90", "91–180", "mais de 180".
    QStringList nomes() const;
    // Empty when the limits go up from 1 to 9999 days; otherwise the message for the user.
    QString confere() const;
    bool operator==(const FaixasAtraso &) const = default;
};

// "[Recebimentos]" "FaixasAtraso=30,60,90,180"; the usual limits when not set or not valid.
FaixasAtraso lerFaixasAtraso(const IniFile &conf);
void gravarFaixasAtraso(const IniFile &conf, const FaixasAtraso &faixas);

struct LinhaAtraso {
    qint64 cliente = 0;
    QString nome;                      // the client's legal name
    ChaveParcela chave;                // detail only
    int parcelas = 0;                  // of the title; detail only
    QDate vencimento;                  // detail only
    int diasAtraso = 0;                // detail only
    std::array<Money, kFaixas> valores{};
    Money total() const;
    QString numero() const;            // "12 - 1/3"
};

struct FiltroAtraso {
    QDate posicao;                     // the day the installments are looked at
    FaixasAtraso faixas;
    std::optional<qint64> empresa;     // every company when empty
    bool detalhado = false;            // a line per installment, not per client
};

struct Atraso {
    FiltroAtraso filtro;
    std::vector<LinhaAtraso> linhas;   // by client's name; in the detail by due date within it
    std::array<Money, kFaixas> totais{};
    Money total() const;
};

// What was open on the position's day: installments not settled by its end, less the principal
// of the receipts (not reversed) dated up to it.
Atraso leAtraso(db::Connection &connection, const FiltroAtraso &filtro);

// The part of the whole, "12,3 %" (rounded half away from zero), "0,0 %" of nothing.
QString participacao(Money parte, Money todo);

QString nomeArquivoCsvAtraso(const Atraso &atraso);
QByteArray csvAtraso(const Atraso &atraso);

} // namespace zeltra::receivables
