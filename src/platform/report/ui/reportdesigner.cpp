/*
 * Edits a report template through two views of one state: the canvas and the property panel change
 * the template object, the text tab holds its JSON. Typing starts a timer, after which readText()
 * parses the text into the template; a design change goes the other way, as designEdited() writes
 * the template out and replaces the text. Both paths record the state as JSON in m_history at
 * m_pos, and undo() and redo() move along that list through loadState(). m_settingText marks text
 * the program sets itself, so that it does not count as typing. Saving takes the editor's text,
 * while the preview first parses that text and lays out its pages with the handed data.
 */
#include "platform/report/ui/reportdesigner.h"
#include "platform/ui/esccancels.h"
#include "platform/report/reportexpr.h"
#include "platform/report/reportfit.h"
#include "platform/report/reportwriter.h"
#include "platform/report/ui/reportcanvas.h"
#include "platform/report/ui/reportpreview.h"
#include "platform/report/ui/reportproperties.h"
#include "platform/ui/msg.h"
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// The text of the template with its line numbers in a margin and the faulty line marked.
class NumberedEditor : public QPlainTextEdit {
public:
    // The margin is a child widget of the editor, so the editor's destruction frees it. Its top
    // margin is 0, which gives the number strip and the viewport the same y coordinates.
    explicit NumberedEditor(QWidget *parent) : QPlainTextEdit(parent), m_numbers(new Numbers(this))
    {
        // The strip widens when the line count gains a digit, so the room left of the text has to
        // follow.
        connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { setViewportMargins(numberWidth(), 0, 0, 0); });
        // A nonzero dy means the text was scrolled, and the numbers move by the same pixels; with
        // dy 0 the rows of the changed rectangle are repainted.
        connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect &r, int dy) {
            if (dy)
                m_numbers->scroll(0, dy);
            else
                m_numbers->update(0, r.y(), m_numbers->width(), r.height());
        });
        // blockCountChanged has not fired for the empty document, so the first margin is set by
        // hand.
        setViewportMargins(numberWidth(), 0, 0, 0);
    }
    // Width in pixels of the number strip: 10 for the gaps plus the digits of the last line
    // number, at least three. Up to 999 lines the width stays the same; for 1234 lines the loop
    // goes 1234, 123, 12, 1 and counts 4 digits.
    int numberWidth() const
    {
        int digits = 1;
        for (int n = std::max(1, blockCount()); n >= 10; n /= 10)
            ++digits;
        return 10 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * std::max(3, digits);
    }
    // Marks a line (1-based; 0 clears) and puts the cursor on it.
    void markLine(int line)
    {
        QList<QTextEdit::ExtraSelection> marks;
        if (line > 0) {
            // Blocks count from 0 and lines from 1. A line past the end gives an invalid block,
            // and then the old mark is cleared without a new one.
            const QTextBlock block = document()->findBlockByNumber(line - 1);
            if (block.isValid()) {
                QTextEdit::ExtraSelection s;
                s.format.setBackground(QColor(0xff, 0xd0, 0xd0));
                // The cursor holds no selected text; this property is what stretches the
                // background over the whole line.
                s.format.setProperty(QTextFormat::FullWidthSelection, true);
                s.cursor = QTextCursor(block);
                marks << s;
                setTextCursor(s.cursor);
                centerCursor();
            }
        }
        // The call replaces the previous marks, so an empty list removes them.
        setExtraSelections(marks);
    }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        QPlainTextEdit::resizeEvent(e);
        const QRect cr = contentsRect();
        // The strip lies inside the frame, in the room that setViewportMargins() keeps free. A
        // resize of the editor does not move it by itself, hence this step.
        m_numbers->setGeometry(QRect(cr.left(), cr.top(), numberWidth(), cr.height()));
    }

private:
    // Paints the line numbers. It keeps no copy of the text or the scroll position but asks the
    // editor for its blocks on each paint.
    class Numbers : public QWidget {
    public:
        explicit Numbers(NumberedEditor *e) : QWidget(e), m_editor(e) {}

    protected:
        void paintEvent(QPaintEvent *ev) override
        {
            QPainter p(this);
            p.fillRect(ev->rect(), QColor(0xee, 0xee, 0xee));
            p.setPen(QColor(0x70, 0x70, 0x70));
            QTextBlock block = m_editor->firstVisibleBlock();
            // contentOffset() turns the document position into the scrolled one, so top may be
            // negative when the first visible block is partly scrolled off.
            double top = m_editor->blockBoundingGeometry(block).translated(m_editor->contentOffset()).top();
            // Walks down from the first visible block and ends below the area to repaint, so a
            // long template costs no more than a screenful of blocks.
            while (block.isValid() && top <= ev->rect().bottom()) {
                const double h = m_editor->blockBoundingRect(block).height();
                // A hidden block gets no number but still counts, as the number comes from
                // blockNumber() and not from a counter here.
                if (block.isVisible())
                    p.drawText(QRectF(0, top, width() - 4, h), Qt::AlignRight | Qt::AlignTop,
                               QString::number(block.blockNumber() + 1));
                block = block.next();
                top += h;
            }
        }

    private:
        NumberedEditor *m_editor;
    };
    Numbers *m_numbers;
};

// Factors by index of the zoom box, so the order must match the entries added to m_zoom. The 0
// stands in the place of fit to width, which applyZoom() works out from the window instead.
const double kZooms[] = {0, 0.5, 0.75, 1.0, 1.5, 2.0};
}

// m_tpl is created before the widgets because the canvas and the panel are handed its address. For
// that reason readText() and loadState() assign into the object and do not replace it; a new
// object would leave both with a dangling pointer. The timer and the editor must exist before
// setTemplateText() near the end, which uses both.
ReportDesigner::ReportDesigner(const QString &path, ReportData data, const QString &dataError, QWidget *parent)
    : QDialog(parent), m_path(path), m_data(std::move(data)), m_dataError(dataError),
      m_tpl(std::make_unique<ReportTemplate>())
{
    setObjectName(QStringLiteral("ReportDesigner"));
    setWindowTitle(QStringLiteral("报表设计 - %1").arg(QDir::toNativeSeparators(path)));
    LetEscCancel(this);   // closing asks first whether to save a changed template
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    auto *top = new QVBoxLayout(this);

    // Made without a parent; the scroll area takes ownership in setWidget() below.
    m_canvas = new ReportCanvas(m_tpl.get());
    m_canvas->setImageDir(QFileInfo(path).absolutePath());

    // Tool rows.
    auto button = [this](QLayout *row, const char *name, const QString &text, const QString &tip = QString()) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // In a dialog a push button is an auto-default by default, and Enter in a field could then
        // press one of these.
        b->setAutoDefault(false);
        // A click does not take the focus, so after using a tool the arrow keys still go to the
        // canvas and its selection.
        b->setFocusPolicy(Qt::TabFocus);
        if (!tip.isEmpty())
            b->setToolTip(tip);
        row->addWidget(b);
        return b;
    };
    auto *row1 = new QHBoxLayout;
    auto *row2 = new QHBoxLayout;
    top->addLayout(row1);
    top->addLayout(row2);
    m_undo = button(row1, "btnUndo", QStringLiteral("撤销"), QStringLiteral("Ctrl+Z"));
    m_redo = button(row1, "btnRedo", QStringLiteral("重做"), QStringLiteral("Ctrl+Y"));
    row1->addSpacing(12);
    QPushButton *addText = button(row1, "btnAddText", QStringLiteral("文字"), QStringLiteral("在选中的报表带中加一个文字对象"));
    QPushButton *addLine = button(row1, "btnAddLine", QStringLiteral("线"));
    QPushButton *addRect = button(row1, "btnAddRect", QStringLiteral("框"));
    QPushButton *addImage = button(row1, "btnAddImage", QStringLiteral("图片"));
    QPushButton *del = button(row1, "btnDelete", QStringLiteral("删除"), QStringLiteral("Delete"));
    QPushButton *copy = button(row1, "btnCopy", QStringLiteral("复制"), QStringLiteral("Ctrl+C"));
    QPushButton *paste = button(row1, "btnPaste", QStringLiteral("粘贴"), QStringLiteral("Ctrl+V"));
    row1->addSpacing(12);
    QPushButton *alignLeft = button(row1, "btnAlignLeft", QStringLiteral("左对齐"), QStringLiteral("以第一个选中的对象为准"));
    QPushButton *alignRight = button(row1, "btnAlignRight", QStringLiteral("右对齐"));
    QPushButton *alignTop = button(row1, "btnAlignTop", QStringLiteral("顶对齐"));
    QPushButton *alignBottom = button(row1, "btnAlignBottom", QStringLiteral("底对齐"));
    QPushButton *sameWidth = button(row1, "btnSameWidth", QStringLiteral("同宽"));
    QPushButton *sameHeight = button(row1, "btnSameHeight", QStringLiteral("同高"));
    row1->addStretch();

    m_addBand = new QComboBox(this);
    m_addBand->setObjectName(QStringLiteral("cbAddBand"));
    row2->addWidget(m_addBand);
    QPushButton *removeBand = button(row2, "btnRemoveBand", QStringLiteral("删除报表带"));
    row2->addSpacing(12);
    row2->addWidget(new QLabel(QStringLiteral("缩放"), this));
    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QStringLiteral("cbZoom"));
    m_zoom->addItems({QStringLiteral("适合宽度"), QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"),
                      QStringLiteral("150%"), QStringLiteral("200%")});
    row2->addWidget(m_zoom);
    QPushButton *zoomIn = button(row2, "btnZoomIn", QStringLiteral("放大"));
    QPushButton *zoomOut = button(row2, "btnZoomOut", QStringLiteral("缩小"));
    row2->addSpacing(12);
    auto *snap = new QCheckBox(QStringLiteral("对齐网格"), this);
    snap->setObjectName(QStringLiteral("chkSnap"));
    snap->setChecked(true);
    row2->addWidget(snap);
    auto *grid = new QDoubleSpinBox(this);
    grid->setObjectName(QStringLiteral("edGrid"));
    grid->setRange(0.1, 20);
    grid->setDecimals(1);
    grid->setValue(1);
    grid->setSuffix(QStringLiteral(" mm"));
    row2->addWidget(grid);
    row2->addStretch();
    // Gathers what updateActions() disables while the design tab is not in use. Spacers have no
    // widget and are passed over; undo and redo are left out because they also serve the text tab.
    for (QLayout *row : {static_cast<QLayout *>(row1), static_cast<QLayout *>(row2)})
        for (int i = 0; i < row->count(); ++i)
            if (QWidget *w = row->itemAt(i)->widget(); w && w != m_undo && w != m_redo)
                m_designTools.append(w);

    // Design and text tabs.
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    top->addWidget(m_tabs, 1);
    m_designTab = new QWidget;
    m_designTab->setObjectName(QStringLiteral("tabDesign"));
    auto *dl = new QHBoxLayout(m_designTab);
    dl->setContentsMargins(0, 0, 0, 0);
    auto *split = new QSplitter(m_designTab);
    dl->addWidget(split);
    m_scroll = new QScrollArea(split);
    m_scroll->setObjectName(QStringLiteral("canvasScroll"));
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setWidget(m_canvas);
    m_panel = new ReportPropertyPanel(m_tpl.get(), m_canvas, split);
    auto *panelScroll = new QScrollArea(split);
    panelScroll->setWidgetResizable(true);
    panelScroll->setWidget(m_panel);
    panelScroll->setMinimumWidth(390);
    panelScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    split->setStretchFactor(0, 4);
    split->setStretchFactor(1, 0);
    split->setSizes({880, 390});
    m_tabs->addTab(m_designTab, QStringLiteral("设计"));

    auto *textTab = new QWidget;
    textTab->setObjectName(QStringLiteral("tabText"));
    auto *tl = new QVBoxLayout(textTab);
    tl->setContentsMargins(0, 0, 0, 0);
    auto *editor = new NumberedEditor(textTab);
    m_edit = editor;
    m_edit->setObjectName(QStringLiteral("edTemplate"));
    m_edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    tl->addWidget(m_edit, 1);
    m_fault = new QLabel(textTab);
    m_fault->setObjectName(QStringLiteral("lblFault"));
    m_fault->setWordWrap(true);
    m_fault->setStyleSheet(QStringLiteral("color: red"));
    m_fault->setTextInteractionFlags(Qt::TextSelectableByMouse);
    tl->addWidget(m_fault);
    m_tabs->addTab(textTab, QStringLiteral("文本"));

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    top->addWidget(m_status);
    auto *buttons = new QHBoxLayout;
    top->addLayout(buttons);
    buttons->addStretch();
    QPushButton *bPreview = button(buttons, "btnPreview", QStringLiteral("预览"));
    QPushButton *bSave = button(buttons, "btnSave", QStringLiteral("保存"));
    QPushButton *bRestore = button(buttons, "btnRestore", QStringLiteral("恢复默认模板"));
    QPushButton *bClose = button(buttons, "btnClose", QStringLiteral("关闭"));

    // Fields to insert: those of the handed datasets, else those the template names.
    QStringList fields;
    QStringList names = m_data.keys();
    // Sorted so that the order offered does not depend on how keys() returns the names.
    std::sort(names.begin(), names.end());
    for (const QString &ds : names)
        for (const QString &f : m_data.value(ds).fields)
            fields << ds + QLatin1Char('.') + f;
    // These five entries are added whatever data was handed. The test on fields.size() further
    // down counts on that number, so adding or removing one here means changing it there.
    fields << QStringLiteral("PAGE") << QStringLiteral("PAGES") << QStringLiteral("SUM(qdddb_s.ddje)")
           << QStringLiteral("COUNT(qdddb_s)") << QStringLiteral("CAPITALS(qkhdb_s.ddje)");

    // Shortcuts of the design tab (a text field keeps its own).
    auto shortcut = [this](const QList<QKeySequence> &keys, const std::function<void()> &f) {
        auto *a = new QAction(m_designTab);
        a->setShortcuts(keys);
        // The action fires only while the focus is inside the design tab, so the template editor
        // on the other tab handles these keys itself.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, f);
        m_designTab->addAction(a);
    };
    shortcut({QKeySequence::Undo}, [this] { undo(); });
    shortcut({QKeySequence::Redo, QKeySequence(Qt::CTRL | Qt::Key_Y)}, [this] { redo(); });
    shortcut({QKeySequence::Copy}, [this] { m_canvas->copySelection(); updateActions(); });
    shortcut({QKeySequence::Paste}, [this] { m_canvas->paste(); });

    connect(m_canvas, &ReportCanvas::edited, this, &ReportDesigner::designEdited);
    connect(m_canvas, &ReportCanvas::selectionChanged, this, &ReportDesigner::updateActions);
    connect(m_canvas, &ReportCanvas::undoKey, this, &ReportDesigner::undo);
    connect(m_canvas, &ReportCanvas::redoKey, this, &ReportDesigner::redo);
    connect(m_panel, &ReportPropertyPanel::edited, this, &ReportDesigner::designEdited);
    connect(m_panel, &ReportPropertyPanel::notice, this, [this](const QString &text) {
        m_status->setStyleSheet(QStringLiteral("color: red"));
        m_status->setText(text);
    });
    connect(m_undo, &QPushButton::clicked, this, &ReportDesigner::undo);
    connect(m_redo, &QPushButton::clicked, this, &ReportDesigner::redo);
    connect(addText, &QPushButton::clicked, this, [this] { m_canvas->addItem(ReportItem::Type::Text); });
    connect(addLine, &QPushButton::clicked, this, [this] { m_canvas->addItem(ReportItem::Type::Line); });
    connect(addRect, &QPushButton::clicked, this, [this] { m_canvas->addItem(ReportItem::Type::Rect); });
    connect(addImage, &QPushButton::clicked, this, [this] { m_canvas->addItem(ReportItem::Type::Image); });
    connect(del, &QPushButton::clicked, this, [this] { m_canvas->deleteSelection(); });
    connect(copy, &QPushButton::clicked, this, [this] {
        m_canvas->copySelection();
        updateActions();
    });
    connect(paste, &QPushButton::clicked, this, [this] { m_canvas->paste(); });
    using Op = ReportCanvas::AlignOp;
    for (auto [b, op] : {std::pair{alignLeft, Op::Left}, std::pair{alignRight, Op::Right}, std::pair{alignTop, Op::Top},
                         std::pair{alignBottom, Op::Bottom}, std::pair{sameWidth, Op::SameWidth},
                         std::pair{sameHeight, Op::SameHeight}})
        connect(b, &QPushButton::clicked, this, [this, op] { m_canvas->alignSelection(op); });
    // activated comes from the user's choice alone, so the refill in updateActions() does not run
    // this. The first entry is a prompt with the value -1, and the box goes back to it before
    // anything else happens. The band is reset to a fresh ReportBand, so nothing from an earlier
    // use is carried over.
    connect(m_addBand, &QComboBox::activated, this, [this](int i) {
        const int kind = m_addBand->itemData(i).toInt();
        m_addBand->setCurrentIndex(0);
        if (i <= 0 || kind < 0 || kind >= ReportTemplate::BandCount || m_tpl->bands[kind].present)
            return;
        ReportBand &band = m_tpl->bands[kind];
        band = ReportBand();
        band.present = true;
        band.height = kind == ReportTemplate::Detail ? 6 : 10;
        // A detail band needs a dataset to run through. When the template names none, a default
        // one is set, and the link field is added only if there is a master dataset to link to.
        if (kind == ReportTemplate::Detail && m_tpl->detailDataset.isEmpty()) {
            m_tpl->detailDataset = QStringLiteral("qdddb_s");
            if (!m_tpl->masterDataset.isEmpty())
                m_tpl->linkField = QStringLiteral("zdjh");
        }
        m_canvas->selectBand(kind);
        designEdited();
    });
    connect(removeBand, &QPushButton::clicked, this, [this] {
        const int b = m_canvas->currentBand();
        if (b < 0) {
            Msg::information(this, QStringLiteral("请先点一下要删除的报表带。"), QStringLiteral("提示"));
            return;
        }
        // An empty band goes without a question; one with items is confirmed first, with their
        // number in the text.
        const int n = int(m_tpl->bands[b].items.size());
        if (n > 0 && !Msg::question(this, QStringLiteral("要删除报表带“%1”和其中的 %2 个对象吗？").arg(ReportCanvas::bandCaption(b)).arg(n)))
            return;
        // A default ReportBand takes the place of the removed one, as the bands sit at fixed
        // indexes. The selection is dropped before designEdited(), since it pointed into this
        // band.
        m_tpl->bands[b] = ReportBand();
        m_canvas->selectBand(-1);
        designEdited();
    });
    connect(m_zoom, &QComboBox::activated, this, &ReportDesigner::applyZoom);
    connect(zoomIn, &QPushButton::clicked, this, [this] { m_canvas->setZoom(m_canvas->zoom() * 1.25); });
    connect(zoomOut, &QPushButton::clicked, this, [this] { m_canvas->setZoom(m_canvas->zoom() / 1.25); });
    connect(snap, &QCheckBox::toggled, this, [this](bool on) { m_canvas->setSnap(on); });
    connect(grid, &QDoubleSpinBox::valueChanged, this, [this](double v) { m_canvas->setGrid(v); });
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int i) {
        // Typed text may still be waiting for the timer. It is read now, so that the design tab
        // shows the current text and a design change does not overwrite it; if it has a fault, the
        // text tab comes back.
        if (m_tabs->widget(i) == m_designTab && m_timer->isActive() && !readText(true))
            m_tabs->setCurrentIndex(1);
        updateActions();
    });

    m_timer = new QTimer(this);
    // Each change of the text starts the 500 ms again, so parsing waits for a pause in typing
    // instead of running on each key.
    m_timer->setSingleShot(true);
    m_timer->setInterval(500);
    connect(m_timer, &QTimer::timeout, this, [this] { readText(true); });
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] {
        // Text set by setEditorText() comes from a template that is already known; treating it as
        // typed would mark the file modified and start another read.
        if (m_settingText)
            return;
        m_modified = true;
        m_timer->start();
    });
    connect(bPreview, &QPushButton::clicked, this, &ReportDesigner::preview);
    connect(bSave, &QPushButton::clicked, this, [this] { save(); });
    connect(bRestore, &QPushButton::clicked, this, [this] { restoreDefault(); });
    connect(bClose, &QPushButton::clicked, this, &QDialog::reject);

    QString text;
    QString note;
    QFile f(path);
    if (QFileInfo(path).isFile() && f.open(QIODevice::ReadOnly)) {
        text = QString::fromUtf8(f.readAll());
    } else {
        // Without a file the window opens on a starter template named after the file. Nothing is
        // written until the user saves.
        text = newTemplateText(QFileInfo(path).completeBaseName());
        note = QStringLiteral("报表模板不存在，保存后新建：%1").arg(QDir::toNativeSeparators(path));
    }
    setTemplateText(text);
    // Has to come after setTemplateText(), as fieldRefs() asks the parsed template.
    if (fields.size() <= 5)   // no data handed: the fields the template names
        fields = m_tpl->fieldRefs() + fields;
    m_panel->setFieldNames(fields);
    // Reads the text a second time, which adds no history step because the state is the same, and
    // then lays out the pages for the status line.
    refresh();
    // refresh() overwrites the status, so the note is put in front afterwards.
    if (!note.isEmpty())
        m_status->setText(note + QLatin1Char('\n') + m_status->text());
    resize(1280, 800);
}

QString ReportDesigner::templateText() const { return m_edit->toPlainText(); }

// Replaces the text without counting as typing. setPlainText() moves the view to the top and
// clears the editor's own undo list; the scroll position is put back here, while steps across such
// a change are kept in m_history.
void ReportDesigner::setEditorText(const QString &text)
{
    m_settingText = true;
    const int v = m_edit->verticalScrollBar()->value();
    m_edit->setPlainText(text);
    m_edit->verticalScrollBar()->setValue(v);
    m_settingText = false;
}

// Starts over with a given text: the history is emptied and readText() records the new state as
// its first entry, so undo cannot go back to the text before. The timer is stopped first, or a
// waiting read of the old typing would still fire.
void ReportDesigner::setTemplateText(const QString &text)
{
    m_timer->stop();
    setEditorText(text);
    m_history.clear();
    m_pos = 0;
    if (!readText(true))
        m_tabs->setCurrentIndex(1);   // a broken template opens on its text
    m_modified = false;
    updateActions();
}

QString ReportDesigner::statusText() const { return m_status->text(); }

// m_edit is created as a NumberedEditor in the constructor, which is what the cast relies on. A
// line of 0 shows the message without a mark.
void ReportDesigner::showFault(const QString &text, int line)
{
    m_faultLine = line;
    m_fault->setText(text);
    static_cast<NumberedEditor *>(m_edit)->markLine(line);
}

// Parses the editor's text into the template and returns whether that worked. The result is
// assigned only after parsing succeeded, so on a fault the template keeps its last readable state.
// With record the state becomes an undo step unless it equals the current one; the comparison uses
// the writer's JSON, so typing that leaves the template the same adds no step.
bool ReportDesigner::readText(bool record)
{
    m_timer->stop();
    int line = 0;
    try {
        ReportTemplate t = ReportWriter::parseWithLine(templateText().toUtf8(), QDir::toNativeSeparators(m_path), &line);
        *m_tpl = std::move(t);
    } catch (const PlatformError &e) {
        showFault(e.text(), line);
        // While the text has a fault, the template object is older than the text. A change on the
        // design tab would write that older state over what was typed, so the tab is closed off
        // until the text reads again.
        m_tabs->setTabEnabled(0, false);
        m_status->setStyleSheet(QStringLiteral("color: red"));
        m_status->setText(e.text());
        return false;
    }
    m_faultLine = 0;
    m_fault->clear();
    static_cast<NumberedEditor *>(m_edit)->markLine(0);
    m_tabs->setTabEnabled(0, true);
    // The canvas may have items selected that the new text no longer contains.
    m_canvas->modelChanged();
    if (record) {
        const QByteArray now = ReportWriter::toJson(*m_tpl);
        if (m_history.isEmpty() || m_history.value(m_pos) != now) {
            // Cuts off the undone states before the new one is added. With three states and m_pos
            // back at 0, the list shrinks to one, the new state becomes the second and m_pos is 1;
            // the two undone states are gone.
            m_history.resize(m_history.isEmpty() ? 0 : m_pos + 1);
            m_history.append(now);
            m_pos = int(m_history.size()) - 1;
        }
    }
    updateActions();
    return true;
}

// Takes over a change made on the canvas, in the panel or to the bands. The state is compared with
// the current history entry, so a report without a real change leaves history, text and the
// modified mark alone. Otherwise the whole text is replaced by the writer's JSON, and hand-made
// spacing in it is lost.
void ReportDesigner::designEdited()
{
    const QByteArray now = ReportWriter::toJson(*m_tpl);
    if (m_history.value(m_pos) != now) {
        m_history.resize(m_history.isEmpty() ? 0 : m_pos + 1);
        m_history.append(now);
        m_pos = int(m_history.size()) - 1;
        setEditorText(QString::fromUtf8(now));
        m_modified = true;
        m_status->setStyleSheet(QString());
        m_status->setText(QStringLiteral("已修改，未保存"));
    }
    m_canvas->modelChanged();
    updateActions();
}

// Puts a history state into both views. It adds no step and leaves m_pos to the caller, so the
// later states remain for redo(). Even a return to the state last saved counts as modified, and
// closing then asks.
void ReportDesigner::loadState(const QByteArray &json)
{
    try {
        *m_tpl = ReportTemplate::parse(json, QDir::toNativeSeparators(m_path));
    } catch (const PlatformError &e) {   // a state the designer wrote itself always reads
        Msg::warning(this, e.text());
        return;
    }
    setEditorText(QString::fromUtf8(json));
    m_modified = true;
    m_canvas->modelChanged();
    updateActions();
}

// Goes one state back. With states A and B and a typed C still waiting for the timer, readText()
// first adds C at position 2, and the step back shows B; without that read it would show A and C
// would be lost.
void ReportDesigner::undo()
{
    if (m_timer->isActive())
        readText(true);   // what was typed last is a step of its own
    if (!canUndo())
        return;
    --m_pos;
    loadState(m_history.at(m_pos));
}

void ReportDesigner::redo()
{
    if (!canRedo())
        return;
    ++m_pos;
    loadState(m_history.at(m_pos));
}

void ReportDesigner::updateActions()
{
    // The tools work on the canvas, so they are enabled only while its tab is open and the text
    // could be read.
    const bool designing = m_tabs->currentWidget() == m_designTab && m_tabs->isTabEnabled(0);
    for (QWidget *w : std::as_const(m_designTools))
        w->setEnabled(designing);
    m_undo->setEnabled(canUndo());
    m_redo->setEnabled(canRedo());
    const int current = m_addBand->currentIndex();
    // The box offers the bands the template does not have yet, so it is filled again after each
    // change. The band number is stored as item data because the position in the list shifts with
    // the bands present.
    m_addBand->clear();
    m_addBand->addItem(QStringLiteral("添加报表带…"), -1);
    for (int b = 0; b < ReportTemplate::BandCount; ++b)
        if (!m_tpl->bands[b].present)
            m_addBand->addItem(ReportCanvas::bandCaption(b), b);
    m_addBand->setCurrentIndex(current > 0 && current < m_addBand->count() ? current : 0);
}

void ReportDesigner::applyZoom(int index)
{
    if (index == 0)
        m_canvas->setZoom(m_canvas->zoomForWidth(m_scroll->viewport()->width()));
    else
        m_canvas->setZoom(kZooms[std::clamp(index, 1, 5)]);
}

void ReportDesigner::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!m_fitted) {
        m_fitted = true;
        // Waits for the event loop, because the viewport gets its final width only after the
        // dialog is laid out. Runs for the first show alone, so a zoom chosen later is not undone.
        QTimer::singleShot(0, this, [this] {
            if (m_zoom->currentIndex() == 0)
                applyZoom(0);
        });
    }
}

// Reads the text and lays out the report with the handed data into m_prepared, for the preview and
// the page count. Returns false with the reason in the status line if either step fails.
bool ReportDesigner::refresh()
{
    if (!readText(true))
        return false;
    try {
        // A copy gets the path, so the template being edited, and the JSON compared for the
        // history, stay as they are.
        ReportTemplate named = *m_tpl;
        named.path = m_path;
        m_prepared = ReportEngine::prepare(named, m_data, QFileInfo(m_path).absolutePath());
        m_status->setStyleSheet(QString());
        m_status->setText(m_dataError.isEmpty()
                              ? QStringLiteral("共 %1 页").arg(m_prepared.pages.size())
                              : QStringLiteral("共 %1 页（%2）").arg(m_prepared.pages.size()).arg(m_dataError));
        return true;
    } catch (const PlatformError &e) {
        // The pages of an earlier successful run must not stand for a template that no longer
        // prints.
        m_prepared = PreparedReport();
        m_status->setStyleSheet(QStringLiteral("color: red"));
        m_status->setText(e.text());
        return false;
    }
}

// Works from both tabs, since refresh() takes the editor's text, including typing the timer has
// not read yet.
void ReportDesigner::preview()
{
    if (!refresh()) {
        Msg::warning(this, QStringLiteral("模板不能预览。\n%1").arg(statusText()));
        return;
    }
    ReportPreview view(m_prepared, this);
    Modal::exec(&view);
}

namespace {
// Whether writing `bytes` over the template keeps a previous version beside it: only a file
// that is there and differs is kept.
bool keepsPrevious(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return QFileInfo(path).isFile() && f.open(QIODevice::ReadOnly) && f.readAll() != bytes;
}
}

// Writes the editor's text as it stands, so the user's own spacing is kept. The checks run in
// order: the text must parse and its fields must exist, which cannot be overridden; content that
// does not fit may be saved after a question; then the folder and file must be writable. On false
// the modified mark stays, which confirmClose() relies on.
bool ReportDesigner::save()
{
    const QString shown = QDir::toNativeSeparators(m_path);
    const QByteArray bytes = templateText().toUtf8();
    int line = 0;
    ReportTemplate t;
    try {
        t = ReportWriter::parseWithLine(bytes, shown, &line);
        // A field the handed dataset does not have would stop every printout.
        for (const QString &ref : t.fieldRefs()) {
            // For qdddb_s.spmc the dot is at 7, giving the dataset qdddb_s and the field spmc.
            // Datasets that were not handed are passed over, as their fields are not known here.
            const int dot = ref.indexOf(QLatin1Char('.'));
            const QString ds = ref.left(dot);
            if (dot > 0 && m_data.contains(ds) && m_data.value(ds).fieldIndex(ref.mid(dot + 1)) < 0)
                throw ReportError(QStringLiteral("报表模板有错误：%1\n数据集 %2 没有字段 %3").arg(shown, ds, ref.mid(dot + 1)));
        }
    } catch (const PlatformError &e) {
        if (line > 0) {
            showFault(e.text(), line);
            m_tabs->setCurrentIndex(1);
        }
        Msg::warning(this, QStringLiteral("模板有错误，没有保存。\n%1").arg(e.text()));
        return false;
    }
    // What stands off the paper or outside its band would be missing from the printout.
    if (QStringList faults = ReportFit::faults(t); !faults.isEmpty()) {
        // Keeps the question short: of 12 faults the first 10 are listed, followed by a line for
        // the other 2.
        const qsizetype more = faults.size() - 10;
        if (more > 0)
            faults = faults.mid(0, 10) << QStringLiteral("……另有 %1 项").arg(more);
        if (!Msg::question(this, QStringLiteral("下列内容放不进纸张，打印出来会缺少：\n%1\n仍要保存吗？")
                                     .arg(faults.join(QLatin1Char('\n')))))
            return false;
    }
    const QFileInfo dir(QFileInfo(m_path).absolutePath());
    const QFileInfo file(m_path);
    // A file that does not exist yet needs just the writable folder.
    if (!dir.isDir() || !dir.isWritable() || (file.exists() && !file.isWritable())) {
        Msg::warning(this, QStringLiteral("报表文件夹不能写入，模板没有保存：%1").arg(shown));
        return false;
    }
    QString error;
    // Has to be asked before the write; afterwards the file equals the bytes and the answer would
    // be no.
    const bool kept = keepsPrevious(m_path, bytes);
    if (!ReportFiles::saveWithBackup(m_path, bytes, &error, QStringLiteral("模板没有保存：%1\n%2"))) {
        Msg::warning(this, error);
        return false;
    }
    m_modified = false;
    m_status->setStyleSheet(QString());
    m_status->setText(kept ? QStringLiteral("已保存，原来的模板留在 %1").arg(QDir::toNativeSeparators(ReportFiles::backupPath(m_path)))
                           : QStringLiteral("已保存"));
    Msg::information(this, QStringLiteral("模板已保存：%1").arg(shown), QStringLiteral("提示"));
    return true;
}

// Writes the shipped template over the file and loads it into the window. The question tells apart
// three cases: the present file is kept as a backup, there is no file yet, or it already equals
// the default. Returns false if there is no default, the user declines or the write fails.
bool ReportDesigner::restoreDefault()
{
    const QString shown = QDir::toNativeSeparators(m_path);
    // Found by file name alone; the folder plays no part.
    const QByteArray shipped = ReportFiles::shipped(QFileInfo(m_path).fileName());
    if (shipped.isEmpty()) {
        Msg::warning(this, QStringLiteral("这个模板没有默认版本：%1").arg(shown));
        return false;
    }
    // Only a template file that is there and differs from the shipped one is kept as the
    // previous version; the question says what becomes of what is there now.
    const bool kept = keepsPrevious(m_path, shipped);
    QString now;
    if (kept)
        now = QStringLiteral("现在的模板留在 %1。").arg(QDir::toNativeSeparators(ReportFiles::backupPath(m_path)));
    else if (!QFileInfo(m_path).isFile())
        now = QStringLiteral("报表文件夹里还没有这个模板，恢复后写入 %1。").arg(shown);
    else
        now = QStringLiteral("文件里的模板和默认模板相同。");
    if (m_modified)
        now += QStringLiteral("\n窗口里没有保存的修改会放弃。");
    if (!Msg::question(this, QStringLiteral("要恢复默认模板吗？\n%1").arg(now)))
        return false;
    const QFileInfo dir(QFileInfo(m_path).absolutePath());
    QString error;
    if (!dir.isDir() || !dir.isWritable()) {
        Msg::warning(this, QStringLiteral("报表文件夹不能写入，默认模板没有恢复：%1").arg(shown));
        return false;
    }
    if (!ReportFiles::saveWithBackup(m_path, shipped, &error, QStringLiteral("默认模板没有恢复：%1\n%2"))) {
        Msg::warning(this, error);
        return false;
    }
    // Also drops the undo history and the modified mark, so unsaved changes cannot be brought back
    // by undo, as the question warned.
    setTemplateText(QString::fromUtf8(shipped));
    refresh();
    QString done = QStringLiteral("已恢复默认模板：%1").arg(shown);
    if (kept)
        done += QStringLiteral("\n原来的模板留在 %1").arg(QDir::toNativeSeparators(ReportFiles::backupPath(m_path)));
    Msg::information(this, done, QStringLiteral("提示"));
    return true;
}

// Returns whether the window may close. Declining to save returns true and gives the changes up;
// agreeing returns what save() returns, so a failed save keeps the window open with the text.
bool ReportDesigner::confirmClose()
{
    if (!m_modified)
        return true;
    if (!Msg::question(this, QStringLiteral("模板已修改，要保存吗？")))
        return true;
    return save();
}

void ReportDesigner::reject()
{
    if (!confirmClose())
        return;
    // Set before the base call, so that a close event following from it passes closeEvent()
    // without another question.
    m_closing = true;
    QDialog::reject();
}

void ReportDesigner::closeEvent(QCloseEvent *e)
{
    if (!m_closing && !confirmClose()) {
        // Ignoring the event is what keeps the window open after a save that did not succeed.
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

// A small template that parses and prints at once. The title goes into both places marked %1, as
// one arg() call fills them together. The texts are 180 wide because A4 is 210 mm across and 15
// goes off on each side; the two header texts take 9 + 8 = 17 of the band's 18.
QString ReportDesigner::newTemplateText(const QString &title)
{
    return QStringLiteral(R"({
  "title": "%1",
  "page": {"size": "A4", "margins": {"left": 15, "top": 12, "right": 15, "bottom": 12}},
  "master": {"dataset": "qkhdb_s"},
  "detail": {"dataset": "qdddb_s", "link": "zdjh"},
  "bands": {
    "pageHeader": {"height": 18, "items": [
      {"type": "text", "x": 0, "y": 0, "w": 180, "h": 9, "text": "[qkhdb_s.gsmc]", "align": "center", "font": {"family": "黑体", "size": 16, "bold": true}},
      {"type": "text", "x": 0, "y": 9, "w": 180, "h": 8, "text": "%1", "align": "center", "font": {"family": "宋体", "size": 13}}
    ]},
    "detail": {"height": 7, "items": [
      {"type": "text", "x": 0, "y": 0, "w": 30, "h": 7, "text": "[qdddb_s.spmc]", "frame": "all"}
    ]},
    "pageFooter": {"height": 8, "items": [
      {"type": "text", "x": 0, "y": 0, "w": 180, "h": 8, "text": "第[PAGE]页 共[PAGES]页", "align": "center"}
    ]}
  }
}
)").arg(title);
}
