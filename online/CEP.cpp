#include "CEP.h"

#include "text/Controls.h"
#include "text/Windows1252.h"

#include <QList>
#include <QStringDecoder>

namespace zeltra::online {
namespace {

constexpr qsizetype kTamanhoItem = 255;

QString decodifica(const QByteArray &corpo)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString texto = utf8.decode(corpo);
    if (!utf8.hasError())
        return texto;
    return text::fromWindows1252(corpo);
}

} // namespace

QStringList LeRespostaCEP(const QByteArray &corpo)
{
    // No control character of the answer reaches a record: a NUL, a bell or an escape go, a
    // line break or a tab becomes a blank. The final line break goes first, so that a "," before
    // it still adds no item.
    QStringList itens = text::withoutControls(decodifica(corpo)).trimmed().split(QLatin1Char(','));
    if (itens.size() > 1 && itens.last().isEmpty())
        itens.removeLast();
    if (itens.size() != 5)
        return {};
    for (QString &item : itens)
        item = item.trimmed();
    QString &rua = itens[0];
    if (const qsizetype barra = rua.indexOf(QLatin1Char('|')); barra >= 0)
        rua = rua.mid(barra + 1).trimmed();
    // A cut may end on a blank: trimmed again.
    for (QString &item : itens)
        item = item.left(kTamanhoItem).trimmed();
    return itens;
}

QUrl EnderecoConsultaCEP(const QString &base, const QString &cep, const QString &usuario, const QString &senha)
{
    QUrl url(base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/'));
    url.setPath(url.path() + QStringLiteral("site/webservice.php/ws/cep"));
    const auto valor = [](const QString &v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    url.setQuery(QStringLiteral("httpmethod=obterlogradouroauth&cep=") + valor(cep) + QStringLiteral("&usuario=")
                 + valor(usuario) + QStringLiteral("&senha=") + valor(senha));
    return url;
}

} // namespace zeltra::online
