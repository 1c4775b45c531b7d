/*
 * Test fixture and helpers for the title register. SetUp seeds two companies and three clients.
 * The helpers either write titles, installments and invoices straight to the database or drive the
 * register with mouse and keys, as a user does. Rows written straight to the database reach the
 * open lookup lists only after releListas, so it follows such inserts. Dates and money go in as
 * the text the fields show and are parsed here, and parcelas turns stored installments back into
 * that text for comparison.
 */
#include "Titulos.h"

#include "Formats.h"
#include "ui_CadTitulos.h"
#include "ui_Principal.h"

#include <QAbstractItemView>
#include <QApplication>

using namespace zeltra;

void Titulos::SetUp()
{
    // The base setup runs before anything here touches the database.
    Programa::SetUp();
    // Letters typed within 100 ms extend one incremental search in a list; escolheNaLista waits
    // past this so its letters start a new one.
    QApplication::setKeyboardInputInterval(100);
    municipioSantos = count(QStringLiteral("SELECT Municipio_ID FROM Municipios M JOIN UFs U ON U.UF_ID = M.UF_ID "
                                           "WHERE M.Nome = 'Santos' AND U.Sigla = 'SP'"));
    exec(QStringLiteral("INSERT INTO Empresa (Empresa_ID, Fantasia, RazaoSocial) VALUES (1, 'Alfa', 'Alfa Comércio Ltda'), "
                        "(2, 'Beta', 'Beta Serviços SA')"));
    // Client 3 has no municipality, so anything built from its city has nothing to show.
    exec(QStringLiteral("INSERT INTO Clientes (Cliente_ID, Fantasia, RazaoSocial, Municipio_ID) VALUES "
                        "(1, 'Ana', 'Ana Souza', 5583), (2, 'Bruno', 'Bruno Lima', %1), (3, 'Carla', 'Carla Dias', NULL)")
             .arg(municipioSantos));
    releListas();
}

void Titulos::releListas()
{
    // Only lists already open are refreshed; a closed one is left alone.
    for (db::Query *lista : {&dados->qrPesqEmpresas, &dados->qrPesqClientes}) {
        if (lista->isOpen())
            lista->refresh();
    }
}

bool Titulos::fechado()
{
    // Polls until the guarded pointer clears with the window's destruction; false if that doesn't
    // happen within qWaitFor's default timeout.
    return QTest::qWaitFor([] { return frmCadTitulos.isNull(); });
}

TfrmCadTitulos *Titulos::abre()
{
    principal->ui()->LancamentodeTitulos1->trigger();
    EXPECT_TRUE(frmCadTitulos);
    return frmCadTitulos.data();
}

void Titulos::escolheNaLista(QComboBox *lista, const QString &inicio)
{
    // Entering the list with tab focus drops it down; focus is set only when the list doesn't have
    // it already.
    if (!lista->hasFocus())
        lista->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([lista] { return lista->view()->isVisible(); })) << lista->objectName().toStdString();
    // Letters typed after a pause start a new search, as they do for a user.
    QTest::qWait(QApplication::keyboardInputInterval() + 20);
    QTest::keyClicks(lista->view(), inicio);
    QTest::keyClick(lista->view(), Qt::Key_Return);
    ASSERT_FALSE(lista->view()->isVisible());
}

void Titulos::novoTitulo(TfrmCadTitulos *f, const QString &empresa, const QString &cliente)
{
    auto *u = f->ui();
    clica(u->ToolBar1->btNovo);
    escolheNaLista(u->lcbEmpresa, empresa);
    // Each Return moves the focus on: company to number, number to the type group, and from there
    // to the client.
    QTest::keyClick(u->lcbEmpresa, Qt::Key_Return);   // to the number, which is proposed
    QTest::keyClick(u->txtFatura, Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);   // the type group
    escolheNaLista(u->lcbCliente, cliente);
    clica(u->ToolBar1->btGrava);
}

void Titulos::titulo(int empresa, int numero, int tipo, int cliente)
{
    exec(QStringLiteral("INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, Tipo, Cliente_ID, DataEmissao) "
                        "VALUES (%1, %2, %3, %4, '2025-01-10')")
             .arg(empresa)
             .arg(numero)
             .arg(tipo)
             .arg(cliente));
}

void Titulos::parcela(int empresa, int numero, int parcela, const QString &vencimento, const char *valor,
                      const QString &recebimento)
{
    // The parse results are dereferenced, so the due date, the value and any receipt date must be
    // valid display text; an empty recebimento stores NULL, and parcelas then shows no receipt
    // date.
    dados->Conexao.execute(
        QStringLiteral("INSERT INTO ItensDuplicata (Empresa_ID, Duplicata_ID, Parcela, Vencimento, Valor, DataRecebimento) "
                       "VALUES (:e, :d, :p, :v, :valor, :r)"),
        {{QStringLiteral("e"), empresa},
         {QStringLiteral("d"), numero},
         {QStringLiteral("p"), parcela},
         {QStringLiteral("v"), formats::toIsoDate(*formats::parseDate(vencimento))},
         {QStringLiteral("valor"), QVariant::fromValue(*Money::parse(QString::fromLatin1(valor)))},
         {QStringLiteral("r"), recebimento.isEmpty() ? QVariant() : formats::toIsoDate(*formats::parseDate(recebimento))}});
}

void Titulos::fatura(int empresa, int numero, const QString &data, int nota, const char *valor)
{
    dados->Conexao.execute(QStringLiteral("INSERT INTO Faturas (Empresa_ID, Duplicata_ID, Data, Nota, Valor) "
                                          "VALUES (:e, :d, :data, :n, :v)"),
                           {{QStringLiteral("e"), empresa},
                            {QStringLiteral("d"), numero},
                            {QStringLiteral("data"), formats::toIsoDate(*formats::parseDate(data))},
                            {QStringLiteral("n"), nota},
                            {QStringLiteral("v"), QVariant::fromValue(*Money::parse(QString::fromLatin1(valor)))}});
}

QStringList Titulos::parcelas(int empresa, int numero)
{
    db::Query q(&dados->Conexao);
    q.setSql(QStringLiteral("SELECT * FROM ItensDuplicata WHERE Empresa_ID = :e AND Duplicata_ID = :d ORDER BY Parcela"));
    q.setParam(QStringLiteral("e"), empresa);
    q.setParam(QStringLiteral("d"), numero);
    q.open();
    QStringList lista;
    for (q.first(); !q.eof(); q.next()) {
        // Number, due date and value as the fields show them, with the receipt date appended only
        // when one is stored.
        QString linha = QStringLiteral("%1 %2 %3")
                            .arg(q.field(QStringLiteral("Parcela")).asInteger())
                            .arg(formats::formatDate(q.field(QStringLiteral("Vencimento")).asDate()),
                                 formats::formatMoney(q.field(QStringLiteral("Valor")).asMoney()));
        if (!q.field(QStringLiteral("DataRecebimento")).isNull())
            linha += QLatin1Char(' ') + formats::formatDate(q.field(QStringLiteral("DataRecebimento")).asDate());
        lista << linha;
    }
    return lista;
}

QString diasDeHoje(int dias)
{
    // Negative days give past dates; the text is in the display form that parcela and fatura
    // parse.
    return formats::formatDate(QDate::currentDate().addDays(dias));
}
