#pragma once

// The classic program's "Dados.mdb" (Access, Jet 4) in each shape its versions left it, with
// rows, written by the tests' own Jet writer.

#include "EscritorJet.h"

#include <string>
#include <vector>

namespace classico_jet {

enum class Forma {
    MaisAntiga,        // titles with a number and a drawee, installments with four columns; no
                       // invoices, settings or version
    AntesDasEmpresas,  // guarantor, type, place of payment, invoices and settings; one company
    Carimbo3820,       // every feature of the first upgrade stage, stamped "3.8.2.0"
    Carimbo4200,       // stamped "4.2.0.0": only the mobile number is missing
    Atual,             // stamped "4.4.3.0", the latest shape
};

struct Opcoes {
    int clientes = 4;
    int titulosPorEmpresa = 3;
    int parcelasPorTitulo = 2;
    bool parcelaOrfa = false;  // an installment of a title that does not exist
    bool apagadas = true;      // a deleted row in every register, left on its page
    bool logotipo = true;      // a picture of some kilobytes in the first company
};

// The text every deleted row carries, which no reader may show.
inline constexpr char16_t kApagada[] = u"LINHA APAGADA";

std::vector<escritor_jet::Tabela> tabelas(Forma forma, const Opcoes &opcoes = {});

// Writes the file with the installation's database password.
void escreve(const std::string &caminho, Forma forma, const Opcoes &opcoes = {});

// A text of every kind of character a shop's records hold: accents, the euro sign and other
// symbols of the code page, quotes, a character outside it, a tab; at most n characters.
std::u16string textoVariado(int semente, int maximo);

// The logo: a small bitmap picture of the given size in bytes.
escritor_jet::Bytes logotipo(std::size_t tamanho);

} // namespace classico_jet
