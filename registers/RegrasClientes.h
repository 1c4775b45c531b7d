#pragma once

#include <QString>

#include <optional>

namespace zeltra::db {
class Connection;
}

// The rules of the client register that read the rest of the database: what a deletion takes
// with it, and a tax id already held by another client.
namespace zeltra {

// The titles whose drawee the client is, which the database deletes with the client, with
// their installments and how many of those were received.
struct TitulosDoCliente {
    int titulos = 0;
    int parcelas = 0;
    int recebidas = 0;
    bool operator==(const TitulosDoCliente &) const = default;
};
TitulosDoCliente ContaTitulosDoCliente(db::Connection &conexao, qint64 cliente);

// What follows the client's name in the question before deleting it: " e os seus 3 títulos,
// com 6 parcelas, 1 delas recebida"; empty when the client is the drawee of no title.
QString OQueVaiJuntoComOCliente(const TitulosDoCliente &titulos);

// The legal name of another client (the one with the lowest code) whose tax id is this one,
// compared without punctuation; none when no other client has it. `exceto` is the client's
// own stored code while it is edited.
std::optional<QString> ClienteComODocumento(db::Connection &conexao, const QString &documento,
                                            std::optional<qint64> exceto);

// "Já existe o cliente NOME com este CNPJ. Salvar mesmo assim?" ("CPF" for 11 characters).
QString PerguntaDocumentoRepetido(const QString &nome, const QString &documento);

} // namespace zeltra
