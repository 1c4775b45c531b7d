#pragma once

#include "Money.h"

#include <optional>

// The rules of the invoices that back a title (rows of Faturas).
namespace zeltra {

// A title is backed by at most this many invoices.
inline constexpr int kMaximoFaturas = 13;

// The buttons of the invoice box: "&Novo", "&Alterar", "&Excluir".
struct BotoesFaturas {
    bool novo = false;
    bool alterar = false;
    bool excluir = false;
    bool operator==(const BotoesFaturas &) const = default;
};

// Usable only while a stored title is browsed and no invoice is being entered or changed:
// a new invoice while the title has fewer than the maximum, change and delete while it has one.
BotoesFaturas EstadoBotoesFaturas(bool haTitulos, bool faturasNavegando, int quantidadeFaturas);

// What the plan's "Valor Total" becomes once the title's invoices are read: their total while
// the title has no installments; nothing (the field keeps its value) once it has some.
std::optional<Money> ValorTotalSugerido(int quantidadeParcelas, Money somaFaturas);

} // namespace zeltra
