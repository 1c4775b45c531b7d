/*
 * Data-aware Qt widgets tied to a db::Query field through VinculoCampo. VinculoCampo connects to
 * the query's signals and calls back the widget's show routine whenever the record, its state or
 * the named field changes. For DbEdit it also calls the save routine when the record is updated.
 * Each widget sets mostrando_ while it writes the field into itself, so the changes this causes
 * are not taken for user edits and written back. DbLookupCombo shows a key through a second query
 * that can be opened on demand. DbGrid reads a query's rows a screenful at a time and keeps its
 * selection and the query's current row in step.
 */
#include "ui/DbControls.h"

#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/QueryModel.h"
#include "text/Controls.h"
#include "ui/Messages.h"

#include <QAbstractItemView>
#include <QFile>
#include <QHeaderView>
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QListView>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace zeltra::ui {

// ---- VinculoCampo -------------------------------------------------------------------------

VinculoCampo::VinculoCampo(QObject *parent, std::function<void()> mostra, std::function<void()> grava)
    : QObject(parent), mostra_(std::move(mostra)), grava_(std::move(grava))
{
}

void VinculoCampo::liga(db::Query *query, const QString &campo)
{
    // Rebinding drops every connection from the earlier query, so a second liga does not leave the
    // widget following two queries.
    if (query_)
        disconnect(query_, nullptr, this, nullptr);
    query_ = query;
    campo_ = campo;
    const auto mostra = [this] { mostra_(); };
    // Any event that can change the current record, its values or the editing state makes the
    // widget show the field again.
    for (auto sinal : {&db::Query::afterOpen, &db::Query::afterClose, &db::Query::afterScroll, &db::Query::stateChanged,
                       &db::Query::afterPost, &db::Query::afterCancel, &db::Query::afterRefresh, &db::Query::newRecord})
        connect(query_, sinal, this, mostra);
    connect(query_, &db::Query::fieldChanged, this, [this](const QString &nome) {
        // Only a change to the bound field's own name, compared without regard to case, makes the
        // widget show it again.
        if (nome.compare(campo_, Qt::CaseInsensitive) == 0)
            mostra_();
    });
    // Only widgets given a save callback are asked to write their pending text when the record is
    // updated.
    if (grava_)
        connect(query_, &db::Query::updateRecord, this, [this] { grava_(); });
    // Shown at once, so a widget bound to an open query does not wait for the next scroll.
    mostra_();
}

db::Field *VinculoCampo::campo() const
{
    // Null while unbound or while the query is closed; the field is looked up by name on each
    // call.
    return query_ && query_->isOpen() ? query_->findField(campo_) : nullptr;
}

bool VinculoCampo::editando() const
{
    return query_ && query_->isEditing();
}

// ---- Masks ----------------------------------------------------------------------------------

QString mascaraQt(const QString &mascara)
{
    // Only the part before the first ';' is read: "99/99/9999;1; " is read as "99/99/9999".
    const QString forma = mascara.section(QLatin1Char(';'), 0, 0);
    QString qt;
    // Letters that Qt would read as mask codes are escaped so they stand for themselves. For
    // example, "(99) 9999-9999" becomes "(00) 0000-0000; ".
    for (QChar c : forma) {
        if (c == QLatin1Char('9'))
            qt += QLatin1Char('0');        // an optional digit
        else if (c == QLatin1Char('0'))
            qt += QLatin1Char('9');        // a required digit
        else if (QStringLiteral("AaNnXxDd#HhBb><!\\[]{}").contains(c))
            qt += QLatin1Char('\\') + c;
        else
            qt += c;
    }
    // The "; " tail makes a blank the fill character. An empty mask gives an empty string, which
    // removes any mask.
    return qt.isEmpty() ? QString() : qt + QStringLiteral("; ");
}

// ---- DbEdit ---------------------------------------------------------------------------------

DbEdit::DbEdit(QWidget *parent)
    : QLineEdit(parent), vinculo_(new VinculoCampo(this, [this] { mostra(); }, [this] {
          // A failed save is raised as db::Abort out of the query's updateRecord handler, not
          // returned, because a signal handler gives no result back.
          if (!grava())
              throw db::Abort();
      }))
{
    setProperty("papel", QStringLiteral("campo"));
    connect(this, &QLineEdit::textEdited, this, [this] {
        // Any edit forgets the last refused value, so the next save tries again and reports again.
        recusado_.clear();
        const db::Field *f = vinculo_->campo();
        // Text and blob fields take each keystroke. Other kinds are written only on Enter, on
        // focus loss or when the record is updated.
        if (f && (f->kind() == db::FieldKind::Text || f->kind() == db::FieldKind::Blob) && vinculo_->editando())
            grava();
    });
    connect(this, &QLineEdit::returnPressed, this, [this] { grava(); });
}

void DbEdit::liga(db::Query *query, const QString &campo)
{
    vinculo_->liga(query, campo);
}

void DbEdit::setMascara(const QString &mascara)
{
    setInputMask(mascaraQt(mascara));
    // Shown again so the field's value is laid out in the new mask.
    mostra();
}

QString DbEdit::valorDigitado() const
{
    if (inputMask().isEmpty())
        return text();
    // A mask with nothing typed into it holds only its literals: an empty value.
    const QString t = text();
    // Any letter or digit counts as typed. A mask with nothing entered holds only slashes and
    // blanks, and that reads as empty.
    for (QChar c : t) {
        if (c.isLetterOrNumber())
            return t;
    }
    return QString();
}

bool DbEdit::grava()
{
    db::Field *f = vinculo_->campo();
    // Nothing to write counts as success. That covers: no field, no edit in progress, a read-only
    // field, or a call made while mostra is filling the widget.
    if (!f || !vinculo_->editando() || f->isReadOnly() || mostrando_)
        return true;
    const QString digitado = semControles();
    if (!recusado_.isNull() && digitado == recusado_)
        return false;   // already reported; the user has not changed it yet
    try {
        // An unchanged text field is not set again. Any other kind is set on each save, so its
        // conversion of the text is checked every time.
        if (f->asString() != digitado || f->kind() != db::FieldKind::Text)
            f->setValue(digitado);
        recusado_.clear();
        return true;
    } catch (const db::DatabaseError &e) {
        // The refused text is remembered: leaving the field again with it unchanged returns false
        // without a second message. The focus goes back so the user can correct it.
        recusado_ = digitado;
        showError(e.message());
        setFocus();
        return false;
    }
}

QString DbEdit::semControles()
{
    const QString digitado = valorDigitado();
    const QString limpo = text::withoutControls(digitado);
    if (limpo != digitado) {
        const qsizetype cursor = text::withoutControls(text().left(cursorPosition())).size();
        setText(limpo);
        setCursorPosition(static_cast<int>(cursor));
    }
    return limpo;
}

void DbEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // The result is dropped, since a refusal has already been shown and the focus sent back.
    grava();
}

void DbEdit::mostra()
{
    const db::Field *f = vinculo_->campo();
    // Set while the widget is filled, so grava writes nothing if it is reached in the meantime.
    mostrando_ = true;
    // Text fields limit typing to their declared size. A size of zero or less leaves the limit as
    // it was.
    if (f && f->kind() == db::FieldKind::Text && f->size() > 0)
        setMaxLength(f->size());
    // While editing, the raw string is shown for typing; otherwise the field's display text is
    // shown.
    const QString texto = !f ? QString() : (vinculo_->editando() ? f->asString() : f->displayText());
    // An unchanged text is not set again, which leaves the cursor and selection alone.
    if (texto != valorDigitado())
        setText(texto);
    // Shown, a text longer than the field reads from its start (setting it left the cursor at its end).
    if (!vinculo_->editando() && !hasFocus())
        setCursorPosition(0);
    mostrando_ = false;
}

// ---- DbMemo ---------------------------------------------------------------------------------

DbMemo::DbMemo(QWidget *parent) : QPlainTextEdit(parent), vinculo_(new VinculoCampo(this, [this] { mostra(); }))
{
    setProperty("papel", QStringLiteral("campo"));
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        db::Field *f = vinculo_->campo();
        // mostrando_ keeps the text the memo writes into itself from going back to the field.
        if (!mostrando_ && f && vinculo_->editando()) {
            tiraControles();
            guarded([&] { f->setValue(toPlainText()); });
        }
    });
}

void DbMemo::tiraControles()
{
    const QString texto = toPlainText();
    const QString limpo = text::withoutControls(texto, text::Lines::Multi);
    if (limpo == texto)
        return;
    // The cursor is moved to the same place in the cleaned text, counted as in
    // DbEdit::semControles.
    const qsizetype cursor = text::withoutControls(texto.left(textCursor().position()), text::Lines::Multi).size();
    // setPlainText emits textChanged. With the flag set the handler skips that call, and the outer
    // call goes on to write the cleaned text.
    mostrando_ = true;
    setPlainText(limpo);
    QTextCursor c = textCursor();
    c.setPosition(static_cast<int>(cursor));
    setTextCursor(c);
    mostrando_ = false;
}

void DbMemo::liga(db::Query *query, const QString &campo)
{
    vinculo_->liga(query, campo);
}

void DbMemo::mostra()
{
    const db::Field *f = vinculo_->campo();
    const QString texto = f ? f->asString() : QString();
    // Equal text is not set again, so an edit in progress keeps its cursor.
    if (texto == toPlainText())
        return;
    mostrando_ = true;
    setPlainText(texto);
    mostrando_ = false;
}

// ---- DbLookupCombo --------------------------------------------------------------------------

void listaLonga(QComboBox *lista)
{
    // The control's width stops following its longest row, and uniform row sizes spare the view
    // from measuring each row. listaInteira widens the dropped list instead.
    lista->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    if (auto *linhas = qobject_cast<QListView *>(lista->view()))
        linhas->setUniformItemSizes(true);
    listaInteira(lista);
}

namespace {

// Widens a dropped-down list to the rows in view whenever it shows or scrolls.
class AlargaLista : public QObject {
public:
    // Parented to the combo box, so it is deleted with the combo box.
    explicit AlargaLista(QComboBox *lista) : QObject(lista), lista_(lista)
    {
        // Watches the popup window that holds the list, not the list itself.
        lista->view()->window()->installEventFilter(this);
        connect(lista->view()->verticalScrollBar(), &QScrollBar::valueChanged, this, &AlargaLista::alarga);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Deferred to the next pass of the event loop, after the Show event has been handled.
        if (event->type() == QEvent::Show)
            QTimer::singleShot(0, this, &AlargaLista::alarga);
        return QObject::eventFilter(watched, event);
    }

private:
    void alarga()
    {
        QAbstractItemView *linhas = lista_->view();
        QWidget *caixa = linhas->window();
        if (!caixa->isVisible() || !linhas->model())
            return;
        const int margem = linhas->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, linhas) + 1;
        const QModelIndex primeira = linhas->indexAt(QPoint(1, 1));
        // These are the rows at the top and bottom of the viewport. With fewer rows than fit, the
        // bottom index is invalid and the measure runs to the last row.
        const QModelIndex ultima = linhas->indexAt(QPoint(1, linhas->viewport()->height() - 2));
        const int ate = ultima.isValid() ? ultima.row() : linhas->model()->rowCount() - 1;
        int precisa = 0;
        for (int r = primeira.isValid() ? primeira.row() : 0; r <= ate; ++r)
            precisa = std::max(precisa, linhas->fontMetrics().horizontalAdvance(
                                            linhas->model()->index(r, lista_->modelColumn()).data().toString()));
        // Example: rows up to 180 wide, a margin of 2 and a viewport 150 wide give 180 + 4 + 1 −
        // 150 = 35 pixels to add.
        const int falta = precisa + 2 * margem + 1 - linhas->viewport()->width();   // + 1: fractional advances
        if (falta <= 0)
            return;
        // Only widened, and only to the right; a list that is already wide enough has returned
        // above.
        QRect area = caixa->geometry().adjusted(0, 0, falta, 0);
        // Kept on the screen: a list that would run past its right edge opens further left.
        if (const QScreen *tela = caixa->screen(); tela && area.right() > tela->availableGeometry().right())
            area.moveRight(tela->availableGeometry().right());
        caixa->setGeometry(area);
    }

    QComboBox *lista_;
};

} // namespace

void listaInteira(QComboBox *lista)
{
    static const char *const kAlargada = "listaInteira";
    // A property on the combo box stops a second call from adding a second filter.
    if (lista->property(kAlargada).toBool())
        return;
    lista->setProperty(kAlargada, true);
    new AlargaLista(lista);
}

db::QueryModel *mostraLista(QComboBox *lista, db::Query *query, const QString &exibe)
{
    // The model is parented to the combo box and shows only the column named by exibe.
    auto *modelo = new db::QueryModel(query, lista);
    modelo->setColumns({exibe});
    lista->setModel(modelo);
    lista->setModelColumn(0);
    // Starts with no row chosen.
    lista->setCurrentIndex(-1);
    return modelo;
}

DbLookupCombo::DbLookupCombo(QWidget *parent) : QComboBox(parent), vinculo_(new VinculoCampo(this, [this] { mostra(); }))
{
    setProperty("papel", QStringLiteral("campo"));
    // Dropped down as a list drops, under the control, whatever the look: some styles would
    // otherwise lay the whole list over the window with the chosen row on the control.
    setStyleSheet(QStringLiteral("combobox-popup: 0;"));
    setMaxVisibleItems(16);
    listaLonga(this);
    view()->installEventFilter(this);
    // activated fires only when the user chooses, not when code sets the index, so mostra does not
    // reach escolhe this way.
    connect(this, &QComboBox::activated, this, &DbLookupCombo::escolhe);
}

void DbLookupCombo::ligaLista(db::Query *lista, const QString &chave, const QString &exibe)
{
    lista_ = lista;
    chave_ = chave;
    modelo_ = mostraLista(this, lista, exibe);
}

void DbLookupCombo::liga(db::Query *query, const QString &campo, db::Query *lista, const QString &chave,
                         const QString &exibe)
{
    // The list is bound first, because acompanha connects to lista_'s signals.
    ligaLista(lista, chave, exibe);
    acompanha(query, campo);
}

void DbLookupCombo::acompanha(db::Query *query, const QString &campo)
{
    // Shown again when the list opens or refreshes, since the row of the bound key depends on the
    // rows the list holds.
    connect(lista_, &db::Query::afterOpen, this, [this] { mostra(); });
    connect(lista_, &db::Query::afterRefresh, this, [this] { mostra(); });
    vinculo_->liga(query, campo);
}

void DbLookupCombo::ligaSobDemanda(db::Query *query, const QString &campo, db::Connection &conexao,
                                   const QStringList &sqlDaLista, const QString &chave, const QString &exibe,
                                   std::function<QVariant(const QVariant &)> nome)
{
    // In this mode the control first shows only the name that nome gives for the bound key, in a
    // one-row model. usaLista opens the list query when the user needs it.
    nomeDaChave_ = std::move(nome);
    listaEmUso_ = false;
    // The list and the models belong to the control's tie: a model the control owns is deleted
    // when it takes another.
    lista_ = new db::Query(&conexao, vinculo_);
    lista_->setSql(sqlDaLista);
    chave_ = chave;
    modelo_ = new db::QueryModel(lista_, vinculo_);
    modelo_->setColumns({exibe});
    linhaMostrada_ = new QStringListModel(vinculo_);
    setModel(linhaMostrada_);
    acompanha(query, campo);
}

void DbLookupCombo::usaLista()
{
    // Nothing to do when the list is already in use or when no list is bound.
    if (listaEmUso_ || !lista_)
        return;
    if (!lista_->isOpen())
        guarded([this] { lista_->open(); });
    listaEmUso_ = true;
    // Set while the model is swapped, so the index changes that come with the swap are not taken
    // for a choice.
    mostrando_ = true;
    setModel(modelo_);
    setModelColumn(0);
    mostrando_ = false;
    // Selects the bound key's row in the full list.
    mostra();
}

void DbLookupCombo::largaLista()
{
    // Only the on-demand mode lets its list go; a list bound by ligaLista stays in use.
    if (!nomeDaChave_)
        return;
    listaEmUso_ = false;
    mostrando_ = true;
    setModel(linhaMostrada_);
    mostrando_ = false;
    // The list query is closed once the one-row model is back.
    lista_->close();
    mostra();
}

// The row shown read by its key alone.
void DbLookupCombo::mostraPelaChave()
{
    const db::Field *f = vinculo_->campo();
    chaveMostrada_ = f ? f->value().stored() : QVariant();
    QVariant nome;
    // A null key shows nothing and no name is asked for. A null name also leaves the control
    // blank, at index −1.
    if (!chaveMostrada_.isNull())
        guarded([&] { nome = nomeDaChave_(chaveMostrada_); });
    mostrando_ = true;
    linhaMostrada_->setStringList(nome.isNull() ? QStringList() : QStringList{nome.toString()});
    setCurrentIndex(nome.isNull() ? -1 : 0);
    mostrando_ = false;
}

int DbLookupCombo::linhaDaChave(const QVariant &chave)
{
    if (chave.isNull() || !lista_ || !lista_->isOpen())
        return -1;
    const int linha = lista_->rowOf(chave_, chave);
    // rowOf gives the row in the query, but the model holds only the rows read so far, so reading
    // goes on until that row exists. Example: with 100 rows read and the key at row 250, it
    // fetches until rowCount passes 250. A row of −1 reads nothing.
    while (linha >= model()->rowCount() && model()->canFetchMore(QModelIndex()))
        model()->fetchMore(QModelIndex());
    return linha;
}

QVariant DbLookupCombo::chave() const
{
    // Before the list is in use, the key is the one last shown by mostraPelaChave.
    if (!listaEmUso_)
        return chaveMostrada_;
    if (currentIndex() < 0 || !lista_ || !lista_->isOpen())
        return QVariant();
    return lista_->valueAt(currentIndex(), lista_->field(chave_).index()).stored();
}

void DbLookupCombo::escolheChave(const QVariant &chave)
{
    // Switches to the full list first, so the row can be found in it.
    usaLista();
    setCurrentIndex(linhaDaChave(chave));
}

void DbLookupCombo::mostra()
{
    if (!listaEmUso_) {
        mostraPelaChave();
        return;
    }
    const db::Field *f = vinculo_->campo();
    const int linha = f ? linhaDaChave(f->value().stored()) : -1;
    mostrando_ = true;
    setCurrentIndex(linha);
    mostrando_ = false;
}

void DbLookupCombo::showPopup()
{
    // With nothing chosen no row is offered: the list would otherwise put its first row under
    // the cursor as it takes the focus, and Enter would choose a city the user never chose.
    usaLista();
    if (currentIndex() < 0)
        view()->setCurrentIndex(QModelIndex());
    // The list takes its height from the rows it holds: a page of them is read first.
    while (model()->rowCount() < maxVisibleItems() && model()->canFetchMore(QModelIndex()))
        model()->fetchMore(QModelIndex());
    QComboBox::showPopup();
}

bool DbLookupCombo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view() && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        const int tecla = static_cast<QKeyEvent *>(event)->key();
        // Enter with no current row only closes the list. The key press and its shortcut override
        // are both consumed, so the key reaches nothing else.
        if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && !view()->currentIndex().isValid()) {
            hidePopup();
            event->accept();
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void DbLookupCombo::escolhe(int linha)
{
    db::Field *f = vinculo_->campo();
    // Writes only real choices: none during mostra or a model swap, none before the list is in
    // use, and only while the record is being edited.
    if (mostrando_ || !listaEmUso_ || !f || !vinculo_->editando() || !lista_ || linha < 0)
        return;
    // The value in the key column of the chosen row goes into the bound field.
    guarded([&] { f->setValue(lista_->valueAt(linha, lista_->field(chave_).index()).stored()); });
}

void DbLookupCombo::focusInEvent(QFocusEvent *event)
{
    QComboBox::focusInEvent(event);
    // Entering the list drops it down; coming back from the list itself or from another
    // window does not.
    const bool entrando = event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason;
    if (abreAoEntrar_ && entrando && isEnabled())
        QTimer::singleShot(0, this, [this] {
            if (hasFocus())
                showPopup();
        });
}

void DbLookupCombo::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    // Its own list dropped down takes the focus for a while; leaving for good lets the list go.
    if (event->reason() != Qt::PopupFocusReason && !view()->isVisible())
        largaLista();
}

// The keys and the wheel that move along the list or find a row in it need the list.
void DbLookupCombo::keyPressEvent(QKeyEvent *event)
{
    const int tecla = event->key();
    // A printable character starts a type-ahead search in the list.
    const bool letra = !event->text().isEmpty() && event->text().at(0).isPrint();
    const bool naLista = letra || tecla == Qt::Key_Up || tecla == Qt::Key_Down || tecla == Qt::Key_PageUp
                         || tecla == Qt::Key_PageDown || tecla == Qt::Key_Home || tecla == Qt::Key_End
                         || tecla == Qt::Key_F4;
    if (naLista && isEnabled())
        usaLista();
    QComboBox::keyPressEvent(event);
}

void DbLookupCombo::wheelEvent(QWheelEvent *event)
{
    // The wheel changes the current row, so it also needs the full list.
    if (isEnabled())
        usaLista();
    QComboBox::wheelEvent(event);
}

// ---- DbImagem -------------------------------------------------------------------------------

DbImagem::DbImagem(QWidget *parent) : QLabel(parent), vinculo_(new VinculoCampo(this, [this] { mostra(); }))
{
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
}

void DbImagem::liga(db::Query *query, const QString &campo)
{
    vinculo_->liga(query, campo);
}

void DbImagem::mostra()
{
    const db::Field *f = vinculo_->campo();
    // Cleared first, so a null field, or data that does not load as an image, shows nothing.
    figura_ = QPixmap();
    if (f && !f->isNull())
        figura_.loadFromData(f->asBytes());
    ajusta();
}

void DbImagem::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    ajusta();
}

// A logo of any shape fits the control without being stretched out of it.
void DbImagem::ajusta()
{
    if (figura_.isNull()) {
        setPixmap(QPixmap());
        return;
    }
    const qreal escala = devicePixelRatioF();
    // Scaled in device pixels so the image is sharp on high-density screens. Example: a 100 × 60
    // area at ratio 2 fits the image within 200 × 120, and it is then drawn back at 100 × 60.
    QPixmap cabe = figura_.scaled(contentsRect().size() * escala, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    cabe.setDevicePixelRatio(escala);
    setPixmap(cabe);
}

bool DbImagem::carregaArquivo(const QString &arquivo)
{
    db::Field *f = vinculo_->campo();
    QFile file(arquivo);
    // Fails without a bound field, outside an edit, or when the file cannot be opened.
    if (!f || !vinculo_->editando() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader leitor(&buffer);
    // The bytes must read as an image. When formatos_ is not empty, the image must also be in one
    // of the formats listed there. The file's bytes are stored as they are, not re-encoded.
    if (!leitor.canRead() || (!formatos_.isEmpty() && !formatos_.contains(QString::fromLatin1(leitor.format()))))
        return false;
    return guarded([&] { f->setValue(bytes); });
}

// ---- DbGrid ---------------------------------------------------------------------------------

DbGrid::DbGrid(QWidget *parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    // Rows are 20 pixels high by default; linhasNaTela divides the viewport's height by this size.
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setHighlightSections(false);
}

void DbGrid::liga(db::Query *query, const QList<Coluna> &colunas)
{
    query_ = query;
    colunas_ = colunas;
    modelo_ = new db::QueryModel(query, this);
    QStringList nomes;
    for (const Coluna &c : colunas) {
        nomes << c.campo;
        // A column's title is set as the display label in the query's field settings.
        if (!c.titulo.isEmpty())
            query->fieldSettings(c.campo).displayLabel = c.titulo;
    }
    modelo_->setColumns(nomes);
    setModel(modelo_);
    // The widths asked for are copied into the lambda, so later resets apply them after liga
    // returns.
    const auto larguras = [this, colunas] {
        for (int i = 0; i < colunas.size(); ++i) {
            if (colunas[i].largura > 0)
                setColumnWidth(i, colunas[i].largura);
        }
    };
    larguras();
    // After a reset, the widths asked for are put back, the selection follows the query's row
    // again, and the columns widen to fit the new values.
    connect(modelo_, &QAbstractItemModel::modelReset, this, [this, larguras] {
        larguras();
        acompanhaCursor();
        alargaColunas();
    });
    connect(modelo_, &QAbstractItemModel::rowsInserted, this, &DbGrid::alargaColunas);
    connect(modelo_, &QAbstractItemModel::dataChanged, this, &DbGrid::alargaColunas);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &DbGrid::alargaColunas);
    connect(query, &db::Query::afterScroll, this, &DbGrid::acompanhaCursor);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &atual) {
        // A row picked in the grid moves the query to it, but not while acompanhaCursor is itself
        // setting the selection, and only to rows already read.
        if (!sincronizando_ && query_ && atual.isValid() && atual.row() != query_->currentRow()
            && atual.row() < query_->fetchedCount())
            guarded([&] { query_->moveTo(atual.row()); });
    });
    acompanhaCursor();
}

void DbGrid::updateGeometries()
{
    QTableView::updateGeometries();
    // Runs after each layout change: first it reads enough rows to fill the view, then it widens
    // the columns to fit them.
    preencheAVista();
    alargaColunas();
}

// A new look or font measures anew, from the widths asked for.
void DbGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() != QEvent::FontChange && event->type() != QEvent::StyleChange)
        return;
    // Widths go back to those asked for before widening again, so a smaller font or style can make
    // the columns narrower.
    for (int i = 0; i < colunas_.size(); ++i)
        if (colunas_[i].largura > 0)
            setColumnWidth(i, colunas_[i].largura);
    alargaColunas();
}

// Each column as wide as its title and the values in view need.
void DbGrid::alargaColunas()
{
    // alargando_ stops a call made while widening, for example through updateGeometries, from
    // starting a second pass.
    if (!modelo_ || alargando_)
        return;
    alargando_ = true;
    QStyleOptionViewItem opcao;
    initViewItemOption(&opcao);
    // A cell draws its text inside the grid's line, and elides it for a fraction of a pixel.
    const int folga = (showGrid() ? 1 : 0) + 1;
    const int primeira = std::max(0, rowAt(0));
    // rowAt gives −1 below the last row, so in a short table the measure runs to its last row.
    const int ultima = rowAt(viewport()->height() - 1) < 0 ? modelo_->rowCount() - 1 : rowAt(viewport()->height() - 1);
    for (int c = 0; c < modelo_->columnCount(); ++c) {
        if (isColumnHidden(c))
            continue;
        int precisa = horizontalHeader()->sectionSizeHint(c);
        for (int r = primeira; r <= ultima; ++r) {
            const QModelIndex i = modelo_->index(r, c);
            precisa = std::max(precisa, itemDelegateForIndex(i)->sizeHint(opcao, i).width() + folga);
        }
        // Only widened here; a column never gets narrower in this pass.
        if (precisa > columnWidth(c))
            setColumnWidth(c, precisa);
    }
    alargando_ = false;
}

// The rows that fit in view are read, whether or not the first column shows (the views read
// more only when the last row of the first column comes into view), a screenful at a time: a
// search of a large table holds, and reports to a screen reader, about what the user sees.
void DbGrid::preencheAVista()
{
    if (!modelo_ || preenchendo_)
        return;
    // A batch is a screenful plus two rows. Example: a viewport 400 high with 20-pixel rows reads
    // 22 rows at a time.
    modelo_->setFetchBatch(linhasNaTela() + 2);
    preenchendo_ = true;
    const int altura = viewport()->height();
    while (modelo_->canFetchMore(QModelIndex())) {
        const int ultima = modelo_->rowCount() - 1;
        // Stops once the last row read ends below the viewport. preenchendo_ stops the layout
        // changes that fetching causes from starting another fill.
        if (ultima >= 0 && rowViewportPosition(ultima) + rowHeight(ultima) > altura)
            break;
        modelo_->fetchMore(QModelIndex());
    }
    preenchendo_ = false;
}

int DbGrid::linhasNaTela() const
{
    // At least one row, and no division by zero when the section size is zero.
    return std::max(1, viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()));
}

// A move far ahead reads in large batches, not a screenful at a time.
void DbGrid::leAte(int linhas)
{
    if (!modelo_)
        return;
    const int lote = modelo_->fetchBatch();
    // The model's large batch is used only when the target lies more than one batch beyond the
    // rows read, and the old batch size is restored afterwards.
    if (linhas - modelo_->rowCount() > lote)
        modelo_->setFetchBatch(db::QueryModel::kFetchBatch);
    while (modelo_->rowCount() < linhas && modelo_->canFetchMore(QModelIndex()))
        modelo_->fetchMore(QModelIndex());
    modelo_->setFetchBatch(lote);
}

// Moving past the rows read so far reads on: a page or a row more, or all of them to the end.
QModelIndex DbGrid::moveCursor(CursorAction acao, Qt::KeyboardModifiers modificadores)
{
    if (modelo_) {
        const int atual = currentIndex().row();
        const int pagina = linhasNaTela();
        // Ctrl+End reads every row so the move can reach the last one. Down reads one row past the
        // current one, so from row 21 of 22 read it reads up to 23 rows. Page Down reads a page
        // ahead plus one row.
        if (acao == MoveEnd && modificadores.testFlag(Qt::ControlModifier))
            leAte(std::numeric_limits<int>::max());
        else if (acao == MoveDown || acao == MoveNext)
            leAte(atual + 2);
        else if (acao == MovePageDown)
            leAte(atual + pagina + 1);
    }
    return QTableView::moveCursor(acao, modificadores);
}

void DbGrid::acompanhaCursor()
{
    if (!query_ || !selectionModel())
        return;
    // Set so the selection change below does not move the query back through currentRowChanged.
    sincronizando_ = true;
    const int linha = query_->currentRow();
    if (linha >= 0 && linha < modelo_->rowCount()) {
        const QModelIndex i = modelo_->index(linha, 0);
        selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(i);
    } else {
        // When the query's row is not read yet, or there is none, the grid is left with no
        // selection.
        selectionModel()->clearSelection();
    }
    sincronizando_ = false;
}

void DbGrid::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete && event->modifiers().testFlag(Qt::ControlModifier)) {
        event->accept();   // never deletes a row
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        // Enter is taken as choosing the current row and goes no further.
        emit escolhido();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DbGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    // A double click that leaves no current row chooses nothing.
    if (currentIndex().isValid())
        emit escolhido();
}

} // namespace zeltra::ui
