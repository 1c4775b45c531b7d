#pragma once

// Writes Access (Jet 4) database files for the tests: the files a shop brings from the classic
// program are made here, never copied. What it writes: the definition page (version, the
// obfuscated header with the database password), the catalog MSysObjects on page 2, one table
// definition page per table, data pages filled from the end with several pages per table, rows
// marked deleted, long values (memo, OLE) inline, on one long-value page or chained over several,
// text in Jet's compressed Unicode or plain UCS-2, and the usage maps that list each table's pages.
// No indexes are written: the readers find the rows through the usage maps.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace escritor_jet {

enum class Tipo : std::uint8_t {
    YesNo = 0x01,
    Byte = 0x02,
    Integer = 0x03,  // 16 bits
    Long = 0x04,     // 32 bits
    Currency = 0x05, // 64-bit integer scaled by 10,000
    Double = 0x07,
    DateTime = 0x08, // days since 30/12/1899, the time as the fraction
    Text = 0x0A,
    OLE = 0x0B,
    Memo = 0x0C,
};

struct Coluna {
    std::string nome;
    Tipo tipo;
    int caracteres = 0; // Text only: its largest size in characters
    bool autoNumero = false;
};

struct Moeda {
    std::int64_t dezMilesimos; // the stored integer: 12.3456 is 123456
};

struct DataHora {
    double dias;
};

using Bytes = std::vector<std::uint8_t>;
// Absent (null), YesNo, whole numbers (Byte, Integer, Long), Currency, Double, DateTime,
// text (Text, Memo) and bytes (OLE).
using Valor = std::variant<std::monostate, bool, std::int64_t, Moeda, double, DataHora, std::u16string, Bytes>;

struct Linha {
    std::vector<Valor> valores;
    bool apagada = false; // kept on its page, marked deleted
};

struct Tabela {
    std::string nome;
    std::vector<Coluna> colunas;
    std::vector<Linha> linhas;
    std::int32_t ultimoAutoNumero = 0; // the last number given, kept in the table definition
};

struct Opcoes {
    std::u16string senha;
    bool comprimeTexto = true;   // Jet's compressed Unicode where a text allows it
    int linhasPorPagina = 200;   // at most, to spread a table over several pages
};

// The days Jet stores for a calendar date and time of day.
DataHora dataHora(int ano, int mes, int dia, int hora = 0, int minuto = 0, int segundo = 0);

// Writes the tables to the file; throws std::runtime_error when a value does not fit its column
// or the file cannot be written.
void escreve(const std::string &caminho, const std::vector<Tabela> &tabelas, const Opcoes &opcoes = {});

// The bytes of a text as a Jet 4 column holds it: compressed (0xFF 0xFE, then one byte per
// character, a zero byte switching to and from two-byte characters) when the option allows it and
// every character can be written so, else plain UCS-2.
Bytes textoJet(const std::u16string &texto, bool comprime);

} // namespace escritor_jet
