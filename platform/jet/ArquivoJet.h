#pragma once

#include "Money.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>
#include <variant>

// Reading an Access (Jet) database file, as the classic program kept its data, through
// mdbtools' library. The file is opened for reading only and never written to.
namespace zeltra::jet {

// A file that cannot be read, with the reason in Portuguese for the user.
class ErroJet : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    QString mensagem() const { return QString::fromUtf8(what()); }
};

// True when the file begins as an Access (Jet or ACE) database does, whatever its name.
bool ehArquivoJet(const QString &caminho);

enum class TipoJet { YesNo, Byte, Integer, Long, Currency, Single, Double, DateTime, Text, Memo, OLE, Outro };

struct ColunaJet {
    QString nome;
    TipoJet tipo;
    bool autoNumero = false;
};

struct TabelaJet {
    QString nome;
    QList<ColunaJet> colunas;
};

// A date and time as Jet stores it: days since 30/12/1899, the time of day as the fraction.
struct DataJet {
    double dias;
};

// One value of a row: absent, YesNo, whole number, Currency (exact), Single/Double, DateTime,
// text (Text, Memo) or bytes (OLE).
using ValorJet = std::variant<std::monostate, bool, qint64, Money, double, DataJet, QString, QByteArray>;

class ArquivoJet {
public:
    // Throws ErroJet when the file is not a Jet database that can be read.
    explicit ArquivoJet(const QString &caminho);
    ~ArquivoJet();
    ArquivoJet(const ArquivoJet &) = delete;
    ArquivoJet &operator=(const ArquivoJet &) = delete;

    // The user tables with their columns, in the order of the catalog.
    const QList<TabelaJet> &tabelas() const { return tabelas_; }
    const TabelaJet *tabela(const QString &nome) const;

    // The database password kept in the file's header (not encryption: Jet 4 does not
    // encrypt the data with it); empty when none is set.
    QString senha() const { return senha_; }

    // Calls porLinha with the values of every row not deleted, in the columns' order.
    void leLinhas(const QString &tabela, const std::function<void(const QList<ValorJet> &)> &porLinha);

private:
    struct Estado;
    std::unique_ptr<Estado> estado_;
    QList<TabelaJet> tabelas_;
    QString senha_;
};

} // namespace zeltra::jet
