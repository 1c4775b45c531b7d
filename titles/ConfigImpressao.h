#pragma once

#include <QString>

namespace zeltra::db {
class Connection;
class Query;
}

// The print settings: the one row of Configuracoes.
namespace zeltra {

// Where the bank slip's texts start, and how long an instruction line may be.
inline constexpr int kBoletoLinhaMinimo = 1;
inline constexpr int kBoletoLinhaMaximo = 10;
inline constexpr int kBoletoColunaMinimo = 1;
inline constexpr int kBoletoColunaMaximo = 100;
inline constexpr int kTamanhoInstrucao = 70;

struct ConfiguracaoImpressao {
    bool impFatura = true;          // ImpFatura: "Imprime Fatura?"
    bool impLocalPagto = true;      // ImpLocalPagto: "Imprimir Local de Pagamento"
    int boletoLinha = 2;            // BoletoLinha: "Linha"
    int boletoColuna = 1;           // BoletoColuna: "Coluna"
    QString instrucao1 = QStringLiteral("Apos o vencimento cobrar 0,33% ao dia");   // "Instrução 1"
    QString instrucao2;             // "Instrução 2"
    QString instrucao3;             // "Instrução 3"
    bool operator==(const ConfiguracaoImpressao &) const = default;
};

// "Restaurar Padrão": the slip's origin and instructions as the system comes; the two check
// boxes keep their values.
void RestauraPadrao(ConfiguracaoImpressao &configuracao);

// The settings as stored now; the defaults when the row is missing. Read at each print, so
// that a change takes effect at once.
ConfiguracaoImpressao LeConfiguracaoImpressao(db::Connection &conexao);

// The settings in the current row of an open query over Configuracoes.
ConfiguracaoImpressao ConfiguracaoDaLinha(const db::Query &linha);

// The message refusing settings outside their limits; empty when they may be stored.
QString ConfereConfiguracao(const ConfiguracaoImpressao &configuracao);

} // namespace zeltra
