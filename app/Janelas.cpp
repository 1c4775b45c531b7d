#include "Janelas.h"

#include "Atualizacao.h"
#include "BuscaCEP.h"
#include "Clientes.h"
#include "Empresa.h"
#include "Pesquisa.h"
#include "Principal.h"
#include "ui_Principal.h"

namespace zeltra {

void registraJanelas(TfrmPrincipal &principal)
{
    auto *ui = principal.ui();
    principal.setComando(ui->Clientes1, [&principal] { principal.AbreTela(frmClientes, false); });
    principal.setComando(ui->Empresa1, [&principal] { principal.AbreTela(frmEmpresa, false); });
    principal.setPesquisaRapida(abrePesquisa);
    principal.setChecaAtualizacao(ChecaAtualizacao);
    TfrmClientes::BuscaCEP = [](const QString &cep) { return BuscaCEP(cep); };
}

} // namespace zeltra
