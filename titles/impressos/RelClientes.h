#pragma once

#include "report/Layout.h"

namespace zeltra::documentos {

// The client list: the logo, title and ruled caption block on every page, one ruled block of
// four lines per client, the printing time and "n de N" at the foot. Detail fields are the
// columns of Clientes and lkCidade; sources Empresa (the logo) and Textos (Impresso).
report::Report layoutRelacaoClientes();

} // namespace zeltra::documentos
