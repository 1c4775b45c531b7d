#pragma once

#include <QDialog>
#include <QString>

class QTextBrowser;
class QPushButton;

// The user manual, shipped inside the program and shown in its own viewer. "Ajuda" opens the
// contents; F1 opens the page of the window it is pressed in (the window's "topicoAjuda").
namespace zeltra::ajuda {

inline constexpr int kConteudo = 0;

// The page of a topic number (5 clients, 10 company, 15 titles, 30 print settings, 35 backup,
// 50 About); the contents page for any other number.
QString paginaDoTopico(int topico);

// Opens the viewer at the page (over the modal window in use, when there is one).
void mostraPagina(const QString &pagina);
void mostraTopico(int topico);

// F1 anywhere in the program opens the topic of the window that has the focus.
void instalaTeclaDeAjuda();
// The topic of the window a widget belongs to: the nearest "topicoAjuda" up its parents.
int topicoDe(const QWidget *widget);

class TfrmAjuda : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAjuda(QWidget *parent = nullptr);
    void abre(const QString &pagina);
    QTextBrowser *navegador() const { return texto_; }

private:
    QTextBrowser *texto_;
    QPushButton *conteudo_;
    QPushButton *voltar_;
    QPushButton *avancar_;
};

} // namespace zeltra::ajuda
