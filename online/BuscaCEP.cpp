#include "BuscaCEP.h"

#include "CEP.h"
#include "VerificaInternet.h"
#include "dmDados.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QScopeGuard>

#include <optional>

namespace zeltra {
namespace {

constexpr std::chrono::seconds kInatividade{15};
constexpr qint64 kMaiorResposta = 64 * 1024;

} // namespace

EnderecoCEP BuscaCEP(const QString &CEP, const ServicoCEP &servico)
{
    if (!VerificaConexao(servico.endereco, servico.proxy))
        return {};
    http::HttpClient cliente;
    cliente.proxy = servico.proxy;
    cliente.userAgent = QStringLiteral("Quillborne Sistemas");
    cliente.inactivityTimeout = kInatividade;
    cliente.maxBytes = kMaiorResposta;
    std::optional<QByteArray> resposta;
    {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        const auto restaura = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        try {
            resposta = cliente.get(online::EnderecoConsultaCEP(servico.endereco, CEP, servico.usuario, servico.senha));
        } catch (const http::HttpError &) {
        }
    }
    if (!resposta) {
        ui::inform(QStringLiteral("Erro"),
                   QStringLiteral("Ocorreu um erro no serviço de consultas de CEP. Tente novamente mais tarde."),
                   ui::Icon::Error);
        return {};
    }
    const QStringList itens = online::LeRespostaCEP(*resposta);
    if (itens.isEmpty())
        return {};
    return {itens[0], itens[1], itens[2], itens[3], itens[4]};
}

EnderecoCEP BuscaCEP(const QString &CEP)
{
    const InstallationSettings instalacao = Dados->instalacao();
    return BuscaCEP(CEP, {instalacao.postalCodeService, instalacao.postalCodeUser, instalacao.postalCodePassword,
                          Dados->download.proxy});
}

} // namespace zeltra
