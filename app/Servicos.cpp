#include "Servicos.h"

namespace zeltra {

Servicos &servicos()
{
    static Servicos tabela;
    return tabela;
}

} // namespace zeltra
