/*
 * Builds the titles report's statement from the filter as SQL lines with named parameters, then
 * runs it either as an existence check or row by row through LeitorRelTitulos. When given a
 * callback, the reader hooks SQLite's progress handler so that a long step can be stopped. The
 * last functions map the report's control, its dates and a title's stored kind to headings and
 * names.
 */
#include "ConsultaRelTitulos.h"

#include "Formats.h"
#include "db/Connection.h"
#include "db/DatabaseError.h"

#include <sqlite3.h>

#include <array>

namespace zeltra {
namespace {

// Adds the condition and its parameter together, so a filter never leaves a placeholder without a
// value.
void restringe(ConsultaRelTitulos &c, const QString &linha, const QString &parametro, const QVariant &valor)
{
    c.sql << linha;
    c.params.insert(parametro, valor);
}

} // namespace

ConsultaRelTitulos MontaConsultaRelTitulos(const FiltroRelTitulos &filtro)
{
    ConsultaRelTitulos c;
    // The left joins keep titles that lack installments, a client or a guarantor; the missing
    // columns come back null. The WHERE line lets every later filter start with AND.
    c.sql << QStringLiteral("SELECT D.Empresa_ID, D.Tipo, D.Cliente_ID, C.RazaoSocial AS Cliente, D.Duplicata_ID, "
                            "A.RazaoSocial AS Avalista,")
          << QStringLiteral("I.Parcela, I.Vencimento, I.Valor, I.DataRecebimento, D.Descontode AS DescontoDe, "
                            "D.DescontoAte, D.CondEspeciais, D.Observacao")
          << QStringLiteral("FROM ((Duplicatas D LEFT JOIN ItensDuplicata I ON I.Duplicata_ID = D.Duplicata_ID "
                            "AND I.Empresa_ID = D.Empresa_ID)")
          << QStringLiteral("LEFT JOIN Clientes C ON C.Cliente_ID = D.Cliente_ID)")
          << QStringLiteral("LEFT JOIN Clientes A ON A.Cliente_ID = D.Avalista_ID")
          << QStringLiteral("WHERE D.Duplicata_ID IS NOT NULL");

    // These filters test the installment's column, so a title without installments, whose column
    // is null, counts as open.
    if (filtro.controle == ControleRelatorio::EmAberto)
        c.sql << QStringLiteral("AND I.DataRecebimento IS NULL");
    else if (filtro.controle == ControleRelatorio::Pagos)
        c.sql << QStringLiteral("AND I.DataRecebimento IS NOT NULL");

    // The kinds follow "Ambos" in the order of their stored numbers.
    if (filtro.tipo != TipoRelatorio::Ambos)
        restringe(c, QStringLiteral("AND D.Tipo = :Tipo"), QStringLiteral("tipo"), static_cast<int>(filtro.tipo) - 1);

    // Due dates are stored as ISO text, with the time when there is one: the start day counts
    // from its first instant, the end day up to its last ("2025-03-31 14:00:00" is in March).
    if (filtro.inicio.isValid())
        restringe(c, QStringLiteral("AND I.Vencimento >= :INI"), QStringLiteral("ini"),
                  formats::toIsoDate(filtro.inicio));
    // For an end day D the bound is "<" the ISO text of D+1, so any time on D passes. The start
    // bound's bare date sorts before every time on its day.
    if (filtro.fim.isValid())
        restringe(c, QStringLiteral("AND I.Vencimento < :FIM"), QStringLiteral("fim"),
                  formats::toIsoDate(filtro.fim.addDays(1)));

    if (filtro.empresa)
        restringe(c, QStringLiteral("AND D.Empresa_ID = :Empresa"), QStringLiteral("empresa"), *filtro.empresa);
    if (filtro.cliente)
        restringe(c, QStringLiteral("AND D.Cliente_ID = :Cliente"), QStringLiteral("cliente"), *filtro.cliente);
    // A guarantor chosen while any other kind, or all kinds, is selected is left out of the
    // statement.
    if (filtro.avalista && filtro.tipo == TipoRelatorio::Promissoria)
        restringe(c, QStringLiteral("AND D.Avalista_ID = :Avalista"), QStringLiteral("avalista"), *filtro.avalista);

    // Title numbers repeat across companies: the company keeps each title's installments together.
    c.sql << QStringLiteral("ORDER BY D.Tipo, D.Cliente_ID, I.Vencimento, D.Duplicata_ID, D.Empresa_ID, I.Parcela");
    // The ORDER BY must stay the last line, because ExistemTitulosNoRelatorio removes it by
    // position.
    return c;
}

bool ExistemTitulosNoRelatorio(db::Connection &conexao, const FiltroRelTitulos &filtro)
{
    ConsultaRelTitulos c = MontaConsultaRelTitulos(filtro);
    c.sql.removeLast();   // the order does not matter here
    // The EXISTS wrapper yields one row or none, and a null scalar is read as no matching title.
    return !conexao.scalar(QStringLiteral("SELECT 1 WHERE EXISTS (%1)").arg(c.sql.join(QLatin1Char('\n'))), c.params)
                .isNull();
}

namespace {

// What each column means, for reading its stored value.
constexpr std::array<db::FieldKind, kColunasRel> kTiposColunas = {
    db::FieldKind::Integer, db::FieldKind::Byte,    db::FieldKind::Integer, db::FieldKind::Text,
    db::FieldKind::Integer, db::FieldKind::Text,    db::FieldKind::Integer, db::FieldKind::Date,
    db::FieldKind::Currency, db::FieldKind::Date,   db::FieldKind::Text,    db::FieldKind::Text,
    db::FieldKind::Text,    db::FieldKind::Text,
};

// Engine steps between two questions to the reader's caller.
constexpr int kPassosEntrePerguntas = 20000;

} // namespace

LeitorRelTitulos::LeitorRelTitulos(db::Connection &conexao, const FiltroRelTitulos &filtro,
                                   std::function<bool()> continuar)
    : conexao_(conexao), continuar_(std::move(continuar))
{
    const ConsultaRelTitulos c = MontaConsultaRelTitulos(filtro);
    conexao_.ensureOpen();
    comando_ = std::make_unique<db::Statement>(conexao_, c.sql.join(QLatin1Char('\n')));
    comando_->bind(c.params);
    // SQLite keeps one progress handler per connection and calls it about every
    // kPassosEntrePerguntas engine steps, passing this reader. Copying is deleted because the
    // handler holds this address.
    if (continuar_)
        sqlite3_progress_handler(conexao_.handle(), kPassosEntrePerguntas, &LeitorRelTitulos::aoProgredir, this);
}

LeitorRelTitulos::~LeitorRelTitulos()
{
    // The handler is cleared only if this reader installed one, and only while the connection is
    // still open.
    if (continuar_ && conexao_.isOpen())
        sqlite3_progress_handler(conexao_.handle(), 0, nullptr, nullptr);
}

int LeitorRelTitulos::aoProgredir(void *leitor)
{
    auto *self = static_cast<LeitorRelTitulos *>(leitor);
    // The answer is kept so that proxima can tell a requested stop from a real error. A nonzero
    // return makes SQLite abandon the running statement.
    self->interrompida_ = !self->continuar_();
    return self->interrompida_ ? 1 : 0;
}

bool LeitorRelTitulos::proxima()
{
    try {
        return comando_->step();
    } catch (const db::DatabaseError &) {
        // A DatabaseError that follows a refusal from the handler becomes LeituraInterrompida; any
        // other error is rethrown unchanged.
        if (interrompida_)
            throw LeituraInterrompida{};
        throw;
    }
}

db::Value LeitorRelTitulos::valor(ColunaRel coluna) const
{
    const int i = static_cast<int>(coluna);
    // The column's index picks its kind from kTiposColunas, so that table must follow the SELECT's
    // column order.
    return db::Value(comando_->column(i), kTiposColunas[static_cast<size_t>(i)]);
}

QString TituloRelTitulos(ControleRelatorio controle, const QDate &inicio, const QDate &fim)
{
    QString titulo = QStringLiteral("Relação de Títulos ");
    switch (controle) {
    case ControleRelatorio::Todos:
        titulo += QStringLiteral("emitidos");
        break;
    case ControleRelatorio::EmAberto:
        titulo += QStringLiteral("em aberto");
        break;
    case ControleRelatorio::Pagos:
        titulo += QStringLiteral("pagos");
        break;
    }
    const QString de = formats::formatDate(inicio);
    const QString ate = formats::formatDate(fim);
    if (inicio.isValid() && fim.isValid())
        return titulo + QStringLiteral(" entre ") + de + QStringLiteral(" e ") + ate;
    if (inicio.isValid())
        return titulo + QStringLiteral(" a partir de ") + de;
    if (fim.isValid())
        return titulo + QStringLiteral(" até ") + ate;
    return titulo;
}

namespace {

// Each kind of title: its heading in the report and its name in the register.
struct NomesDoTipo {
    const char *cabecalho, *nome;
};
constexpr NomesDoTipo kTipos[] = {{"DUPLICATAS", "Duplicata"}, {"PROMISSÓRIAS", "Promissória"}, {"BOLETOS", "Boleto"}};

const NomesDoTipo *tipoDe(const db::Value &tipo)
{
    // A null kind becomes -1, so null and every number outside the table give nullptr. For example
    // 1 gives the PROMISSÓRIAS entry and 3 gives none.
    const qint64 n = tipo.isNull() ? -1 : tipo.asInteger();
    return n >= 0 && n < qint64(std::size(kTipos)) ? &kTipos[n] : nullptr;
}

} // namespace

QString ccTipo(const db::Value &tipo)
{
    // Null is tested here because tipoDe cannot tell it apart from an unknown kind: null gives
    // "NENHUM", while an unknown number gives the empty string.
    if (tipo.isNull())
        return QStringLiteral("NENHUM");
    const NomesDoTipo *t = tipoDe(tipo);
    return t ? QString::fromUtf8(t->cabecalho) : QString();
}

QString NomeTipo(const db::Value &tipo)
{
    const NomesDoTipo *t = tipoDe(tipo);
    return t ? QString::fromUtf8(t->nome) : QString();
}

} // namespace zeltra
