/*
 * Runs a program as a child process, feeds it bytes on stdin, and collects its stdout, its exit
 * code and the CPU time the kernel reports for it. It also reads this process's own CPU time and
 * heap use. executa writes all of the input and closes stdin before it reads any output. It uses
 * POSIX fork, execv and wait4, and the glibc mallinfo2.
 */
#include "Processo.h"

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <vector>

namespace zeltra::bench {

double cpuDoProcesso()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

namespace {

double segundos(const timeval &t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// Loops until every byte is written and retries when a write is interrupted; any other error, or a
// write of zero bytes, stops the loop and the rest is never sent.
void escreveTudo(int fd, const QByteArray &dados)
{
    qsizetype feito = 0;
    while (feito < dados.size()) {
        const ssize_t n = ::write(fd, dados.constData() + feito, static_cast<size_t>(dados.size() - feito));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        feito += n;
    }
}

} // namespace

Execucao executa(const QString &programa, const QStringList &argumentos, const QByteArray &entrada,
                 const QStringList &ambiente)
{
    Execucao resultado;
    int saida[2], alimento[2];
    // If either pipe cannot be made, the default-built Execucao is returned.
    if (pipe(saida) != 0 || pipe(alimento) != 0)
        return resultado;
    // The byte arrays stay alive in textos, so the argv pointers into them remain valid through
    // fork and execv; argv ends with nullptr, as execv requires.
    std::vector<QByteArray> textos{programa.toLocal8Bit()};
    for (const QString &a : argumentos)
        textos.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &t : textos)
        argv.push_back(t.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> variaveis;
    for (const QString &v : ambiente)
        variaveis.push_back(v.toLocal8Bit());

    const pid_t filho = fork();
    if (filho == 0) {
        // putenv uses these buffers directly rather than copying them, and they stay alive in the
        // child until execv replaces it.
        for (QByteArray &v : variaveis)
            putenv(v.data());
        dup2(alimento[0], STDIN_FILENO);
        dup2(saida[1], STDOUT_FILENO);
        for (int fd : {saida[0], saida[1], alimento[0], alimento[1]})
            close(fd);
        // execv does not search PATH, so programa must be a path; if execv fails, the child exits
        // with 127.
        execv(argv[0], argv.data());
        _exit(127);
    }
    // The parent closes its own copy of the write end of saida, so once the child exits the read
    // loop sees end of file.
    close(saida[1]);
    close(alimento[0]);
    if (filho < 0) {
        close(saida[0]);
        close(alimento[1]);
        return resultado;
    }
    escreveTudo(alimento[1], entrada);
    close(alimento[1]);
    char bloco[65536];
    for (;;) {
        const ssize_t n = ::read(saida[0], bloco, sizeof bloco);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        resultado.saida.append(bloco, n);
    }
    close(saida[0]);
    int estado = 0;
    rusage uso{};
    // Retries while interrupted; wait4 also fills uso with the child's user and system times.
    while (wait4(filho, &estado, 0, &uso) < 0 && errno == EINTR) {
    }
    resultado.cpu = segundos(uso.ru_utime) + segundos(uso.ru_stime);
    // A child that ends by a signal gets -1 instead of an exit code.
    resultado.codigo = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    return resultado;
}

double heapEmUsoMiB()
{
    const struct mallinfo2 m = mallinfo2();
    // Bytes in use in ordinary allocated chunks plus bytes in mmap-ed blocks, given in MiB.
    return static_cast<double>(m.uordblks + m.hblkhd) / 1048576.0;
}

} // namespace zeltra::bench
