// Writes the two benchmark files: one of database-like content (4 KiB pages of records
// with names, addresses, tax ids, dates and amounts, the free space of each page zeroed,
// as a database file holds them) and one of random bytes. The content depends on the seed
// only, so that every run measures the same bytes.
//
//   gerador banco|aleatorio SIZE_IN_BYTES OUTPUT_FILE
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// xorshift64*: fast and the same everywhere.
struct Random {
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    std::uint64_t next()
    {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 0x2545F4914F6CDD1Dull;
    }
    unsigned below(unsigned n) { return static_cast<unsigned>(next() % n); }
};

const char *const kFirstNames[] = {"Ana", "Bruno", "Carla", "Daniel", "Eduarda", "Fernando", "Gabriela",
                                   "Heitor", "Isabela", "João", "Larissa", "Marcos", "Natália", "Otávio",
                                   "Paula", "Rafael", "Sofia", "Thiago", "Vanessa", "Wagner"};
const char *const kLastNames[] = {"Silva", "Santos", "Oliveira", "Souza", "Rodrigues", "Ferreira", "Alves",
                                  "Pereira", "Lima", "Gomes", "Costa", "Ribeiro", "Martins", "Carvalho"};
const char *const kStreets[] = {"Rua das Flores", "Avenida Brasil", "Rua XV de Novembro", "Rua São João",
                                "Avenida Paulista", "Rua Sete de Setembro", "Travessa do Comércio"};
const char *const kCities[] = {"São Paulo|SP", "Curitiba|PR", "Belo Horizonte|MG", "Porto Alegre|RS",
                               "Salvador|BA", "Recife|PE", "Campinas|SP", "Londrina|PR"};

template <std::size_t N>
const char *pick(Random &r, const char *const (&list)[N])
{
    return list[r.below(N)];
}

std::string digits(Random &r, int count)
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s.push_back(static_cast<char>('0' + r.below(10)));
    return s;
}

std::string record(Random &r, unsigned id)
{
    char line[512];
    std::snprintf(line, sizeof line,
                  "%u|%s %s %s|%s, %u|%s|%s-%s|%s.%s.%s/0001-%s|%02u/%02u/20%02u|%u,%02u|%c",
                  id, pick(r, kFirstNames), pick(r, kLastNames), pick(r, kLastNames), pick(r, kStreets),
                  1 + r.below(3000), pick(r, kCities), digits(r, 5).c_str(), digits(r, 3).c_str(),
                  digits(r, 2).c_str(), digits(r, 3).c_str(), digits(r, 3).c_str(), digits(r, 2).c_str(),
                  1 + r.below(28), 1 + r.below(12), r.below(25), r.below(100000), r.below(100),
                  "ANPB"[r.below(4)]);
    return line;
}

// One page: a small header, the offsets of its cells, zeroed free space, then the cells
// packed at the end of the page.
void databasePage(Random &r, unsigned &nextId, std::vector<unsigned char> &page)
{
    constexpr std::size_t kPage = 4096;
    page.assign(kPage, 0);
    page[0] = 0x0D;
    std::size_t cellStart = kPage;
    std::size_t pointer = 8;
    const std::size_t fill = kPage / 2 + r.below(kPage / 3);  // pages are part empty
    while (kPage - cellStart < fill) {
        const std::string cell = record(r, nextId);
        if (cell.size() + 2 > cellStart - pointer - 2)
            break;
        cellStart -= cell.size() + 2;
        page[cellStart] = static_cast<unsigned char>(cell.size());
        page[cellStart + 1] = static_cast<unsigned char>(cell.size() >> 8);
        std::memcpy(&page[cellStart + 2], cell.data(), cell.size());
        page[pointer++] = static_cast<unsigned char>(cellStart >> 8);
        page[pointer++] = static_cast<unsigned char>(cellStart);
        ++nextId;
    }
    page[3] = static_cast<unsigned char>((pointer - 8) / 2);
    page[5] = static_cast<unsigned char>(cellStart >> 8);
    page[6] = static_cast<unsigned char>(cellStart);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "uso: %s banco|aleatorio TAMANHO ARQUIVO\n", argv[0]);
        return 2;
    }
    const std::string kind = argv[1];
    const long long size = std::atoll(argv[2]);
    FILE *out = std::fopen(argv[3], "wb");
    if (!out || size <= 0 || (kind != "banco" && kind != "aleatorio")) {
        std::fprintf(stderr, "%s: argumentos inválidos\n", argv[0]);
        return 2;
    }
    Random r;
    unsigned nextId = 1;
    std::vector<unsigned char> block;
    for (long long written = 0; written < size;) {
        if (kind == "banco") {
            databasePage(r, nextId, block);
        } else {
            block.resize(1 << 16);
            for (std::size_t i = 0; i < block.size(); i += 8) {
                const std::uint64_t v = r.next();
                std::memcpy(&block[i], &v, 8);
            }
        }
        const std::size_t n = static_cast<std::size_t>(std::min<long long>(size - written, block.size()));
        if (std::fwrite(block.data(), 1, n, out) != n) {
            std::perror(argv[3]);
            return 1;
        }
        written += static_cast<long long>(n);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
