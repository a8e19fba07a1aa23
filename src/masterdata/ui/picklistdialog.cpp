/*
 * Shows the rows of a caller's query in a modal grid and hands back the one chosen. The static
 * calls are the way in: pick opens the query if needed, reports an empty result, runs the dialog
 * and closes the query, while pickTyped and pickBy prepare the ground and fall back on pick.
 * Inside the dialog the query holds the data and the grid shows it, so a search has to be followed
 * by loadGrid. Confirming only closes the dialog; the choice stays in the grid's current row and
 * must be read with currentRow before the query is closed.
 */
#include "masterdata/ui/picklistdialog.h"
#include "common/ui/windowregistry.h"
#include "common/ui/dialogparts.h"
#include "common/ui/gridwheel.h"
#include "data/queryrows.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guard.h"
#include "platform/ui/esccancels.h"
#include "platform/ui/msg.h"
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QVBoxLayout>

PickListDialog::PickListDialog(const PickListProfile &profile, Query &query, QWidget *owner)
    : QDialog(owner), m_profile(profile), m_query(query)
{
    // The object name is the class name without its first letter, so TFormdckh becomes Formdckh.
    // The window registry is given the full name.
    setObjectName(m_profile.className.mid(1));
    setWindowTitle(m_profile.caption);
    LetEscCancel(this);   // Esc cancels the pick, typed search text or not
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    // This replaces the whole set of flags, so a frameless member has no title bar and no close
    // button; Esc and the cancel button still leave it.
    if (m_profile.frameless)
        flags = Qt::Dialog | Qt::FramelessWindowHint;
    setWindowFlags(flags);

    auto *v = new QVBoxLayout(this);
    auto *box = new QGroupBox(m_profile.groupCaption, this);
    box->setObjectName(QStringLiteral("GroupBox1"));
    auto *h = new QHBoxLayout(box);
    // A member that searches by itself on show gets no search field, nor does one without a
    // search. m_edit then stays null, which search and showEvent have to allow for.
    const bool hasSearch = static_cast<bool>(m_profile.search) && !m_profile.searchOnShow;
    if (hasSearch) {
        if (!m_profile.prompt.isEmpty()) {
            auto *l = new QLabel(m_profile.prompt, box);
            l->setObjectName(QStringLiteral("Label1"));
            h->addWidget(l);
        }
        m_edit = new QLineEdit(box);
        m_edit->setObjectName(QStringLiteral("Edit1"));
        m_edit->setMinimumWidth(160);   // room for what a person types
        h->addWidget(m_edit, 1);
        QPushButton *s = MakeButton(box, m_profile.searchButton, m_profile.searchCaption);
        h->addWidget(s);
        connect(s, &QPushButton::clicked, this, &PickListDialog::search);
        connect(m_edit, &QLineEdit::returnPressed, this, &PickListDialog::search);
        if (m_profile.searchAsYouType)
            connect(m_edit, &QLineEdit::textChanged, this, &PickListDialog::search);
    } else {
        h->addStretch(1);
    }
    QPushButton *ok = MakeButton(box, m_profile.confirmButton, m_profile.confirmCaption);
    QPushButton *cancel = MakeButton(box, m_profile.cancelButton, m_profile.cancelCaption);
    h->addWidget(ok);
    h->addWidget(cancel);
    connect(ok, &QPushButton::clicked, this, &PickListDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    v->addWidget(box);

    m_grid = new DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setColumns(m_profile.columns);
    // Two filters are needed because key presses arrive at the grid itself, while mouse events
    // arrive at its viewport.
    m_grid->installEventFilter(this);
    m_grid->viewport()->installEventFilter(this);
    v->addWidget(m_grid, 1);
    if (m_profile.wheelStepsRows)
        StepGridRowsByWheel(m_grid);

    if (m_profile.sizeable)
        resize(m_profile.size);
    else
        setFixedSize(m_profile.size);
    loadGrid();
    WindowRegistry::setInstance(m_profile.className, this);
}

PickListDialog::~PickListDialog()
{
    // Another dialog of the same member may have registered itself since; its entry must not be
    // wiped by this one.
    if (WindowRegistry::instance(m_profile.className) == this)
        WindowRegistry::setInstance(m_profile.className, nullptr);
}

// Brings the grid in line with the query; a closed query gives an empty grid. Selecting the first
// row lets Enter or the confirm button take it straight away.
void PickListDialog::loadGrid()
{
    const Query &q = m_query;
    if (q.isOpen())
        m_grid->gridModel()->load(QueryRows(q));
    else
        m_grid->gridModel()->clear();
    if (m_grid->gridModel()->rowCount() > 0)
        m_grid->selectRow(0);
}

void PickListDialog::search()
{
    guarded(this, [&] {
        m_grid->gridModel()->clear();
        // Members without a search field run their search with an empty text.
        PickLists::runSearch(m_profile, m_query, m_edit ? m_edit->text() : QString());
    });
    // Stands outside the guarded block so that it also runs after a failed search, and the grid
    // shows what the query then holds.
    loadGrid();
}

void PickListDialog::confirm() { done(QDialog::Accepted); }

PickedRow PickListDialog::currentRow() const
{
    const int r = m_grid->currentRow();
    const GridModel *m = m_grid->gridModel();
    if (r < 0 || r >= m->rowCount())
        return PickedRow();
    // Collects the query's full field list and not just the shown columns, so callers can read
    // hidden fields of the row as well.
    QStringList fields;
    QVariantList values;
    for (const QString &f : m_query.fields()) {
        fields << f;
        values << m->value(r, f);
    }
    return Rows(fields, {values}).first();
}

void PickListDialog::activateFromGrid()
{
    // Applies to Enter and double-click. The confirm button calls confirm directly and can close
    // an empty list, which pick then treats as nothing chosen.
    if (m_profile.rowsRequired && m_grid->gridModel()->rowCount() == 0)
        return;
    confirm();
}

bool PickListDialog::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_grid && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            activateFromGrid();
            // Returning true ends the event here, so Enter does not go on to the dialog's own key
            // handling and press a button there.
            return true;
        }
    }
    if (o == m_grid->viewport() && e->type() == QEvent::MouseButtonDblClick) {
        activateFromGrid();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void PickListDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Search, size, position and focus are set on the first show only; a later show leaves the
    // window as the person arranged it.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    if (m_profile.searchOnShow)
        search();
    // The window is never narrower than its fields and buttons need, whatever a member added.
    const QSize need = size().expandedTo(layout()->totalMinimumSize());
    // Width and height are compared separately: a profile size of 400 x 300 with a layout that
    // needs 460 x 200 gives 460 x 300.
    if (m_profile.sizeable)
        resize(need);
    else
        setFixedSize(need);
    if (!m_profile.centred) {
        move(m_profile.position);
    } else if (QScreen *s = screen()) {
        const QRect r = s->availableGeometry();
        // Uses the final width and height, so the centring has to follow the resizing above.
        move(r.center() - QPoint(width() / 2, height() / 2));
    }
    if (m_profile.focusGrid || !m_edit)
        m_grid->setFocus();
    else
        m_edit->setFocus();
}

PickListDialog::Result PickListDialog::pick(QWidget *owner, const PickListProfile &profile, Query &q,
                                            const QString &notFound)
{
    Result result;
    if (!q.isOpen())
        q.open();
    if (q.isEmpty()) {
        q.close();
        Msg::information(owner, notFound);
        result.status = NotFound;
        return result;
    }
    // Declared before the dialog, so on leaving the function the dialog is destroyed first and the
    // query closed after it, also when an exception is thrown.
    const auto closeAfterwards = qScopeGuard([&q] { q.close(); });
    PickListDialog dialog(profile, q, owner);
    if (Modal::exec(&dialog) == QDialog::Accepted) {
        result.row = dialog.currentRow();
        // Accepted without a current row leaves the status at its default, Cancelled.
        if (!result.row.isEmpty())
            result.status = Chosen;
    }
    return result;
}

PickListDialog::Result PickListDialog::pickTyped(QWidget *owner, const PickListProfile &profile, Query &q,
                                                 const QString &field, const QString &code, const QString &notFound)
{
    if (!q.isOpen())
        q.open();
    const int at = q.fieldIndex(field);
    const QString typed = code.trimmed();
    int match = -1;
    // An unknown field (at is -1) or a blank code skips the loop and leads to the dialog. With
    // rows "A1" and "A10", typing " a1" matches row 0 alone and is chosen at once; with "A1"
    // twice, the second hit resets match to -1.
    for (int r = 0; at >= 0 && !typed.isEmpty() && r < q.rowCount(); ++r) {
        if (q.value(r, at).toString().trimmed().compare(typed, Qt::CaseInsensitive) != 0)
            continue;
        if (match >= 0) {   // two rows with that code (e.g. two sizes): the person chooses
            match = -1;
            break;
        }
        match = r;
    }
    // The query is already open here, so pick does not open it again; an empty result also goes
    // this way and gets its message there.
    if (match < 0)
        return pick(owner, profile, q, notFound);
    Result result;
    result.status = Chosen;
    // The row is built while the query is still open; the close comes after.
    result.row = Rows(q.fields(), {q.rows().at(match)}).first();
    q.close();
    return result;
}

PickListDialog::Result PickListDialog::pickBy(QWidget *owner, const PickListProfile &profile, const QString &text,
                                              const QString &notFound)
{
    Query q = PickLists::query(profile);
    // Called without a check, so the profile must have a search of its own. An exception from it
    // passes on to the caller before a dialog appears.
    profile.search(q, text);
    return pick(owner, profile, q, notFound);
}
