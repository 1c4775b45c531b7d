#pragma once

#include "Programa.h"

#include "CadTitulos.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QTest>

// The program on a copy of the supplied database with two companies and three clients; the title
// register opened with its command as a user reaches it.
class Titulos : public Programa {
protected:
    void SetUp() override;

    zeltra::TfrmCadTitulos *abre();
    // The register closed and gone.
    static bool fechado();
    static void clica(QAbstractButton *botao) { QTest::mouseClick(botao, Qt::LeftButton); }
    // A dialog just shown becomes the active window, with its first field focused.
    static void ativa(QWidget *janela)
    {
        janela->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([janela] { return QApplication::activeWindow() == janela; }));
    }

    // Enters the lookup list (it drops down), types the start of the text shown and picks the
    // row with Enter, as a user does.
    static void escolheNaLista(QComboBox *lista, const QString &inicio);
    // A new title of the company for the client, type duplicata, saved with the number proposed.
    void novoTitulo(zeltra::TfrmCadTitulos *f, const QString &empresa, const QString &cliente);
    // A title written straight to the database.
    void titulo(int empresa, int numero, int tipo = 0, int cliente = 1);
    void parcela(int empresa, int numero, int parcela, const QString &vencimento, const char *valor,
                 const QString &recebimento = QString());
    void fatura(int empresa, int numero, const QString &data, int nota, const char *valor);

    // The installments of a title as "number vencimento valor [recebimento]", in order.
    QStringList parcelas(int empresa, int numero);
    // What the lists of the data module hold is read again (rows written straight to the database).
    void releListas();

    int municipioSantos = 0;   // the municipality of client 2
};

// The date text the fields show, n days from today.
QString diasDeHoje(int dias);
