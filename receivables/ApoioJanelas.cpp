#include "ApoioJanelas.h"

#include "Planilha.h"
#include "Principal.h"
#include "ui/CampoData.h"
#include "ui/Messages.h"

#include <QDir>
#include <QStandardPaths>

namespace zeltra::apoio_receber {

QDateTime agora()
{
    return frmPrincipal ? frmPrincipal->horaAtual() : QDateTime::currentDateTime();
}

bool datasValidas(std::initializer_list<ui::CampoData *> campos)
{
    for (ui::CampoData *campo : campos) {
        if (const QString recusa = campo->confere(); !recusa.isEmpty()) {
            ui::inform(QStringLiteral("Atenção"), recusa, ui::Icon::Warning);
            campo->setFocus();
            return false;
        }
    }
    return true;
}

bool haRegistros(bool existem)
{
    if (!existem)
        ui::inform(QStringLiteral("Atenção"), QStringLiteral("Não existem registros para os parâmetros informados."));
    return existem;
}

void exportaPlanilha(const QString &nomeProposto, const QByteArray &conteudo, qsizetype linhas)
{
    const QString pasta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString caminho = ui::messages().chooseSaveFile(QStringLiteral("Exportar para planilha"), QDir(pasta).filePath(nomeProposto),
                                                    QStringLiteral("Planilha CSV (*.csv)"));
    if (caminho.isEmpty())
        return;
    if (!caminho.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        caminho += QStringLiteral(".csv");
    if (const QString erro = receivables::gravaPlanilha(caminho, conteudo); !erro.isEmpty())
        ui::showError(erro);
    else
        ui::inform(QStringLiteral("Aviso"),
                   QStringLiteral("%1 linhas exportadas para \"%2\".").arg(linhas).arg(QDir::toNativeSeparators(caminho)));
}

} // namespace zeltra::apoio_receber
