#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace zeltra {
struct ChaveTitulo;   // titles/Titulos.h
}
namespace zeltra::db {
class Query;
}

// The services that one subsystem offers the others, in one table. Only app/Janelas.cpp fills
// it, once at start and before the data module is created; a window calls a service from here
// and never includes the subsystem that provides it. A service not plugged in is empty, and the
// command or button that needs it stays disabled.
namespace zeltra {

// The address the postal-code service finds for a code: street, district, municipality,
// state, and one more text the client register does not use.
struct EnderecoCEP {
    QString endereco, bairro, cidade, uf, complemento;

    // An address the client register may take: the service knew the code and named the
    // municipality and the state. Anything else leaves what the client holds.
    bool temEndereco() const { return !cidade.isEmpty() && !uf.isEmpty(); }
    bool operator==(const EnderecoCEP &) const = default;
};

// The quick lookup: the caller's SELECT list, FROM clause and order, the column compared with
// the typed prefix and the column returned, the window's caption, label and outer size, and
// whether the first column shows.
struct ParametrosPesquisa {
    QString caption, titulo, campos, tabela, ordem, campoRetorno, campoPesquisa, tipo;
    int largura = 430;
    int altura = 253;
    bool visivel = false;
};

struct Servicos {
    // The quick lookup, modal; the chosen row's return column as text, "0" when none.
    std::function<QString(const ParametrosPesquisa &)> Pesquisa;
    // The address of a postal code as the client record holds it ("99999-999"). Always answers;
    // on failure it has told the user and the answer is empty.
    std::function<EnderecoCEP(const QString &cep)> BuscaCEP;
    // Hands a message to the user's mail client, which shows it for the user to send: a list of
    // name=value pairs ("to", "subject", "body", "attachment0", "attachment1", ...). Returns
    // the mail system's result, 0 for success.
    std::function<int(QWidget *janela, const QStringList &campos)> EnviaEmail;
    // Prints the list of the clients that the query holds.
    std::function<void(db::Query &clientes)> imprimeRelacaoClientes;
    // Prints a title's documents by its type (the duplicatas, the promissory notes or the bank
    // slips), in the preview; a duplicata of a service says so. Tells the user what it cannot print.
    std::function<void(const ChaveTitulo &titulo, bool prestacaoDeServico)> imprimeTitulo;
    // "Receber Parcelas" showing the installments of the title.
    std::function<void(const ChaveTitulo &titulo)> recebeParcelas;
    // "Extrato do Cliente" with the client chosen.
    std::function<void(qint64 cliente)> extratoCliente;
    // The update check: quiet at start when it is due (avisar false); from the menu it also
    // tells the user when the program is current (avisar true). True when a new version was
    // installed: the program then ends, and the new one starts once it has.
    std::function<bool(bool avisar)> ChecaAtualizacao;
    // The backup and restore window, modal. The connection is closed while it is open.
    std::function<void()> abreBackup;
};

// The table of the running program.
Servicos &servicos();

} // namespace zeltra
