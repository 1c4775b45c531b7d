/*
 * Pure functions applying the invoice rules: which invoice buttons are usable, and what total the
 * installment plan is offered.
 */
#include "Faturas.h"

namespace zeltra {

BotoesFaturas EstadoBotoesFaturas(bool haTitulos, bool faturasNavegando, int quantidadeFaturas)
{
    if (!haTitulos || !faturasNavegando)
        return {};
    return {quantidadeFaturas < kMaximoFaturas, quantidadeFaturas > 0, quantidadeFaturas > 0};
}

std::optional<Money> ValorTotalSugerido(int quantidadeParcelas, Money somaFaturas)
{
    if (quantidadeParcelas > 0)
        return std::nullopt;
    return somaFaturas;
}

} // namespace zeltra
