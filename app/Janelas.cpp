/*
 * Wires the program's modules together. registraServicos fills the shared Servicos table and the
 * boleto-printing hook with functions that other modules call without naming the windows.
 * registraJanelas binds each main-menu action to opening its window and queues the overdue warning
 * for start-up.
 */
#include "Janelas.h"

#include "Atualizacao.h"
#include "BuscaCEP.h"
#include "CadTitulos.h"
#include "Clientes.h"
#include "Config.h"
#include "ContasCobranca.h"
#include "Copia.h"
#include "Email.h"
#include "GerarRemessa.h"
#include "Empresa.h"
#include "ImprimeBoletos.h"
#include "Impressos.h"
#include "Livro.h"
#include "JanelaAtraso.h"
#include "JanelaExtrato.h"
#include "Pesquisa.h"
#include "PainelVencidas.h"
#include "Principal.h"
#include "Receber.h"
#include "Reinicio.h"
#include "RelTitulos.h"
#include "Servicos.h"
#include "Titulos.h"
#include "dmDados.h"
#include "ui_Principal.h"

namespace zeltra {

void registraServicos()
{
    Servicos &s = servicos();
    s.Pesquisa = abrePesquisa;
    s.BuscaCEP = [](const QString &cep) { return BuscaCEP(cep); };
    s.ChecaAtualizacao = ChecaAtualizacao;
    s.EnviaEmail = EnviaEmail;
    // These lambdas read frmPrincipal when they are called, not when they are registered, so the
    // main window must exist by the time a service is used.
    s.abreBackup = [] { frmPrincipal->AbreTela(frmBackup, true); };
    s.imprimeRelacaoClientes = documentos::imprimeRelacao;
    s.imprimeTitulo = [](const ChaveTitulo &titulo, bool prestacaoDeServico) {
        documentos::imprimeTitulo(titulo.empresa, titulo.duplicata,
                                  prestacaoDeServico ? documentos::Natureza::Servico : documentos::Natureza::Venda);
    };
    s.recebeParcelas = [](const ChaveTitulo &titulo) {
        // The result is tested, so when AbreTela returns null the title is not shown.
        if (TfrmReceber *janela = frmPrincipal->AbreTela(frmReceber, false))
            janela->mostraTitulo(titulo.empresa, titulo.duplicata);
    };
    s.extratoCliente = [](qint64 cliente) {
        if (TfrmExtrato *janela = frmPrincipal->AbreTela(frmExtrato, false))
            janela->mostraCliente(cliente);
    };
    documentos::imprimeBoletos = [](qint64 empresa, qint64 duplicata) {
        // The boleto date is today's date from documentos::agora(), taken at the moment of
        // printing.
        ImprimeBoletos(Dados->Conexao, Dados->ArquivoConf(), {empresa, duplicata}, documentos::agora().date());
    };
}

void registraJanelas(TfrmPrincipal &principal)
{
    auto *ui = principal.ui();
    // Each lambda holds principal by reference, so the main window must outlive its menu actions.
    principal.setComando(ui->Clientes1, [&principal] { principal.AbreTela(frmClientes, false); });
    principal.setComando(ui->Empresa1, [&principal] { principal.AbreTela(frmEmpresa, false); });
    principal.setComando(ui->LancamentodeTitulos1, [&principal] { principal.AbreTela(frmCadTitulos, false); });
    // Configuracoes1 here and the backup service above pass true to AbreTela; every other window
    // opened in this file passes false.
    principal.setComando(ui->Configuracoes1, [&principal] { principal.AbreTela(formConfig, true); });
    principal.setComando(ui->ReceberParcelas1, [&principal] { principal.AbreTela(frmReceber, false); });
    principal.setComando(ui->Titulosemitidos1, [&principal] { principal.AbreTela(frmRelTitulos, false); });
    principal.setComando(ui->LivrodeRegistrodeDuplicatas1, [&principal] { principal.AbreTela(frmLivro, false); });
    principal.setComando(ui->ExtratodoCliente1, [&principal] { principal.AbreTela(frmExtrato, false); });
    principal.setComando(ui->ContasaReceberporAtraso1, [&principal] { principal.AbreTela(frmAtraso, false); });
    principal.setComando(ui->ContasdeCobranca1, [&principal] { principal.AbreTela(frmContasCobranca, false); });
    principal.setComando(ui->GerarRemessa1, [&principal] { principal.AbreTela(frmGerarRemessa, false); });
    principal.setComando(ui->ImportarRetorno1, [&principal] { importaRetornoEscolhido(&principal); });
    principal.setComando(ui->ParcelasVencidas1, [&principal] { abrePainelVencidas(principal.horaAtual().date()); });
    // The overdue warning runs when the main window starts. Like the ParcelasVencidas1 menu item,
    // it is dated by the main window's own current time.
    principal.aoIniciar([&principal] { avisaVencidasAoIniciar(principal.horaAtual().date()); });
}

void finalizaServicos()
{
    online::iniciaProgramaAgendado();
}

} // namespace zeltra
