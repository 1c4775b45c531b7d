#pragma once

#include <QString>

#include <utility>

namespace zeltra::banks {

// A value, or the reason in Portuguese why there is none.
template <typename T>
struct Resultado {
    T valor{};
    QString erro;

    bool ok() const { return erro.isEmpty(); }
    static Resultado falha(QString motivo) { return {T{}, std::move(motivo)}; }
};

} // namespace zeltra::banks
