#pragma once

#include <QStringList>

// The SQL of the lists that the data module shares among the windows. Text joined with
// "||" gives an empty result when either side is empty, as the joins of the Access
// dialect did; names sort in Portuguese order (accents and letter case aside).
namespace zeltra::data::sql {

inline QStringList qrPesqEstados()
{
    return {QStringLiteral("SELECT * FROM UFs"), QStringLiteral("ORDER BY Sigla")};
}

inline QStringList qrPesqCidades()
{
    return {QStringLiteral("SELECT M.Municipio_ID, (M.Nome || ' - ' || U.Sigla) AS Nome, M.Nome AS Cidade, U.Sigla AS UF"),
            QStringLiteral("FROM Municipios M LEFT JOIN UFs U ON M.UF_ID = U.UF_ID"),
            QStringLiteral("ORDER BY M.Nome COLLATE PTBR, U.Sigla")};
}

// Every company with its composed address lines: Linha1 is the street, ", " and the number
// when there is one, " - " and the complement when there is one, " - " and the district;
// Linha2 the municipality, "/", the state, " - CEP " and the postal code.
inline QStringList qrPesqEmpresas()
{
    return {
        QStringLiteral("SELECT E.*, M.Nome AS Municipio, U.Sigla, (M.Nome || ' - ' || U.Sigla) AS MunCompleto,"),
        QStringLiteral("(E.Endereco || CASE WHEN E.Nro IS NULL THEN '' ELSE ', ' || CAST(E.Nro AS TEXT) END"
                       " || CASE WHEN E.Complemento IS NULL THEN '' ELSE ' - ' || E.Complemento END"
                       " || ' - ' || E.Bairro) AS Linha1,"),
        QStringLiteral("(M.Nome || '/' || U.Sigla || ' - CEP ' || E.CEP) AS Linha2"),
        QString(),
        QStringLiteral("FROM (Empresa E LEFT JOIN Municipios M ON M.Municipio_ID = E.Municipio_ID)"),
        QStringLiteral("LEFT JOIN UFs U ON M.UF_ID = U.UF_ID"),
    };
}

// The lists of clients show a client's name and hand back its number: they read nothing else.
inline QStringList qrPesqClientes()
{
    return {QStringLiteral("SELECT Cliente_ID, RazaoSocial "), QStringLiteral("FROM Clientes"),
            QStringLiteral("ORDER BY Fantasia COLLATE PTBR")};
}

inline QStringList qrConfig()
{
    return {QStringLiteral("SELECT * FROM Configuracoes")};
}

inline QStringList qrVersao()
{
    return {QStringLiteral("SELECT * FROM Versao")};
}

} // namespace zeltra::data::sql
