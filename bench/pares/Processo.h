#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What the pairs benchmark measures with: the CPU time of this process, and of a program run
// to its end with the CPU time it took (user and system, as the system accounts it).
namespace zeltra::bench {

// CPU seconds this process has used so far.
double cpuDoProcesso();

struct Execucao {
    int codigo = -1;          // exit code; -1 when it did not run or was killed
    double cpu = 0;           // its CPU seconds
    QByteArray saida;         // what it wrote to its standard output
};

// Runs the program with the arguments, `entrada` on its standard input, the variables of
// `ambiente` ("NOME=valor") added to this process's.
Execucao executa(const QString &programa, const QStringList &argumentos, const QByteArray &entrada = {},
                 const QStringList &ambiente = {});

// The C heap in use now, in MiB (what malloc has handed to the program and not had back).
double heapEmUsoMiB();

} // namespace zeltra::bench
