/*
 * Handles the print settings: resetting them to the defaults, reading the stored row into the
 * struct, and checking the limits before a write.
 */
#include "ConfigImpressao.h"

#include "db/Query.h"

namespace zeltra {

void RestauraPadrao(ConfiguracaoImpressao &configuracao)
{
    // A default-constructed value carries the struct's defaults, and only the two flags are copied
    // across. For example, {false, true, 7, 40, "x"} becomes {false, true, 2, 1, the default first
    // instruction, "", ""}.
    ConfiguracaoImpressao padrao;
    padrao.impFatura = configuracao.impFatura;
    padrao.impLocalPagto = configuracao.impLocalPagto;
    configuracao = padrao;
}

ConfiguracaoImpressao LeConfiguracaoImpressao(db::Connection &conexao)
{
    // Uses a query of its own, opened on each call, so it never moves the shared query and always
    // sees the latest write.
    db::Query q(&conexao);
    q.setSql(QStringLiteral("SELECT * FROM Configuracoes"));
    q.open();
    return q.isEmpty() ? ConfiguracaoImpressao() : ConfiguracaoDaLinha(q);
}

ConfiguracaoImpressao ConfiguracaoDaLinha(const db::Query &linha)
{
    // Fields are looked up by name in the current row, so the caller must have positioned the
    // query on it.
    const auto campo = [&linha](const char *nome) -> const db::Field & { return linha.field(QLatin1String(nome)); };
    ConfiguracaoImpressao c;
    c.impFatura = campo("ImpFatura").asBoolean();
    c.impLocalPagto = campo("ImpLocalPagto").asBoolean();
    c.boletoLinha = static_cast<int>(campo("BoletoLinha").asInteger());
    c.boletoColuna = static_cast<int>(campo("BoletoColuna").asInteger());
    c.instrucao1 = campo("Instrucao1").asString();
    c.instrucao2 = campo("Instrucao2").asString();
    c.instrucao3 = campo("Instrucao3").asString();
    return c;
}

QString ConfereConfiguracao(const ConfiguracaoImpressao &c)
{
    if (c.boletoLinha < kBoletoLinhaMinimo || c.boletoLinha > kBoletoLinhaMaximo)
        return QStringLiteral("A Linha deve estar entre %1 e %2!").arg(kBoletoLinhaMinimo).arg(kBoletoLinhaMaximo);
    if (c.boletoColuna < kBoletoColunaMinimo || c.boletoColuna > kBoletoColunaMaximo)
        return QStringLiteral("A Coluna deve estar entre %1 e %2!").arg(kBoletoColunaMinimo).arg(kBoletoColunaMaximo);
    const QString *instrucoes[] = {&c.instrucao1, &c.instrucao2, &c.instrucao3};
    for (int i = 0; i < 3; ++i) {
        // The length is QString::size, counted in UTF-16 units, and the message numbers the
        // instruction from 1.
        if (instrucoes[i]->size() > kTamanhoInstrucao)
            return QStringLiteral("A Instrução %1 deve ter no máximo %2 caracteres!").arg(i + 1).arg(kTamanhoInstrucao);
    }
    return QString();
}

} // namespace zeltra
