/*
 * Test fixture that builds a private copy of the supplied database and fills it with the rows the
 * printed-title tests need. SetUp sets the fonts folder and a fixed documents' clock, opens the
 * copy inside the temporary folder, looks up two municipalities and writes company 1 and client 1.
 * TearDown clears the clock and closes the connection. Tests then add titles, installments and
 * invoices through helpers that all go through exec, write documents to PDF with pdf, and check
 * them with foraDoLugar or confereGolden.
 */
#include "BaseTitulos.h"

#include "MaisLargos.h"
#include "Money.h"
#include "report/Fonts.h"
#include "report/Printout.h"
#include "db/Query.h"

#include <QFile>

#include <algorithm>

using namespace zeltra;

void BaseTitulos::SetUp()
{
    report::setFontFolder(QStringLiteral(ZELTRA_FONTS_DIR));
    // Every document printed during a test reads this fixed moment, so the second copy's printing
    // date is always 10/06/2025.
    documentos::setRelogio([] { return QDateTime(QDate(2025, 6, 10), QTime(14, 30, 5)); });
    testing_support::openDatabase(conexao, testing_support::copySuppliedDatabase(pasta.path()));
    // Both lookups must run before the company row is written, because that row takes Campinas's
    // id as its Municipio_ID.
    campinas = municipio(QStringLiteral("Campinas"), QStringLiteral("SP"));
    saoPaulo = municipio(QStringLiteral("São Paulo"), QStringLiteral("SP"));
    exec(QStringLiteral("INSERT OR REPLACE INTO Empresa (Empresa_ID, RazaoSocial, Fantasia, Cnpj, InscEst, Endereco, Nro, Bairro, "
                        "Municipio_ID, CEP, Fones, email) VALUES (1, 'EMPRESA TESTE LTDA', 'TESTE', "
                        "'12.345.678/0001-95', '123.456.789.110', 'RUA DAS FLORES', 100, 'CENTRO', ?, '13.010-000', "
                        "'(19) 3234-5678', 'contato@empresateste.com.br')"),
         {campinas});
    // Client 1 gets its name and address through cliente. Its documents, phones and CEP come from
    // the update below, which needs the row to exist first.
    cliente(1, QStringLiteral("COMERCIO DE TESTE S/A"), campinas, QStringLiteral("AV. BRASIL, 500"),
            QStringLiteral("JARDIM"));
    exec(QStringLiteral("UPDATE Clientes SET CNPJ_CPF = '98.765.432/0001-98', IE_RG = '987.654.321', "
                        "CEP = '13015-000', Fone1 = '(19) 3333-4444', Celular = '(19) 98888-7777' WHERE Cliente_ID = 1"));
}

void BaseTitulos::TearDown()
{
    documentos::setRelogio(nullptr);
    conexao.close();
}

// Turns each '?' into a named parameter, in order, because the parameters are passed by name. The
// first '?' left in the text becomes :p0, bound to valores[0], the next becomes :p1, and so on.
// Example: "VALUES (?, ?)" with {5, "X"} runs as "VALUES (:p0, :p1)" with p0 = 5 and p1 = "X".
// With no values, the SQL runs unchanged.
void BaseTitulos::exec(const QString &sql, const QVariantList &valores)
{
    db::Params params;
    QString texto = sql;
    for (int i = 0; i < valores.size(); ++i) {
        const qsizetype at = texto.indexOf(QLatin1Char('?'));
        texto.replace(at, 1, QStringLiteral(":p%1").arg(i));
        params.insert(db::paramKey(QStringLiteral("p%1").arg(i)), valores[i]);
    }
    conexao.execute(texto, params);
}

// Returns the id of the municipality with this name in the state with this abbreviation. A missing
// pair is reported with the name as a non-fatal expectation, so the test goes on.
qint64 BaseTitulos::municipio(const QString &nome, const QString &uf)
{
    db::Query q(&conexao);
    q.setSql(QStringLiteral("SELECT M.Municipio_ID FROM Municipios M JOIN UFs U ON U.UF_ID = M.UF_ID "
                            "WHERE M.Nome = :Nome AND U.Sigla = :UF"));
    q.setParam(QStringLiteral("Nome"), nome);
    q.setParam(QStringLiteral("UF"), uf);
    q.open();
    EXPECT_FALSE(q.isEmpty()) << nome.toStdString();
    return q.field(QStringLiteral("Municipio_ID")).asInteger();
}

void BaseTitulos::cliente(qint64 id, const QString &razao, const QVariant &municipioId, const QString &endereco,
                      const QString &bairro)
{
    exec(QStringLiteral("INSERT INTO Clientes (Cliente_ID, RazaoSocial, Municipio_ID, Endereco, Bairro) "
                        "VALUES (?, ?, ?, ?, ?)"),
         {id, razao, municipioId, endereco.isEmpty() ? QVariant() : endereco, bairro.isEmpty() ? QVariant() : bairro});
}

// Besides the given values, every title gets issue date 2025-03-01, discount '5%' until 10/03/2025
// and the special-conditions text the position tests look for. A null praca or guarantor becomes a
// null column.
void BaseTitulos::titulo(qint64 numero, int tipo, const QVariant &praca, const QVariant &aval1, const QVariant &aval2)
{
    exec(QStringLiteral("INSERT INTO Duplicatas (Empresa_ID, Duplicata_ID, Cliente_ID, Tipo, PracaPgto_ID, "
                        "Avalista_ID, Avalista2_ID, DataEmissao, Descontode, DescontoAte, CondEspeciais) "
                        "VALUES (1, ?, 1, ?, ?, ?, ?, '2025-03-01', '5%', '10/03/2025', 'PAGAMENTO EM CARTEIRA')"),
         {numero, tipo, praca, aval1, aval2});
}

// Installment numbers start at 1. Each amount goes through Money::parse and is stored as its
// integer units. For three amounts, the due dates are 2025-03-15, 2025-04-14 and 2025-05-14.
void BaseTitulos::parcelas(qint64 numero, const QStringList &valores)
{
    for (int i = 0; i < valores.size(); ++i)
        exec(QStringLiteral("INSERT INTO ItensDuplicata (Empresa_ID, Duplicata_ID, Parcela, Vencimento, Valor) "
                            "VALUES (1, ?, ?, ?, ?)"),
             {numero, i + 1, QDate(2025, 3, 15).addDays(30 * i).toString(Qt::ISODate),
              qint64(Money::parse(valores[i])->units())});
}

void BaseTitulos::fatura(qint64 numero, const QString &data, int nota, const QString &valor)
{
    exec(QStringLiteral("INSERT INTO Faturas (Empresa_ID, Duplicata_ID, Data, Nota, Valor) VALUES (1, ?, ?, ?, ?)"),
         {numero, data, nota, qint64(Money::parse(valor)->units())});
}

// Unlike parcelas, takes the installment number, the due-date text and an amount already in units
// exactly as given.
void BaseTitulos::parcela(qint64 numero, qint64 parcela, const QString &vencimento, qint64 unidades)
{
    exec(QStringLiteral("INSERT INTO ItensDuplicata (Empresa_ID, Duplicata_ID, Parcela, Vencimento, Valor) "
                        "VALUES (1, ?, ?, ?, ?)"),
         {numero, parcela, vencimento, unidades});
}

// The title numero must already exist. The municipality with the longest name becomes the
// company's, every client's and the place of payment. INSERT OR IGNORE creates clients 2 and 3 and
// leaves client 1 alone; the same update then overwrites all three, so the guarantors set below
// exist by the time they are referenced.
void BaseTitulos::valoresMaisLargos(qint64 numero)
{
    using mais_largos::texto;
    const qint64 maisLongo = conexao.scalar(QStringLiteral("SELECT Municipio_ID FROM Municipios "
                                                           "ORDER BY length(Nome) DESC LIMIT 1")).toLongLong();
    exec(QStringLiteral("UPDATE Empresa SET RazaoSocial = ?, Fantasia = ?, Cnpj = ?, InscEst = ?, InscMun = ?, "
                        "Endereco = ?, Nro = ?, Complemento = ?, Bairro = ?, Municipio_ID = ?, CEP = ?, Fones = ?, "
                        "email = ?, site = ? WHERE Empresa_ID = 1"),
         {texto(100), texto(30), QString::fromLatin1(mais_largos::kCnpj), texto(18), texto(12), texto(40),
          qint64(mais_largos::kInteiro), texto(20), texto(30), maisLongo, QString::fromLatin1(mais_largos::kCepEmpresa),
          texto(100), texto(50), texto(100)});
    for (qint64 id : {1, 2, 3}) {
        exec(QStringLiteral("INSERT OR IGNORE INTO Clientes (Cliente_ID) VALUES (?)"), {id});
        exec(QStringLiteral("UPDATE Clientes SET Fantasia = ?, RazaoSocial = ?, Endereco = ?, Bairro = ?, "
                            "Municipio_ID = ?, CEP = ?, CNPJ_CPF = ?, IE_RG = ?, Contato = ?, Fone1 = ?, Fone2 = ?, "
                            "Fax = ?, email = ?, Celular = ? WHERE Cliente_ID = ?"),
             {texto(50), texto(50), texto(50), texto(30), maisLongo, QString::fromLatin1(mais_largos::kCepCliente),
              QString::fromLatin1(mais_largos::kCnpj), texto(15), texto(50), QString::fromLatin1(mais_largos::kFone),
              QString::fromLatin1(mais_largos::kFone), QString::fromLatin1(mais_largos::kFone), texto(50),
              QString::fromLatin1(mais_largos::kCelular), id});
    }
    exec(QStringLiteral("UPDATE Duplicatas SET Avalista_ID = 2, Avalista2_ID = 3, PracaPgto_ID = ?, Descontode = ?, "
                        "DescontoAte = ?, CondEspeciais = ?, Observacao = ? WHERE Empresa_ID = 1 AND Duplicata_ID = ?"),
         {maisLongo, texto(30), texto(30), texto(180), texto(200), numero});
}

// The PDF is written inside the temporary folder, so it is gone after the test unless copied. The
// copy is named suite-test-file, e.g. DuplicataTest-GoldenWithAndWithoutTheSecondCopy-doc.pdf. Any
// old copy is removed first because QFile::copy does not overwrite an existing file.
QString BaseTitulos::pdf(const std::shared_ptr<report::Document> &doc, const QString &nome)
{
    const QString caminho = pasta.filePath(nome);
    report::Printout(doc).writePdf(caminho);
    // To look at the documents: ZELTRA_PASTA_PDF=<folder> keeps a copy of each, named for its test.
    if (const QString guarda = qEnvironmentVariable("ZELTRA_PASTA_PDF"); !guarda.isEmpty()) {
        const auto *teste = ::testing::UnitTest::GetInstance()->current_test_info();
        const QString copia = QStringLiteral("%1/%2-%3-%4").arg(guarda, QString::fromLatin1(teste->test_suite_name()),
                                                                QString::fromLatin1(teste->name()), nome);
        QFile::remove(copia);
        QFile::copy(caminho, copia);
    }
    return caminho;
}

// Writes the document to the default doc.pdf and reads its words back. It then hands those words,
// with a fresh Printout of the same document, to palavrasForaDoLugar; the tests expect an empty
// list.
QStringList BaseTitulos::foraDoLugar(const std::shared_ptr<report::Document> &doc)
{
    // The forms' boxes are fixed: a text too long for its box at 5 points is cut there.
    return pdf::palavrasForaDoLugar(pdf::palavras(pdf(doc)), report::Printout(doc), pdf::Textos::PodemSerCortados);
}

void BaseTitulos::confereGolden(const std::vector<pdf::Palavra> &palavras, const QString &nome)
{
    const QString caminho = QStringLiteral(ZELTRA_GOLDEN_DIR "/") + nome;
    const QString atual = pdf::despejo(palavras);
    if (qEnvironmentVariableIsSet("ZELTRA_GRAVA_GOLDEN")) {
        QFile arquivo(caminho);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        arquivo.write(atual.toUtf8());
        return;
    }
    QFile arquivo(caminho);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly)) << caminho.toStdString();
    const QStringList esperadas = QString::fromUtf8(arquivo.readAll()).split(QLatin1Char('\n'));
    const QStringList obtidas = atual.split(QLatin1Char('\n'));
    for (int i = 0; i < std::max(esperadas.size(), obtidas.size()); ++i) {
        ASSERT_EQ(esperadas.value(i), obtidas.value(i)) << nome.toStdString() << ", linha " << i + 1;
    }
}

