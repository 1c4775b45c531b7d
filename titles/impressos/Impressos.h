#pragma once

#include "report/Document.h"

#include <QByteArray>
#include <QDateTime>

#include <functional>
#include <memory>
#include <stdexcept>

namespace zeltra::db {
class Connection;
class Query;
}

// The printed documents: the duplicata, the promissory notes and the client list, each a
// layout over its print queries. The builders give the document ready for the preview; the
// entry points are what the windows call.
namespace zeltra::documentos {

// The kind of sale the duplicata acknowledges (the "Duplicatas" choice of the installments panel).
enum class Natureza { Venda, Servico };

// A document that cannot be printed, with the message and caption for the user.
struct NadaParaImprimir : std::runtime_error {
    NadaParaImprimir(QString legendaDaMensagem, const QString &texto)
        : std::runtime_error(texto.toStdString()), legenda(std::move(legendaDaMensagem)) {}
    QString legenda;
};

// The moment of printing: the clock, unless a test fixes it.
QDateTime agora();
void setRelogio(std::function<QDateTime()> relogio);

// "Duplicatas": one form per installment of the title, with the second copy and its invoice
// list when asked. NadaParaImprimir for a title without installments; database errors raise.
std::shared_ptr<report::Document> duplicatas(db::Connection &conexao, qint64 empresa, qint64 duplicata,
                                             Natureza natureza, bool segundaVia);

// "Notas Promissórias": one note per installment, three to a sheet.
std::shared_ptr<report::Document> notasPromissorias(db::Connection &conexao, qint64 empresa, qint64 duplicata);

// "Relação de Clientes": every client in code order, ten to a page, under the logo.
// NadaParaImprimir when there is no client.
std::shared_ptr<report::Document> relacaoClientes(db::Connection &conexao, const QByteArray &logotipo);

// The print command of the title window: the title's documents by its type, in the preview.
// Messages and errors reach the user; nothing is printed then.
void imprimeTitulo(qint64 empresa, qint64 duplicata, Natureza natureza = Natureza::Venda);

// The print button of the client register: re-reads the register's clients (its current
// record stays current) and previews the list, the logo taken from the company list's current row.
void imprimeRelacao(db::Query &clientes);

// Bank slips are printed by their own module; until it is plugged in they are refused with a message.
inline std::function<void(qint64 empresa, qint64 duplicata)> imprimeBoletos;

} // namespace zeltra::documentos
