#include "Janelas.h"

#include "Atualizacao.h"
#include "BuscaCEP.h"
#include "CadTitulos.h"
#include "Clientes.h"
#include "Config.h"
#include "Empresa.h"
#include "Impressos.h"
#include "Pesquisa.h"
#include "Principal.h"
#include "Reinicio.h"
#include "Servicos.h"
#include "Titulos.h"
#include "ui_Principal.h"

namespace zeltra {

void registraServicos()
{
    Servicos &s = servicos();
    s.Pesquisa = abrePesquisa;
    s.BuscaCEP = [](const QString &cep) { return BuscaCEP(cep); };
    s.ChecaAtualizacao = ChecaAtualizacao;
    s.imprimeRelacaoClientes = documentos::imprimeRelacao;
    s.imprimeTitulo = [](const ChaveTitulo &titulo, bool prestacaoDeServico) {
        documentos::imprimeTitulo(titulo.empresa, titulo.duplicata,
                                  prestacaoDeServico ? documentos::Natureza::Servico : documentos::Natureza::Venda);
    };
}

void registraJanelas(TfrmPrincipal &principal)
{
    auto *ui = principal.ui();
    principal.setComando(ui->Clientes1, [&principal] { principal.AbreTela(frmClientes, false); });
    principal.setComando(ui->Empresa1, [&principal] { principal.AbreTela(frmEmpresa, false); });
    principal.setComando(ui->LancamentodeTitulos1, [&principal] { principal.AbreTela(frmCadTitulos, false); });
    principal.setComando(ui->Configuracoes1, [&principal] { principal.AbreTela(formConfig, true); });
}

void finalizaServicos()
{
    online::iniciaProgramaAgendado();
}

} // namespace zeltra
