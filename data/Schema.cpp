/*
 * Describes every table of the database as data (ColumnSpec and TableSpec lists) and turns those
 * descriptions into SQLite DDL. columnDefinition writes one column with the CHECK that gives its
 * type a meaning, and createTableSql joins a table's columns and constraints. The statement lists
 * below combine those results with fixed index, search and trigger SQL for whatever creates or
 * upgrades a file. The schema list is built once, on first use, and every lookup by table or
 * column name goes through it, ignoring letter case and throwing std::logic_error for a name it
 * does not hold.
 */
#include "Schema.h"

#include <stdexcept>

namespace zeltra::data {

// Linear search in declaration order, ignoring letter case, so "uf_id" finds UF_ID, and the first
// match wins. A missing column counts as a program error and throws logic_error naming both table
// and column, so a caller never gets a reference to nothing.
const ColumnSpec &TableSpec::column(const QString &columnName) const
{
    for (const ColumnSpec &c : columns) {
        if (c.name.compare(columnName, Qt::CaseInsensitive) == 0)
            return c;
    }
    throw std::logic_error("column not in schema: " + name.toStdString() + "." + columnName.toStdString());
}

// Every branch starts the text with the column name followed by one space, and
// columnTypeDefinition relies on that prefix to cut the name off. The name is written unquoted, so
// it must be a plain identifier. Example: {"Sigla", Text, 2} gives "Sigla TEXT(2) CHECK
// (length(Sigla) <= 2)".
QString columnDefinition(const ColumnSpec &c)
{
    const QString &n = c.name;
    QString def;
    switch (c.type) {
    case ColumnType::Integer:
        def = QStringLiteral("%1 INT").arg(n);
        break;
    case ColumnType::AutoInc:
        // AutoInc returns at once as SQLite's rowid alias, so its notNull flag is never appended.
        return QStringLiteral("%1 INTEGER PRIMARY KEY AUTOINCREMENT").arg(n);
    case ColumnType::Byte:
        // The same %1 appears twice and arg fills both with the name. A NULL makes BETWEEN yield
        // NULL, which a CHECK lets pass.
        def = QStringLiteral("%1 BYTE CHECK (%1 BETWEEN 0 AND 255)").arg(n);
        break;
    case ColumnType::Currency:
        // Money is kept as an integer count of units (four decimals, so 20000 is 2 %). A real
        // value such as 1.5 fails the check instead of being stored inexactly, and NULL passes.
        def = QStringLiteral("%1 CURRENCY CHECK (%1 IS NULL OR typeof(%1) = 'integer')").arg(n);
        break;
    case ColumnType::Date:
        // SQLite's date() yields NULL for text it cannot read as a date, so only text that date()
        // parses, such as ISO YYYY-MM-DD, is accepted. A number is refused by the typeof test even
        // if date() could read it.
        def = QStringLiteral("%1 DATE CHECK (%1 IS NULL OR (typeof(%1) = 'text' AND date(%1) IS NOT NULL))").arg(n);
        break;
    case ColumnType::Logical:
        // Only 0 and 1 are accepted, with NULL let through because the IN test then yields NULL.
        def = QStringLiteral("%1 LOGICAL CHECK (%1 IN (0, 1))").arg(n);
        break;
    case ColumnType::Text:
        // The first arg fills both %1 with the name, then the second fills %2 with the size:
        // {"Nome", Text, 30} gives "Nome TEXT(30) CHECK (length(Nome) <= 30)". SQLite ignores the
        // (30) in a type name, so the CHECK is what limits the length, counted in characters.
        def = QStringLiteral("%1 TEXT(%2) CHECK (length(%1) <= %2)").arg(n).arg(c.size);
        break;
    case ColumnType::VarChar:
        // Checked exactly as Text is; only the declared type name differs.
        def = QStringLiteral("%1 VARCHAR(%2) CHECK (length(%1) <= %2)").arg(n).arg(c.size);
        break;
    case ColumnType::OLEObject:
        // No check, so the column takes a value of any storage class.
        def = QStringLiteral("%1 OLEOBJECT").arg(n);
        break;
    }
    // Appended after the CHECK, so NOT NULL ends the definition.
    if (c.notNull)
        def += QStringLiteral(" NOT NULL");
    return def;
}

QString columnTypeDefinition(const ColumnSpec &column)
{
    // Drops the name and the single space after it: for "RazaoSocial TEXT(100) ..." it skips 12
    // characters. The CHECK still names the column, so the result only fits that same column.
    return columnDefinition(column).mid(column.name.size() + 1);
}

QString createTableSql(const TableSpec &table)
{
    // Columns come first, in the order listed, then the table constraints verbatim, all joined by
    // ", ". A table with no constraints gets only its columns, as in "CREATE TABLE UFs (UF_ID
    // INTEGER PRIMARY KEY AUTOINCREMENT, Sigla TEXT(2) CHECK (length(Sigla) <= 2), ...)".
    QStringList items;
    for (const ColumnSpec &c : table.columns)
        items.append(columnDefinition(c));
    items.append(table.constraints);
    // Given two strings, arg fills %1 and %2 in one pass, so a % sign inside the column text is
    // not read as a marker.
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(table.name, items.join(QLatin1String(", ")));
}

namespace {

using T = ColumnType;

// The whole schema as data, in an order where each table follows every table its foreign keys
// name. Clientes and Municipios come before Duplicatas, Duplicatas before ItensDuplicata and
// Faturas, and Recebimentos, Boletos and Retornos before RetornoLinhas, so the list can be created
// top to bottom. Each column is name, type, size for Text and VarChar (0 otherwise), and notNull,
// and composite keys are written as table constraints.
QList<TableSpec> buildSchema()
{
    // Each entry is {name, columns, constraints}. Key columns are marked notNull explicitly
    // because SQLite lets NULL into PRIMARY KEY columns of ordinary rowid tables, so the flag is
    // what keeps them filled.
    return {
        {QStringLiteral("UFs"),
         {{"UF_ID", T::AutoInc}, {"Sigla", T::Text, 2}, {"Nome", T::Text, 30}, {"CodigoIBGE", T::Integer}},
         {}},
        {QStringLiteral("Municipios"),
         {{"Municipio_ID", T::AutoInc}, {"Nome", T::Text, 50}, {"UF_ID", T::Integer}, {"CodigoIBGE", T::Integer}},
         {}},
        {QStringLiteral("Empresa"),
         {{"Empresa_ID", T::AutoInc}, {"RazaoSocial", T::Text, 100}, {"Fantasia", T::Text, 30},
          {"Cnpj", T::VarChar, 18}, {"InscEst", T::Text, 18}, {"InscMun", T::Text, 12}, {"Endereco", T::Text, 40},
          {"Nro", T::Integer}, {"Complemento", T::Text, 20}, {"Bairro", T::Text, 30}, {"Municipio_ID", T::Integer},
          {"CEP", T::Text, 10}, {"Fones", T::Text, 100}, {"email", T::Text, 50}, {"site", T::Text, 100},
          {"Logotipo", T::OLEObject}, {"Multa", T::Currency}, {"JurosMes", T::Currency}},
         {}},
        {QStringLiteral("Clientes"),
         {{"Cliente_ID", T::Integer, 0, true}, {"Fantasia", T::Text, 50}, {"RazaoSocial", T::Text, 50},
          {"Endereco", T::Text, 50}, {"Bairro", T::Text, 30}, {"Municipio_ID", T::Integer}, {"CEP", T::Text, 10},
          {"CNPJ_CPF", T::Text, 18}, {"IE_RG", T::Text, 15}, {"Contato", T::Text, 50}, {"Fone1", T::Text, 14},
          {"Fone2", T::Text, 14}, {"Fax", T::Text, 14}, {"email", T::Text, 50}, {"Observacoes", T::OLEObject},
          {"Celular", T::VarChar, 15}},
         {QStringLiteral("CONSTRAINT PrimaryKey PRIMARY KEY (Cliente_ID)")}},
        {QStringLiteral("Duplicatas"),
         {{"Empresa_ID", T::Integer, 0, true}, {"Duplicata_ID", T::Integer, 0, true}, {"Cliente_ID", T::Integer},
          {"Avalista_ID", T::Integer}, {"Tipo", T::Byte}, {"PracaPgto_ID", T::Integer},
          {"Descontode", T::VarChar, 30}, {"DescontoAte", T::VarChar, 30}, {"CondEspeciais", T::VarChar, 180},
          {"Avalista2_ID", T::Integer}, {"Observacao", T::VarChar, 200}, {"DataEmissao", T::Date}},
         {QStringLiteral("CONSTRAINT PrimaryKey PRIMARY KEY (Empresa_ID, Duplicata_ID)"),
          QStringLiteral("CONSTRAINT ClientesDuplicatas FOREIGN KEY (Cliente_ID) REFERENCES Clientes (Cliente_ID) "
                         "ON UPDATE CASCADE ON DELETE CASCADE"),
          QStringLiteral("CONSTRAINT FK_DuplicataMunicipio FOREIGN KEY (PracaPgto_ID) REFERENCES Municipios "
                         "(Municipio_ID) ON UPDATE CASCADE")}},
        {QStringLiteral("ItensDuplicata"),
         {{"Empresa_ID", T::Integer, 0, true}, {"Duplicata_ID", T::Integer, 0, true}, {"Parcela", T::Integer, 0, true},
          {"Vencimento", T::Date}, {"Valor", T::Currency}, {"DataRecebimento", T::Date}},
         {QStringLiteral("CONSTRAINT PrimaryKey PRIMARY KEY (Empresa_ID, Duplicata_ID, Parcela)"),
          QStringLiteral("CONSTRAINT DuplicatasItensDuplicata FOREIGN KEY (Empresa_ID, Duplicata_ID) REFERENCES "
                         "Duplicatas (Empresa_ID, Duplicata_ID) ON UPDATE CASCADE ON DELETE CASCADE")}},
        {QStringLiteral("Faturas"),
         {{"Duplicata_ID", T::Integer}, {"Data", T::Date}, {"Nota", T::Integer}, {"Valor", T::Currency},
          {"Empresa_ID", T::Integer, 0, true}},
         {QStringLiteral("CONSTRAINT FaturasDuplicatas FOREIGN KEY (Empresa_ID, Duplicata_ID) REFERENCES "
                         "Duplicatas (Empresa_ID, Duplicata_ID) ON UPDATE CASCADE ON DELETE CASCADE")}},
        {QStringLiteral("Configuracoes"),
         {{"ImpFatura", T::Logical}, {"BoletoLinha", T::Byte}, {"BoletoColuna", T::Byte},
          {"Instrucao1", T::VarChar, 70}, {"Instrucao2", T::VarChar, 70}, {"Instrucao3", T::VarChar, 70},
          {"ImpLocalPagto", T::Logical}},
         {}},
        {QStringLiteral("Versao"), {{"Versao", T::VarChar, 10}, {"DataSite", T::Date}}, {}},
        // Receipts of installments: one row each, never deleted; a reversal is marked, with its reason.
        {QStringLiteral("Recebimentos"),
         {{"Recebimento_ID", T::AutoInc}, {"Empresa_ID", T::Integer, 0, true}, {"Duplicata_ID", T::Integer, 0, true},
          {"Parcela", T::Integer, 0, true}, {"Data", T::Date, 0, true}, {"Principal", T::Currency, 0, true},
          {"Juros", T::Currency, 0, true}, {"Multa", T::Currency, 0, true}, {"Desconto", T::Currency, 0, true},
          {"Meio", T::VarChar, 20}, {"Observacao", T::VarChar, 200}, {"LancadoEm", T::Date, 0, true},
          {"EstornadoEm", T::Date}, {"MotivoEstorno", T::VarChar, 200}, {"ReciboImpresso", T::Logical}},
         // An installment with receipts is not deleted with its title: its receipts would go with it.
         {QStringLiteral("CONSTRAINT ParcelasRecebimentos FOREIGN KEY (Empresa_ID, Duplicata_ID, Parcela) REFERENCES "
                         "ItensDuplicata (Empresa_ID, Duplicata_ID, Parcela) ON UPDATE CASCADE")}},
        // The register of duplicatas: appended to, never changed (see LivroDuplicatas.h). No
        // relationship ties it to the titles: it outlives what it records.
        {QStringLiteral("LivroDuplicatas"),
         {{"Lancamento_ID", T::AutoInc}, {"Empresa_ID", T::Integer, 0, true}, {"Sequencia", T::Integer, 0, true},
          {"Tipo", T::VarChar, 12, true}, {"Duplicata_ID", T::Integer, 0, true}, {"Parcela", T::Integer, 0, true},
          {"DataEmissao", T::Date}, {"Faturas", T::VarChar, 4000}, {"DataEnvio", T::Date}, {"Sacado", T::VarChar, 50},
          {"Domicilio", T::VarChar, 200}, {"CnpjCpf", T::VarChar, 18}, {"Valor", T::Currency, 0, true},
          {"Vencimento", T::Date}, {"DataMovimento", T::Date}, {"Recebimento_ID", T::Integer},
          {"Historico", T::VarChar, 200}, {"NaAtualizacao", T::Logical, 0, true}, {"EscritoEm", T::VarChar, 19, true},
          {"HashAnterior", T::VarChar, 64, true}, {"Hash", T::VarChar, 64, true}},
         {QStringLiteral("CONSTRAINT SequenciaDoLivro UNIQUE (Empresa_ID, Sequencia)")}},
        // A company's agreements with banks: the numbers the bank knows it by, and the counters of
        // its nossos números and of its remessas, each taken once.
        {QStringLiteral("ContasCobranca"),
         {{"ContaCobranca_ID", T::AutoInc}, {"Empresa_ID", T::Integer, 0, true}, {"Banco", T::VarChar, 3, true},
          {"Agencia", T::VarChar, 5}, {"DvAgencia", T::VarChar, 1}, {"Conta", T::VarChar, 12}, {"DvConta", T::VarChar, 1},
          {"Carteira", T::VarChar, 3}, {"Variacao", T::VarChar, 3}, {"Beneficiario", T::VarChar, 20},
          {"ProximoNossoNumero", T::Integer, 0, true}, {"ProximaRemessa", T::Integer, 0, true},
          {"Layout", T::Integer, 0, true}, {"Instrucoes", T::VarChar, 240}, {"ChavePix", T::VarChar, 77},
          {"PixNoBoleto", T::Logical}},
         {QStringLiteral("CONSTRAINT EmpresaContasCobranca FOREIGN KEY (Empresa_ID) REFERENCES Empresa (Empresa_ID) "
                         "ON UPDATE CASCADE"),
          QStringLiteral("CHECK (ProximoNossoNumero >= 1 AND ProximaRemessa >= 1 AND Layout IN (240, 400))")}},
        // The account a boleto title is charged through.
        {QStringLiteral("DuplicatasCobranca"),
         {{"Empresa_ID", T::Integer, 0, true}, {"Duplicata_ID", T::Integer, 0, true},
          {"ContaCobranca_ID", T::Integer, 0, true}},
         {QStringLiteral("CONSTRAINT PrimaryKey PRIMARY KEY (Empresa_ID, Duplicata_ID)"),
          QStringLiteral("CONSTRAINT DuplicatasCobrancaDuplicatas FOREIGN KEY (Empresa_ID, Duplicata_ID) REFERENCES "
                         "Duplicatas (Empresa_ID, Duplicata_ID) ON UPDATE CASCADE ON DELETE CASCADE"),
          QStringLiteral("CONSTRAINT ContasDuplicatasCobranca FOREIGN KEY (ContaCobranca_ID) REFERENCES ContasCobranca "
                         "(ContaCobranca_ID)")}},
        // The files sent to a bank: their numbers never repeat within the account.
        {QStringLiteral("Remessas"),
         {{"Remessa_ID", T::AutoInc}, {"ContaCobranca_ID", T::Integer, 0, true}, {"NSA", T::Integer, 0, true},
          {"Arquivo", T::VarChar, 255}, {"GeradaEm", T::Date, 0, true}},
         {QStringLiteral("CONSTRAINT ContasRemessas FOREIGN KEY (ContaCobranca_ID) REFERENCES ContasCobranca "
                         "(ContaCobranca_ID)"),
          QStringLiteral("CONSTRAINT RemessaUnica UNIQUE (ContaCobranca_ID, NSA)")}},
        // One boleto per installment, kept as the bank holds it: its nosso número (taken once),
        // the barcode, the state and the remessas that registered it and asked for its baixa.
        // Situacao: 0 to be sent, 1 sent, 2 confirmed, 3 rejected, 4 baixa to be sent, 5 baixa sent,
        // 6 liquidated, 7 written off.
        {QStringLiteral("Boletos"),
         {{"Boleto_ID", T::AutoInc}, {"ContaCobranca_ID", T::Integer, 0, true}, {"Empresa_ID", T::Integer, 0, true},
          {"Duplicata_ID", T::Integer, 0, true}, {"Parcela", T::Integer, 0, true}, {"Sequencia", T::Integer, 0, true},
          {"NossoNumero", T::VarChar, 20, true}, {"CodigoBarras", T::VarChar, 44, true}, {"Vencimento", T::Date, 0, true},
          {"Valor", T::Currency, 0, true}, {"Situacao", T::Byte, 0, true}, {"Remessa_ID", T::Integer},
          {"RemessaBaixa_ID", T::Integer}, {"EmitidoEm", T::Date, 0, true}},
         {QStringLiteral("CONSTRAINT ContasBoletos FOREIGN KEY (ContaCobranca_ID) REFERENCES ContasCobranca "
                         "(ContaCobranca_ID)"),
          QStringLiteral("CONSTRAINT RemessasBoletos FOREIGN KEY (Remessa_ID) REFERENCES Remessas (Remessa_ID)"),
          QStringLiteral("CONSTRAINT BaixasBoletos FOREIGN KEY (RemessaBaixa_ID) REFERENCES Remessas (Remessa_ID)"),
          QStringLiteral("CONSTRAINT BoletoDaParcela UNIQUE (Empresa_ID, Duplicata_ID, Parcela)"),
          QStringLiteral("CONSTRAINT SequenciaUnica UNIQUE (ContaCobranca_ID, Sequencia)"),
          QStringLiteral("CONSTRAINT NossoNumeroUnico UNIQUE (ContaCobranca_ID, NossoNumero)")}},
        // The bank's answers read in: a file is known by its SHA-256 and read once.
        {QStringLiteral("Retornos"),
         {{"Retorno_ID", T::AutoInc}, {"ContaCobranca_ID", T::Integer, 0, true}, {"Sha256", T::VarChar, 64, true},
          {"NSA", T::Integer}, {"Arquivo", T::VarChar, 255}, {"ImportadoEm", T::Date, 0, true}},
         {QStringLiteral("CONSTRAINT ContasRetornos FOREIGN KEY (ContaCobranca_ID) REFERENCES ContasCobranca "
                         "(ContaCobranca_ID)"),
          QStringLiteral("CONSTRAINT RetornoUnico UNIQUE (Sha256)")}},
        // Each line of a retorno and what was done with it. Aplicada is 1 on the one line that
        // acted on a boleto's occurrence (NULL on lines listed only): the same occurrence, sent
        // again in another file, is never applied twice. The receipt a liquidation posted is
        // referred to, not copied.
        {QStringLiteral("RetornoLinhas"),
         {{"RetornoLinha_ID", T::AutoInc}, {"Retorno_ID", T::Integer, 0, true}, {"Linha", T::Integer, 0, true},
          {"Boleto_ID", T::Integer}, {"NossoNumero", T::VarChar, 20}, {"Ocorrencia", T::VarChar, 2, true},
          {"Motivos", T::VarChar, 10}, {"DataOcorrencia", T::Date}, {"DataCredito", T::Date},
          {"ValorTitulo", T::Currency}, {"ValorPago", T::Currency}, {"Juros", T::Currency},
          {"Resultado", T::VarChar, 100}, {"Recebimento_ID", T::Integer}, {"Aplicada", T::Logical}},
         {QStringLiteral("CONSTRAINT RetornosLinhas FOREIGN KEY (Retorno_ID) REFERENCES Retornos (Retorno_ID)"),
          QStringLiteral("CONSTRAINT BoletosRetornoLinhas FOREIGN KEY (Boleto_ID) REFERENCES Boletos (Boleto_ID)"),
          QStringLiteral("CONSTRAINT RecebimentosRetornoLinhas FOREIGN KEY (Recebimento_ID) REFERENCES Recebimentos "
                         "(Recebimento_ID)"),
          QStringLiteral("CONSTRAINT LinhaUnica UNIQUE (Retorno_ID, Linha)"),
          QStringLiteral("CONSTRAINT OcorrenciaUnica UNIQUE (Boleto_ID, Ocorrencia, DataOcorrencia, Aplicada)")}},
    };
}

} // namespace

const QList<TableSpec> &currentSchema()
{
    // Built on the first call only, since C++ initialises a function-local static once and
    // thread-safely, and kept for the program's life. The references handed out by currentTable
    // and currentColumn therefore stay valid.
    static const QList<TableSpec> schema = buildSchema();
    return schema;
}

const TableSpec &currentTable(const QString &name)
{
    // Case-insensitive linear search in creation order. An unknown name is a program error and
    // throws logic_error instead of returning an empty spec.
    for (const TableSpec &t : currentSchema()) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    }
    throw std::logic_error("table not in schema: " + name.toStdString());
}

const ColumnSpec &currentColumn(const QString &table, const QString &column)
{
    // Looks up the table, then the column, each throwing logic_error when absent.
    return currentTable(table).column(column);
}

const QStringList &indexStatements()
{
    // IF NOT EXISTS lets the same list run on a file that already has some of these indexes.
    // IX_ItensDuplicata_Abertas is partial, holding only installments whose DataRecebimento is
    // NULL, and it carries Valor so the overdue sums need no table lookup.
    static const QStringList statements = {
        QStringLiteral("CREATE INDEX IF NOT EXISTS IX_Duplicatas_Cliente ON Duplicatas (Cliente_ID)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS IX_Duplicatas_PracaPgto ON Duplicatas (PracaPgto_ID)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS IX_Faturas_Duplicata ON Faturas (Empresa_ID, Duplicata_ID)"),
        // The title search lists the titles of every company by number.
        QStringLiteral("CREATE INDEX IF NOT EXISTS IX_Duplicatas_Numero ON Duplicatas (Duplicata_ID, Empresa_ID)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS IX_Recebimentos_Parcela ON Recebimentos (Empresa_ID, Duplicata_ID, Parcela)"),
        // The open installments by due date, with their amounts: what is overdue is summed and
        // listed a page at a time from it alone.
        QStringLiteral("CREATE INDEX IF NOT EXISTS IX_ItensDuplicata_Abertas ON ItensDuplicata "
                       "(Vencimento, Empresa_ID, Duplicata_ID, Parcela, Valor) WHERE DataRecebimento IS NULL"),
    };
    return statements;
}

const QStringList &buscaObservacoesStatements()
{
    // Order matters: the copy must exist before the fts5 table that takes its content, and both
    // before the triggers that write to them. The triggers call semacento, which SQLite does not
    // supply, so any connection that writes Duplicatas must have it registered. Observacao <> ''
    // is NULL for a NULL note, so neither empty nor NULL notes get a row. An update of Duplicatas
    // deletes and reinserts the copy's row, so the copy needs no update trigger. With external
    // content, fts5 forgets a row only through the 'delete' command with the old text, which the
    // last trigger gives it.
    static const QStringList statements = {
        QStringLiteral("CREATE TABLE ObservacoesBusca (Observacao_ID INTEGER PRIMARY KEY, Empresa_ID INT NOT NULL, "
                       "Duplicata_ID INT NOT NULL, Texto TEXT NOT NULL, UNIQUE (Empresa_ID, Duplicata_ID))"),
        // The copy is folded already, as the text looked for is: the index compares as stored.
        QStringLiteral("CREATE VIRTUAL TABLE ObservacoesTrigramas USING fts5(Texto, content = 'ObservacoesBusca', "
                       "content_rowid = 'Observacao_ID', tokenize = 'trigram case_sensitive 1')"),
        QStringLiteral("CREATE TRIGGER ObservacoesBusca_Inclui AFTER INSERT ON Duplicatas WHEN new.Observacao <> '' BEGIN "
                       "INSERT INTO ObservacoesBusca (Empresa_ID, Duplicata_ID, Texto) "
                       "VALUES (new.Empresa_ID, new.Duplicata_ID, semacento(new.Observacao)); END"),
        QStringLiteral("CREATE TRIGGER ObservacoesBusca_Altera AFTER UPDATE OF Empresa_ID, Duplicata_ID, Observacao "
                       "ON Duplicatas BEGIN "
                       "DELETE FROM ObservacoesBusca WHERE Empresa_ID = old.Empresa_ID AND Duplicata_ID = old.Duplicata_ID; "
                       "INSERT INTO ObservacoesBusca (Empresa_ID, Duplicata_ID, Texto) "
                       "SELECT new.Empresa_ID, new.Duplicata_ID, semacento(new.Observacao) WHERE new.Observacao <> ''; END"),
        QStringLiteral("CREATE TRIGGER ObservacoesBusca_Exclui AFTER DELETE ON Duplicatas BEGIN "
                       "DELETE FROM ObservacoesBusca WHERE Empresa_ID = old.Empresa_ID AND Duplicata_ID = old.Duplicata_ID; END"),
        QStringLiteral("CREATE TRIGGER ObservacoesTrigramas_Inclui AFTER INSERT ON ObservacoesBusca BEGIN "
                       "INSERT INTO ObservacoesTrigramas (rowid, Texto) VALUES (new.Observacao_ID, new.Texto); END"),
        QStringLiteral("CREATE TRIGGER ObservacoesTrigramas_Exclui AFTER DELETE ON ObservacoesBusca BEGIN "
                       "INSERT INTO ObservacoesTrigramas (ObservacoesTrigramas, rowid, Texto) "
                       "VALUES ('delete', old.Observacao_ID, old.Texto); END"),
    };
    return statements;
}

QStringList recebimentosStatements()
{
    // The defaults go in first and only fill companies whose charges are NULL, so values already
    // set stay. With kMultaPadrao 20000, the first statement reads "UPDATE Empresa SET Multa =
    // 20000 WHERE Multa IS NULL". The list is rebuilt on each call.
    return {
        QStringLiteral("UPDATE Empresa SET Multa = %1 WHERE Multa IS NULL").arg(kMultaPadrao),
        QStringLiteral("UPDATE Empresa SET JurosMes = %1 WHERE JurosMes IS NULL").arg(kJurosMesPadrao),
        createTableSql(currentTable(QStringLiteral("Recebimentos"))),
    };
}

QStringList cobrancaStatements()
{
    QStringList statements;
    // Tables go in dependency order: ContasCobranca before everything that references it, and
    // Retornos and Boletos before RetornoLinhas. RetornoLinhas also references Recebimentos, which
    // the file must already hold.
    for (const char *tabela : {"ContasCobranca", "DuplicatasCobranca", "Remessas", "Boletos", "Retornos", "RetornoLinhas"})
        statements.append(createTableSql(currentTable(QString::fromLatin1(tabela))));
    return statements;
}

QString preencheBuscaObservacoesSql()
{
    // Each row inserted into the copy fires ObservacoesTrigramas_Inclui, so the trigram index
    // fills as well. A title already in the copy would break its UNIQUE (Empresa_ID, Duplicata_ID)
    // key, so this runs on an empty copy, after buscaObservacoesStatements.
    return QStringLiteral("INSERT INTO ObservacoesBusca (Empresa_ID, Duplicata_ID, Texto) "
                          "SELECT Empresa_ID, Duplicata_ID, semacento(Observacao) FROM Duplicatas WHERE Observacao <> ''");
}

} // namespace zeltra::data
