#include "EscritorJet.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace escritor_jet {

namespace {

constexpr int kPagina = 4096;
constexpr int kCabecalhoLinhas = 14;         // page type, free space, owner, stamp, row count
constexpr int kMaiorLinha = kPagina - kCabecalhoLinhas - 2;
constexpr std::uint16_t kApagada = 0xC000;  // deleted (and, for readers that read it so, moved)
constexpr std::size_t kLongoNaLinha = 64;    // long values up to this size stay in their row
constexpr std::size_t kLongoNumaLinha = 3000;
constexpr std::size_t kPedacoDeLongo = 2000; // longer values are chained in pieces of this size
constexpr std::size_t kMemoComprimivel = 1024;
constexpr int kPaginaDoCatalogo = 2;

void poe16(Bytes &b, std::size_t pos, std::uint32_t v)
{
    b[pos] = std::uint8_t(v);
    b[pos + 1] = std::uint8_t(v >> 8);
}

void poe32(Bytes &b, std::size_t pos, std::uint32_t v)
{
    poe16(b, pos, v & 0xFFFF);
    poe16(b, pos + 2, v >> 16);
}

void poe64(Bytes &b, std::size_t pos, std::uint64_t v)
{
    poe32(b, pos, std::uint32_t(v));
    poe32(b, pos + 4, std::uint32_t(v >> 32));
}

void poeDouble(Bytes &b, std::size_t pos, double d)
{
    std::uint64_t v;
    std::memcpy(&v, &d, sizeof v);
    poe64(b, pos, v);
}

void acrescenta(Bytes &destino, const Bytes &mais) { destino.insert(destino.end(), mais.begin(), mais.end()); }

Bytes ucs2(const std::u16string &texto)
{
    Bytes b;
    for (char16_t c : texto) {
        b.push_back(std::uint8_t(c));
        b.push_back(std::uint8_t(c >> 8));
    }
    return b;
}

// Apart from the program's reader on purpose: the tests' files owe nothing to the code they test.
void rc4(const Bytes &chave, std::uint8_t *dados, std::size_t tamanho)
{
    std::array<std::uint8_t, 256> s;
    for (int i = 0; i < 256; ++i)
        s[i] = std::uint8_t(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + chave[i % chave.size()]) & 0xFF;
        std::swap(s[i], s[j]);
    }
    for (std::size_t n = 0, i = 0, j = 0; n < tamanho; ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        dados[n] ^= s[(s[i] + s[j]) & 0xFF];
    }
}

struct Arquivo {
    std::vector<Bytes> paginas;

    int novaPagina()
    {
        paginas.emplace_back(kPagina, 0);
        return int(paginas.size()) - 1;
    }
};

// A data or long-value page: its rows are laid from the end of the page towards its header.
class PaginaDeLinhas {
public:
    PaginaDeLinhas(Arquivo &arquivo, std::uint32_t dona, bool longos) : m_arquivo(arquivo), m_dona(dona), m_longos(longos) {}

    // Puts the row on the current page, or on a new one when it does not fit; returns the row's
    // pointer (the page in the upper three bytes, the row in the lowest).
    std::uint32_t poe(const Bytes &linha, bool apagada = false, int limiteDeLinhas = 250)
    {
        if (linha.size() > std::size_t(kMaiorLinha))
            throw std::runtime_error("row too long for a page");
        if (m_numero < 0 || m_linhas >= limiteDeLinhas
            || kCabecalhoLinhas + 2 * (m_linhas + 1) + int(linha.size()) > m_fim)
            abre();
        Bytes &p = m_arquivo.paginas[m_numero];
        m_fim -= int(linha.size());
        std::copy(linha.begin(), linha.end(), p.begin() + m_fim);
        poe16(p, kCabecalhoLinhas + 2 * m_linhas, std::uint32_t(m_fim) | (apagada ? kApagada : 0));
        ++m_linhas;
        poe16(p, 12, std::uint32_t(m_linhas));
        poe16(p, 2, std::uint32_t(m_fim - kCabecalhoLinhas - 2 * m_linhas));
        return (std::uint32_t(m_numero) << 8) | std::uint32_t(m_linhas - 1);
    }

    const std::vector<int> &paginas() const { return m_paginas; }

private:
    void abre()
    {
        m_numero = m_arquivo.novaPagina();
        m_paginas.push_back(m_numero);
        Bytes &p = m_arquivo.paginas[m_numero];
        p[0] = 0x01;
        p[1] = 0x01;
        if (m_longos)
            std::memcpy(&p[4], "LVAL", 4);
        else
            poe32(p, 4, m_dona);
        m_fim = kPagina;
        m_linhas = 0;
        poe16(p, 2, kPagina - kCabecalhoLinhas);
    }

    Arquivo &m_arquivo;
    std::uint32_t m_dona;
    bool m_longos;
    int m_numero = -1;
    int m_fim = kPagina;
    int m_linhas = 0;
    std::vector<int> m_paginas;
};

int tamanhoFixo(Tipo t)
{
    switch (t) {
    case Tipo::YesNo: return 0; // the value is the row's null bit
    case Tipo::Byte: return 1;
    case Tipo::Integer: return 2;
    case Tipo::Long: return 4;
    case Tipo::Currency:
    case Tipo::Double:
    case Tipo::DateTime: return 8;
    case Tipo::Text:
    case Tipo::OLE:
    case Tipo::Memo: return -1;
    }
    return -1;
}

struct Posicao {
    bool fixa;
    int deslocamento; // in the fixed part, or the number among the variable columns
};

struct Disposicao {
    std::vector<Posicao> posicoes;
    int tamanhoFixo = 0;
    int variaveis = 0;
};

Disposicao dispoe(const Tabela &t)
{
    Disposicao d;
    for (const Coluna &c : t.colunas) {
        int tamanho = tamanhoFixo(c.tipo);
        if (tamanho >= 0) {
            d.posicoes.push_back({true, d.tamanhoFixo});
            d.tamanhoFixo += tamanho;
        } else {
            d.posicoes.push_back({false, d.variaveis++});
        }
    }
    return d;
}

std::runtime_error naoCabe(const Tabela &t, const Coluna &c)
{
    return std::runtime_error("value does not fit " + t.nome + "." + c.nome);
}

// A memo or OLE value: its 12-byte header, followed by the bytes when they stay in the row.
Bytes longo(const Bytes &dados, PaginaDeLinhas &longos)
{
    Bytes campo(12, 0);
    std::uint32_t tamanho = std::uint32_t(dados.size());
    if (dados.size() <= kLongoNaLinha) {
        poe32(campo, 0, tamanho | 0x80000000u);
        acrescenta(campo, dados);
    } else if (dados.size() <= kLongoNumaLinha) {
        poe32(campo, 0, tamanho | 0x40000000u);
        poe32(campo, 4, longos.poe(dados));
    } else {
        // The last piece first, so that each piece can point at the one after it.
        std::uint32_t seguinte = 0;
        std::size_t pedacos = (dados.size() + kPedacoDeLongo - 1) / kPedacoDeLongo;
        for (std::size_t i = pedacos; i-- > 0;) {
            Bytes linha(4, 0);
            poe32(linha, 0, seguinte);
            std::size_t inicio = i * kPedacoDeLongo;
            linha.insert(linha.end(), dados.begin() + std::ptrdiff_t(inicio),
                         dados.begin() + std::ptrdiff_t(std::min(dados.size(), inicio + kPedacoDeLongo)));
            seguinte = longos.poe(linha);
        }
        poe32(campo, 0, tamanho);
        poe32(campo, 4, seguinte);
    }
    return campo;
}

Bytes linhaJet(const Tabela &t, const Disposicao &d, const Linha &linha, PaginaDeLinhas &longos, bool comprime)
{
    if (linha.valores.size() != t.colunas.size())
        throw std::runtime_error("row of " + t.nome + " with a wrong number of values");
    const std::size_t n = t.colunas.size();
    Bytes fixa(std::size_t(d.tamanhoFixo), 0);
    Bytes nulos((n + 7) / 8, 0);
    std::vector<Bytes> variaveis(std::size_t(d.variaveis));
    for (std::size_t i = 0; i < n; ++i) {
        const Coluna &c = t.colunas[i];
        const Valor &v = linha.valores[i];
        const Posicao &pos = d.posicoes[i];
        bool presente = !std::holds_alternative<std::monostate>(v);
        if (c.tipo == Tipo::YesNo)
            presente = presente && std::get<bool>(v);
        if (presente)
            nulos[i / 8] |= std::uint8_t(1u << (i % 8));
        if (!presente || c.tipo == Tipo::YesNo)
            continue;
        std::size_t f = std::size_t(pos.deslocamento);
        switch (c.tipo) {
        case Tipo::Byte: fixa[f] = std::uint8_t(std::get<std::int64_t>(v)); break;
        case Tipo::Integer: poe16(fixa, f, std::uint32_t(std::get<std::int64_t>(v))); break;
        case Tipo::Long: poe32(fixa, f, std::uint32_t(std::get<std::int64_t>(v))); break;
        case Tipo::Currency: poe64(fixa, f, std::uint64_t(std::get<Moeda>(v).dezMilesimos)); break;
        case Tipo::Double: poeDouble(fixa, f, std::get<double>(v)); break;
        case Tipo::DateTime: poeDouble(fixa, f, std::get<DataHora>(v).dias); break;
        case Tipo::Text: {
            const std::u16string &texto = std::get<std::u16string>(v);
            if (int(texto.size()) > c.caracteres)
                throw naoCabe(t, c);
            variaveis[f] = textoJet(texto, comprime);
            break;
        }
        case Tipo::Memo: {
            const std::u16string &texto = std::get<std::u16string>(v);
            variaveis[f] = longo(textoJet(texto, comprime && texto.size() <= kMemoComprimivel), longos);
            break;
        }
        case Tipo::OLE: variaveis[f] = longo(std::get<Bytes>(v), longos); break;
        case Tipo::YesNo: break;
        }
    }
    Bytes r(2, 0);
    poe16(r, 0, std::uint32_t(n));
    acrescenta(r, fixa);
    if (d.variaveis > 0) {
        std::vector<std::uint32_t> inicios;
        for (const Bytes &v : variaveis) {
            inicios.push_back(std::uint32_t(r.size()));
            acrescenta(r, v);
        }
        inicios.push_back(std::uint32_t(r.size())); // the end of the variable data
        for (std::size_t i = inicios.size(); i-- > 0;) {
            r.resize(r.size() + 2);
            poe16(r, r.size() - 2, inicios[i]);
        }
        r.resize(r.size() + 2);
        poe16(r, r.size() - 2, std::uint32_t(d.variaveis));
    }
    acrescenta(r, nulos);
    return r;
}

// A usage map of the first kind: the first page, then one bit per page from it.
Bytes mapaDeUso(const std::vector<int> &paginas)
{
    Bytes mapa(5, 0);
    if (paginas.empty()) {
        mapa.push_back(0);
        return mapa;
    }
    int primeira = *std::min_element(paginas.begin(), paginas.end());
    int ultima = *std::max_element(paginas.begin(), paginas.end());
    poe32(mapa, 1, std::uint32_t(primeira));
    mapa.resize(5 + std::size_t(ultima - primeira) / 8 + 1, 0);
    for (int p : paginas)
        mapa[5 + std::size_t(p - primeira) / 8] |= std::uint8_t(1u << ((p - primeira) % 8));
    return mapa;
}

struct DefinicaoFeita {
    std::uint32_t linhasVivas = 0;
    std::uint32_t mapaUsado = 0;
    std::uint32_t mapaLivre = 0;
    bool sistema = false;
};

void escreveDefinicao(Bytes &p, const Tabela &t, const Disposicao &d, const DefinicaoFeita &feita)
{
    const bool temAuto = std::any_of(t.colunas.begin(), t.colunas.end(), [](const Coluna &c) { return c.autoNumero; });
    p[0] = 0x02;
    p[1] = 0x01;
    poe32(p, 16, feita.linhasVivas);
    poe32(p, 20, std::uint32_t(t.ultimoAutoNumero));
    p[24] = temAuto ? 0x01 : 0x00;
    p[40] = feita.sistema ? 0x53 : 0x4E;
    poe16(p, 41, std::uint32_t(t.colunas.size()));
    poe16(p, 43, std::uint32_t(d.variaveis));
    poe16(p, 45, std::uint32_t(t.colunas.size()));
    poe32(p, 55, feita.mapaUsado);
    poe32(p, 59, feita.mapaLivre);
    std::size_t pos = 63;
    for (std::size_t i = 0; i < t.colunas.size(); ++i, pos += 25) {
        const Coluna &c = t.colunas[i];
        const Posicao &dp = d.posicoes[i];
        p[pos] = std::uint8_t(c.tipo);
        poe16(p, pos + 5, std::uint32_t(i));
        poe16(p, pos + 7, dp.fixa ? 0 : std::uint32_t(dp.deslocamento));
        poe16(p, pos + 9, std::uint32_t(i));
        const bool texto = c.tipo == Tipo::Text || c.tipo == Tipo::Memo;
        if (texto)
            poe16(p, pos + 11, 0x0409); // general sort order
        if (c.tipo == Tipo::Currency) {
            p[pos + 11] = 19;
            p[pos + 12] = 4;
        }
        p[pos + 15] = std::uint8_t((dp.fixa ? 0x01 : 0x00) | (c.autoNumero ? 0x04 : 0x02));
        p[pos + 16] = texto ? 0x01 : 0x00; // compressed Unicode allowed
        poe16(p, pos + 21, dp.fixa ? std::uint32_t(dp.deslocamento) : 0);
        int tamanho = tamanhoFixo(c.tipo);
        if (c.tipo == Tipo::Text)
            tamanho = 2 * c.caracteres;
        poe16(p, pos + 23, std::uint32_t(std::max(tamanho, 0)));
    }
    for (const Coluna &c : t.colunas) {
        std::u16string nome(c.nome.begin(), c.nome.end());
        Bytes b = ucs2(nome);
        poe16(p, pos, std::uint32_t(b.size()));
        std::copy(b.begin(), b.end(), p.begin() + std::ptrdiff_t(pos + 2));
        pos += 2 + b.size();
    }
    if (pos > std::size_t(kPagina))
        throw std::runtime_error("definition of " + t.nome + " too long for one page");
    poe32(p, 8, std::uint32_t(pos - 8));
    poe16(p, 2, std::uint32_t(kPagina - pos - 8));
}

Tabela catalogo(const std::vector<Tabela> &tabelas, const std::vector<int> &paginasDasDefinicoes)
{
    Tabela c{"MSysObjects",
             {{"Id", Tipo::Long},
              {"ParentId", Tipo::Long},
              {"Name", Tipo::Text, 128},
              {"Type", Tipo::Integer},
              {"DateCreate", Tipo::DateTime},
              {"DateUpdate", Tipo::DateTime},
              {"Flags", Tipo::Long},
              {"LvProp", Tipo::OLE}},
             {},
             0};
    const DataHora criada = dataHora(2006, 3, 15, 12);
    auto objeto = [&](int pagina, const std::string &nome, std::int64_t flags) {
        c.linhas.push_back({{std::int64_t(pagina), std::int64_t(0), std::u16string(nome.begin(), nome.end()),
                             std::int64_t(1), criada, criada, flags, std::monostate{}}});
    };
    objeto(kPaginaDoCatalogo, "MSysObjects", std::int64_t(std::int32_t(0x80000002u)));
    for (std::size_t i = 0; i < tabelas.size(); ++i)
        objeto(paginasDasDefinicoes[i], tabelas[i].nome, 0);
    return c;
}

Bytes paginaDeDefinicaoDoBanco(const std::u16string &senha)
{
    Bytes p(kPagina, 0);
    p[1] = 0x01;
    std::memcpy(&p[4], "Standard Jet DB", 15);
    p[0x14] = 0x01; // Jet 4
    poe16(p, 0x3C, 1252);
    poe16(p, 0x6E, 0x0409);
    const DataHora criada = dataHora(2006, 3, 15, 12);
    poeDouble(p, 0x72, criada.dias);
    if (senha.size() > 20)
        throw std::runtime_error("database password longer than 20 characters");
    // The password is masked with the whole days of the creation date, repeated.
    Bytes mascara(4, 0);
    poe32(mascara, 0, std::uint32_t(std::int32_t(criada.dias)));
    Bytes s = ucs2(senha);
    s.resize(40, 0);
    for (std::size_t i = 0; i < 40; ++i)
        p[0x42 + i] = s[i] ^ mascara[i % 4];
    rc4({0xC7, 0xDA, 0x39, 0x6B}, &p[0x18], 128);
    return p;
}

} // namespace

DataHora dataHora(int ano, int mes, int dia, int hora, int minuto, int segundo)
{
    // Days from the civil date (proleptic Gregorian), counted from 30/12/1899.
    auto diasCivis = [](int y, int m, int d) {
        y -= m <= 2;
        const int era = (y >= 0 ? y : y - 399) / 400;
        const int yoe = y - era * 400;
        const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        return era * 146097 + doe - 719468;
    };
    const int dias = diasCivis(ano, mes, dia) - diasCivis(1899, 12, 30);
    return {dias + (hora * 3600 + minuto * 60 + segundo) / 86400.0};
}

Bytes textoJet(const std::u16string &texto, bool comprime)
{
    // A character whose low byte is zero would read as the switch between the two modes.
    const bool podeComprimir = comprime && !texto.empty()
                               && std::none_of(texto.begin(), texto.end(), [](char16_t c) { return (c & 0xFF) == 0; });
    if (!podeComprimir)
        return ucs2(texto);
    Bytes b{0xFF, 0xFE};
    bool umByte = true;
    for (char16_t c : texto) {
        const bool cabeNumByte = c < 0x100;
        if (cabeNumByte != umByte) {
            b.push_back(0);
            umByte = cabeNumByte;
        }
        b.push_back(std::uint8_t(c));
        if (!umByte)
            b.push_back(std::uint8_t(c >> 8));
    }
    return b;
}

void escreve(const std::string &caminho, const std::vector<Tabela> &tabelas, const Opcoes &opcoes)
{
    Arquivo arquivo;
    arquivo.paginas.push_back(paginaDeDefinicaoDoBanco(opcoes.senha));
    const int paginaDaUsoGlobal = arquivo.novaPagina();
    arquivo.novaPagina(); // the catalog's definition
    std::vector<int> definicoes;
    for (std::size_t i = 0; i < tabelas.size(); ++i)
        definicoes.push_back(arquivo.novaPagina());

    std::vector<const Tabela *> todas;
    Tabela sistema = catalogo(tabelas, definicoes);
    todas.push_back(&sistema);
    for (const Tabela &t : tabelas)
        todas.push_back(&t);
    definicoes.insert(definicoes.begin(), kPaginaDoCatalogo);

    PaginaDeLinhas longos(arquivo, 0, true);
    std::vector<std::vector<int>> paginasDeDados;
    std::vector<DefinicaoFeita> feitas(todas.size());
    for (std::size_t i = 0; i < todas.size(); ++i) {
        const Tabela &t = *todas[i];
        const Disposicao d = dispoe(t);
        PaginaDeLinhas dados(arquivo, std::uint32_t(definicoes[i]), false);
        for (const Linha &l : t.linhas) {
            dados.poe(linhaJet(t, d, l, longos, opcoes.comprimeTexto), l.apagada, opcoes.linhasPorPagina);
            feitas[i].linhasVivas += l.apagada ? 0 : 1;
        }
        paginasDeDados.push_back(dados.paginas());
    }

    // Page 1 stays an empty data page; the usage maps go on pages of their own at the end.
    arquivo.paginas[std::size_t(paginaDaUsoGlobal)][0] = 0x01;
    arquivo.paginas[std::size_t(paginaDaUsoGlobal)][1] = 0x01;
    PaginaDeLinhas mapas(arquivo, 0, false);
    for (std::size_t i = 0; i < todas.size(); ++i) {
        feitas[i].mapaUsado = mapas.poe(mapaDeUso(paginasDeDados[i]));
        feitas[i].mapaLivre = mapas.poe(mapaDeUso({}));
        feitas[i].sistema = i == 0;
    }
    for (std::size_t i = 0; i < todas.size(); ++i)
        escreveDefinicao(arquivo.paginas[std::size_t(definicoes[i])], *todas[i], dispoe(*todas[i]), feitas[i]);

    std::ofstream saida(caminho, std::ios::binary | std::ios::trunc);
    for (const Bytes &p : arquivo.paginas)
        saida.write(reinterpret_cast<const char *>(p.data()), std::streamsize(p.size()));
    saida.close();
    if (!saida)
        throw std::runtime_error("cannot write " + caminho);
}

} // namespace escritor_jet
