#include "ConfigImpressao.h"

namespace zeltra {

void RestauraPadrao(ConfiguracaoImpressao &configuracao)
{
    ConfiguracaoImpressao padrao;
    padrao.impFatura = configuracao.impFatura;
    padrao.impLocalPagto = configuracao.impLocalPagto;
    configuracao = padrao;
}

QString ConfereConfiguracao(const ConfiguracaoImpressao &c)
{
    if (c.boletoLinha < kBoletoLinhaMinimo || c.boletoLinha > kBoletoLinhaMaximo)
        return QStringLiteral("A Linha deve estar entre %1 e %2!").arg(kBoletoLinhaMinimo).arg(kBoletoLinhaMaximo);
    if (c.boletoColuna < kBoletoColunaMinimo || c.boletoColuna > kBoletoColunaMaximo)
        return QStringLiteral("A Coluna deve estar entre %1 e %2!").arg(kBoletoColunaMinimo).arg(kBoletoColunaMaximo);
    const QString *instrucoes[] = {&c.instrucao1, &c.instrucao2, &c.instrucao3};
    for (int i = 0; i < 3; ++i) {
        if (instrucoes[i]->size() > kTamanhoInstrucao)
            return QStringLiteral("A Instrução %1 deve ter no máximo %2 caracteres!").arg(i + 1).arg(kTamanhoInstrucao);
    }
    return QString();
}

} // namespace zeltra
