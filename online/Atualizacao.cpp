#include "Atualizacao.h"

#include "DownloadNovaVersao.h"
#include "Reinicio.h"
#include "VerificaInternet.h"
#include "Versoes.h"
#include "db/Command.h"
#include "db/Query.h"
#include "dmDados.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>

#ifndef ZELTRA_CHAVE_ATUALIZACAO
#error "ZELTRA_CHAVE_ATUALIZACAO: the public key of the update packages, in hexadecimal"
#endif
#ifndef ZELTRA_SYSTEM_INSTALL
#define ZELTRA_SYSTEM_INSTALL 0
#endif

namespace zeltra {
namespace {

constexpr std::chrono::seconds kInatividade{30};
constexpr qint64 kMaiorArquivoVersao = 64 * 1024;

const QString kNaoChecou = QStringLiteral(
    "O sistema não conseguiu checar novas versões! Tente novamente mais tarde ou verifique as configurações do Proxy!");
const QString kSemConexao = QStringLiteral(
    "Sem conexão com o servidor de atualizações. Verifique a conexão com a internet e as configurações do Proxy e "
    "tente novamente.");

// The server's version, or none (after the warning) when it cannot be read.
std::optional<online::NumeroVersao> versaoDoServidor(const ParametrosVersao &p)
{
    http::HttpClient cliente;
    cliente.proxy = p.proxy;
    cliente.userAgent = QStringLiteral("Mozilla/5.0 (compatible; Quillborne Sistemas)");
    cliente.inactivityTimeout = kInatividade;
    cliente.maxBytes = kMaiorArquivoVersao;
    std::optional<online::NumeroVersao> versao;
    try {
        // Read in memory: no file of the user's is touched.
        versao = online::NumeroVersao::le(online::PrimeiraLinha(cliente.get(QUrl(p.servidor + p.pasta + QStringLiteral("versao.txt")))));
    } catch (const http::HttpError &) {
    }
    if (!versao)
        ui::inform(QStringLiteral("Erro"), kNaoChecou, ui::Icon::Warning);
    return versao;
}

// Whether this program may replace its own files: it may not when the system's package manager
// installed it or when its folder cannot be written.
bool podeSeAtualizar(const ParametrosVersao &p)
{
    if (p.instaladoPeloSistema)
        return false;
    QTemporaryFile teste(QFileInfo(p.executavel).absolutePath() + QStringLiteral("/.zeltra-XXXXXX"));
    return teste.open();
}

// Offers the newer version; true when it was installed.
bool ofereceNovaVersao(const ParametrosVersao &p)
{
    if (!podeSeAtualizar(p)) {
        ui::inform(QStringLiteral("Atualização"),
                   QStringLiteral("Existe uma nova versão disponível. Esta instalação é atualizada pelo gerenciador de "
                                  "pacotes do sistema."),
                   ui::Icon::Information);
        return false;
    }
    if (!ui::askYesNo(QStringLiteral("Atualização"), QStringLiteral("Existe uma nova versão disponível. Deseja atualizar agora?")))
        return false;
    TfrmDownloadNovaVersao janela(p, QApplication::activeWindow());
    janela.arquivoAtualizacao = p.pasta + p.pacote;
    janela.IDCliente = p.cliente;
    janela.exec();
    if (!janela.instalada())
        return false;
    online::agendaInicio(p.executavel);
    return true;
}

void marcaProximaVerificacao(const ParametrosVersao &p)
{
    p.comando->setText(QStringLiteral("UPDATE ") + p.tabela + QStringLiteral(" SET DataSite = :Data"));
    p.comando->clearParams();
    p.comando->setParam(QStringLiteral("Data"), p.hoje.addDays(25));
    p.comando->execute();
    if (p.qrVersao && p.qrVersao->isOpen())
        p.qrVersao->refresh();
}

} // namespace

bool VerificaVersao(const ParametrosVersao &p)
{
    const Conectividade conexao = VerificaConectividade(p.servidor, p.proxy);
    if (conexao != Conectividade::Conectou) {
        // Asked from the menu, the user learns why nothing follows; the quiet check at start-up
        // and a wait the user cancelled say nothing.
        if (p.avisar && conexao == Conectividade::SemConexao)
            ui::inform(QStringLiteral("Aviso"), kSemConexao, ui::Icon::Warning);
        return false;
    }
    const std::optional<online::NumeroVersao> doServidor = versaoDoServidor(p);
    if (!doServidor)
        return false;
    const online::NumeroVersao doPrograma = online::NumeroVersao::le(p.versao).value_or(online::NumeroVersao());
    bool instalada = false;
    if (doPrograma < *doServidor)
        instalada = ofereceNovaVersao(p);
    else if (p.avisar)
        ui::inform(QStringLiteral("Versão atualizada"), QStringLiteral("A sua versão do %1 está atualizada!").arg(p.produto));
    marcaProximaVerificacao(p);
    return instalada;
}

namespace {

QByteArray &chaveSubstituta()
{
    static QByteArray chave;
    return chave;
}

} // namespace

QByteArray chavePublicaDoFabricante()
{
    if (!chaveSubstituta().isEmpty())
        return chaveSubstituta();
    return QByteArray::fromHex(ZELTRA_CHAVE_ATUALIZACAO);
}

void substituiChavePublica(const QByteArray &chave)
{
    chaveSubstituta() = chave;
}

bool ChecaAtualizacao(bool Avisar)
{
    ParametrosVersao p;
    const InstallationSettings instalacao = Dados->instalacao();
    p.servidor = instalacao.updateServer;
    p.servidorAlternativo = instalacao.updateServerAlternate;
    p.cliente = Dados->ClienteID;
    p.avisar = Avisar;
    p.comando = &Dados->Atualiza;
    p.qrVersao = &Dados->qrVersao;
    p.versao = Dados->Versao;
    p.proxy = Dados->download.proxy;
    p.executavel = Dados->executavel();
    p.chavePublica = chavePublicaDoFabricante();
    p.instaladoPeloSistema = ZELTRA_SYSTEM_INSTALL;
    p.hoje = Dados->hoje();
    return VerificaVersao(p);
}

} // namespace zeltra
