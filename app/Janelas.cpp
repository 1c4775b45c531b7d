#include "Janelas.h"

#include "Clientes.h"
#include "Empresa.h"
#include "Pesquisa.h"
#include "Principal.h"
#include "Servicos.h"
#include "ui_Principal.h"

namespace zeltra {

void registraServicos()
{
    Servicos &s = servicos();
    s.Pesquisa = abrePesquisa;
}

void registraJanelas(TfrmPrincipal &principal)
{
    auto *ui = principal.ui();
    principal.setComando(ui->Clientes1, [&principal] { principal.AbreTela(frmClientes, false); });
    principal.setComando(ui->Empresa1, [&principal] { principal.AbreTela(frmEmpresa, false); });
}

} // namespace zeltra
