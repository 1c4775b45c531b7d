#include "Servicos.h"

namespace zeltra {

const std::function<void(const ChaveTitulo &)> &Servicos::imprimeTitulo(TipoTitulo tipo) const
{
    switch (tipo) {
    case TipoTitulo::Promissoria: return imprimePromissoria;
    case TipoTitulo::Boleto: return imprimeBoleto;
    case TipoTitulo::Duplicata: break;
    }
    return imprimeDuplicata;
}

Servicos &servicos()
{
    static Servicos tabela;
    return tabela;
}

} // namespace zeltra
