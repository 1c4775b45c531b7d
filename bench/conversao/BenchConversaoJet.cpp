// How long converting a shop's classic Access file takes, and the memory it needs, for a file
// of a tenth of a large shop's rows and for a large shop's (10,000 clients, 20,000 titles,
// 100,000 installments), written by the tests' Jet writer. Each conversion runs in a process of
// its own, and so does the writing of each file (Linux keeps the peak memory of a process across
// the start of another program in it), so that the peak memory shown is the conversion's.
//   bench_conversao_jet [ROUNDS]
#include "ClassicoJet.h"
#include "ConversaoClassica.h"
#include "Medicao.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

namespace {

int converte(const QString &classico, int rodadas)
{
    const QString novo = classico + QStringLiteral(".novo");
    const double ms = zeltra::massa::mede(
        rodadas, [&] { QFile::remove(novo); },
        [&] { zeltra::data::converteClassico(classico, novo, QStringLiteral("k7d3m9x2q8w4")); });
    rusage uso {};
    getrusage(RUSAGE_SELF, &uso);
    std::printf("%.0f %ld\n", ms, uso.ru_maxrss / 1024);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--converte"))
        return converte(args[2], args[3].toInt());
    if (args.size() == 4 && args[1] == QLatin1String("--grava")) {
        const int n = args[3].toInt();
        classico_jet::escreve(args[2].toStdString(), classico_jet::Forma::Atual,
                              {.clientes = 1000 * n, .titulosPorEmpresa = 1000 * n, .parcelasPorTitulo = 5});
        return 0;
    }
    const int rodadas = args.size() > 1 ? std::max(1, args[1].toInt()) : 3;
    QTemporaryDir pasta;
    std::printf("%-44s %10s %12s %14s\n", "Access file", "size KB", "median ms", "peak memory MB");
    for (int decimo : {1, 10}) {
        const QString classico = pasta.filePath(QStringLiteral("Classico%1.mdb").arg(decimo));
        QProcess::execute(app.applicationFilePath(), {QStringLiteral("--grava"), classico, QString::number(decimo)});
        QProcess p;
        p.start(app.applicationFilePath(), {QStringLiteral("--converte"), classico, QString::number(rodadas)});
        p.waitForFinished(-1);
        const QStringList medidas = QString::fromLatin1(p.readAllStandardOutput()).split(u' ');
        const QString nome = QStringLiteral("%1 clients, %2 titles, %3 installments").arg(1000 * decimo).arg(2000 * decimo).arg(10000 * decimo);
        std::printf("%-44s %10lld %12s %14s", qPrintable(nome), QFile(classico).size() / 1024, qPrintable(medidas.value(0)),
                    qPrintable(medidas.value(1)));
    }
    return 0;
}
