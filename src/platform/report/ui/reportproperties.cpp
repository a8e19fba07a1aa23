/*
 * Edits the selected items, the current band or the paper of a report template, on one of three
 * form pages. An input's signal handler writes into the template and calls changed(), which emits
 * edited() and then refresh(), and refresh() reads the template back into the inputs. The canvas
 * decides the target: its selection first, then its current band, else the page. m_loading is set
 * while refresh() fills the inputs, so that their change signals are not taken for edits by the
 * user.
 */
#include "platform/report/ui/reportproperties.h"
#include "platform/report/reportfit.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {
// The position in this list is also the position in the format box, where the empty first entry
// appears as the "none" text. The box is filled, read and set by index, so both must keep the same
// order.
const QStringList kFormats = {QString(), QStringLiteral("0"), QStringLiteral("0.00"), QStringLiteral("0.##"),
                              QStringLiteral("#,##0.00"), QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy年MM月dd日")};

// The first bracketed expression of a text: start and end (the closing bracket), or -1.
QPair<int, int> firstExpression(const QString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('['))
            continue;
        // A doubled opening bracket starts no expression, and both characters are passed over. In
        // "[[a] [b]" the scan skips positions 0 and 1 and finds the expression that opens at 5.
        if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('[')) {
            ++i;
            continue;
        }
        // An opening bracket without its end gives up at once; brackets further on are not tried.
        const int j = ReportTemplate::expressionEnd(text, i);
        return j < 0 ? QPair<int, int>{-1, -1} : QPair<int, int>{i, j};
    }
    return {-1, -1};
}

const QRegularExpression &formatCall()
{
    // Matches only when the call spans the whole expression. The first group is greedy but must be
    // followed by a comma and a quoted string: in FORMAT(x, "#,##0.00") the last comma has no
    // quote after it, so the match falls back to the one after x. Commas inside the first argument
    // therefore stay in it too.
    static const QRegularExpression re(QStringLiteral(R"(^\s*FORMAT\s*\((.*),\s*["']([^"']*)["']\s*\)\s*$)"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}
}

// Looks at the first expression only. Empty means no expression, no FORMAT call around it, or an
// empty format; callers cannot tell these apart.
QString ReportPropertyPanel::formatOf(const QString &text)
{
    const auto [from, to] = firstExpression(text);
    if (from < 0)
        return {};
    const auto m = formatCall().match(text.mid(from + 1, to - from - 1));
    return m.hasMatch() ? m.captured(2) : QString();
}

// Takes an existing FORMAT call off before putting the new one on, so calls do not nest when the
// format is changed again. "Sum [FORMAT(a, "0")]" with 0.00 becomes "Sum [FORMAT(a, "0.00")]", and
// with an empty format "Sum [a]". Text without an expression comes back unchanged.
QString ReportPropertyPanel::withFormat(const QString &text, const QString &format)
{
    const auto [from, to] = firstExpression(text);
    if (from < 0)
        return text;
    QString inner = text.mid(from + 1, to - from - 1);
    const auto m = formatCall().match(inner);
    if (m.hasMatch())
        inner = m.captured(1).trimmed();
    else
        inner = inner.trimmed();
    const QString expr = format.isEmpty() ? inner : QStringLiteral("FORMAT(%1, \"%2\")").arg(inner, format);
    // The tail starts at the closing bracket itself, so only the opening one is taken with the
    // left part.
    return text.left(from + 1) + expr + text.mid(to);
}

QDoubleSpinBox *ReportPropertyPanel::spin(const QString &name, double min, double max, int decimals)
{
    auto *s = new QDoubleSpinBox(this);
    s->setObjectName(name);
    s->setRange(min, max);
    s->setDecimals(decimals);
    // Without this, typing 12 would report 1 and then 12, and each would be applied as an edit.
    // Now the value arrives when the entry is finished.
    s->setKeyboardTracking(false);
    s->setSuffix(QStringLiteral(" mm"));
    return s;
}

ReportPropertyPanel::ReportPropertyPanel(ReportTemplate *tpl, ReportCanvas *canvas, QWidget *parent)
    : QWidget(parent), m_tpl(tpl), m_canvas(canvas)
{
    setObjectName(QStringLiteral("properties"));
    auto *top = new QVBoxLayout(this);
    top->setContentsMargins(4, 4, 4, 4);
    // refresh() selects these pages by number: 0 item, 1 band, 2 page. They must be added in that
    // order.
    m_stack = new QStackedWidget(this);
    top->addWidget(m_stack);
    top->addStretch();

    // Items.
    auto *itemPage = new QWidget;
    m_itemForm = new QFormLayout(itemPage);
    m_kind = new QLabel(itemPage);
    m_kind->setObjectName(QStringLiteral("lblKind"));
    m_itemForm->addRow(QStringLiteral("对象"), m_kind);
    // These ranges are only coarse bounds for typing; the geometry handlers below narrow the value
    // for the item and its band.
    m_x = spin(QStringLiteral("edX"), -500, 2000);
    m_y = spin(QStringLiteral("edY"), -500, 2000);
    m_w = spin(QStringLiteral("edW"), -2000, 2000);
    m_h = spin(QStringLiteral("edH"), -2000, 2000);
    m_itemForm->addRow(QStringLiteral("左"), m_x);
    m_itemForm->addRow(QStringLiteral("上"), m_y);
    m_itemForm->addRow(QStringLiteral("宽"), m_w);
    m_itemForm->addRow(QStringLiteral("高"), m_h);
    m_text = new QLineEdit(itemPage);
    m_text->setObjectName(QStringLiteral("edText"));
    m_itemForm->addRow(QStringLiteral("文字/表达式"), m_text);
    // The row members hold the widget that was handed to addRow(), because setRowVisible() finds a
    // row by that widget and not by a child inside it.
    m_textRow = m_text;
    auto *fieldRow = new QWidget(itemPage);
    auto *fl = new QHBoxLayout(fieldRow);
    fl->setContentsMargins(0, 0, 0, 0);
    m_field = new QComboBox(fieldRow);
    m_field->setObjectName(QStringLiteral("cbField"));
    m_field->setMaxVisibleItems(20);
    // Keeps a long field name from widening the whole panel; the box asks for room for about 12
    // characters instead.
    m_field->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_field->setMinimumContentsLength(12);
    auto *insert = new QPushButton(QStringLiteral("插入"), fieldRow);
    insert->setObjectName(QStringLiteral("btnInsertField"));
    insert->setAutoDefault(false);
    fl->addWidget(m_field, 1);
    fl->addWidget(insert);
    m_itemForm->addRow(QStringLiteral("字段"), fieldRow);
    m_format = new QComboBox(itemPage);
    m_format->setObjectName(QStringLiteral("cbFormat"));
    m_format->addItem(QStringLiteral("（无）"));
    for (int i = 1; i < kFormats.size(); ++i)
        m_format->addItem(kFormats[i]);
    m_itemForm->addRow(QStringLiteral("格式"), m_format);
    m_family = new QComboBox(itemPage);
    m_family->setObjectName(QStringLiteral("cbFamily"));
    m_family->setEditable(true);
    m_family->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_family->addItems({QStringLiteral("宋体"), QStringLiteral("黑体"), QStringLiteral("楷体"), QStringLiteral("仿宋"),
                        QStringLiteral("微软雅黑"), QStringLiteral("Arial")});
    m_itemForm->addRow(QStringLiteral("字体"), m_family);
    m_fontRow = m_family;
    m_size = new QDoubleSpinBox(itemPage);
    m_size->setObjectName(QStringLiteral("edFontSize"));
    m_size->setRange(1, 200);
    m_size->setDecimals(1);
    m_size->setSingleStep(0.5);
    m_size->setKeyboardTracking(false);
    m_itemForm->addRow(QStringLiteral("字号"), m_size);
    auto *style = new QWidget(itemPage);
    auto *sl = new QHBoxLayout(style);
    sl->setContentsMargins(0, 0, 0, 0);
    m_bold = new QCheckBox(QStringLiteral("粗体"), style);
    m_bold->setObjectName(QStringLiteral("chkBold"));
    m_italic = new QCheckBox(QStringLiteral("斜体"), style);
    m_italic->setObjectName(QStringLiteral("chkItalic"));
    m_underline = new QCheckBox(QStringLiteral("下划线"), style);
    m_underline->setObjectName(QStringLiteral("chkUnderline"));
    m_wrap = new QCheckBox(QStringLiteral("换行"), style);
    m_wrap->setObjectName(QStringLiteral("chkWrap"));
    for (QCheckBox *c : {m_bold, m_italic, m_underline, m_wrap})
        sl->addWidget(c);
    m_itemForm->addRow(QString(), style);
    m_styleRow = style;
    auto *aligns = new QWidget(itemPage);
    auto *al = new QHBoxLayout(aligns);
    al->setContentsMargins(0, 0, 0, 0);
    m_align = new QComboBox(aligns);
    m_align->setObjectName(QStringLiteral("cbAlign"));
    m_align->addItems({QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")});
    m_valign = new QComboBox(aligns);
    m_valign->setObjectName(QStringLiteral("cbVAlign"));
    m_valign->addItems({QStringLiteral("靠上"), QStringLiteral("垂直居中"), QStringLiteral("靠下")});
    al->addWidget(m_align);
    al->addWidget(m_valign);
    m_itemForm->addRow(QStringLiteral("对齐"), aligns);
    m_alignRow = aligns;
    auto *frames = new QWidget(itemPage);
    auto *frl = new QHBoxLayout(frames);
    frl->setContentsMargins(0, 0, 0, 0);
    // Left, top, right, bottom: the same order as the letters "ltrb", by which the handlers and
    // refresh() address the boxes by index.
    const char *const frameNames[] = {"chkFrameL", "chkFrameT", "chkFrameR", "chkFrameB"};
    const char *const frameTexts[] = {"左", "上", "右", "下"};
    for (int i = 0; i < 4; ++i) {
        m_frame[i] = new QCheckBox(QString::fromUtf8(frameTexts[i]), frames);
        m_frame[i]->setObjectName(QLatin1String(frameNames[i]));
        frl->addWidget(m_frame[i]);
    }
    m_itemForm->addRow(QStringLiteral("框线"), frames);
    m_frameRow = frames;
    m_penWidth = spin(QStringLiteral("edPenWidth"), 0, 10);
    m_penWidth->setSingleStep(0.1);
    m_itemForm->addRow(QStringLiteral("线宽"), m_penWidth);
    m_fill = new QLineEdit(itemPage);
    m_fill->setObjectName(QStringLiteral("edFill"));
    m_fill->setPlaceholderText(QStringLiteral("#rrggbb，空为不填充"));
    m_itemForm->addRow(QStringLiteral("填充"), m_fill);
    m_file = new QLineEdit(itemPage);
    m_file->setObjectName(QStringLiteral("edFile"));
    m_itemForm->addRow(QStringLiteral("图片文件"), m_file);
    m_stack->addWidget(itemPage);

    // Band.
    auto *bandPage = new QWidget;
    auto *bf = new QFormLayout(bandPage);
    m_bandName = new QLabel(bandPage);
    m_bandName->setObjectName(QStringLiteral("lblBand"));
    bf->addRow(QStringLiteral("报表带"), m_bandName);
    m_bandHeight = spin(QStringLiteral("edBandHeight"), 0, 2000);
    bf->addRow(QStringLiteral("高度"), m_bandHeight);
    m_repeat = new QCheckBox(QStringLiteral("每页都打印"), bandPage);
    m_repeat->setObjectName(QStringLiteral("chkRepeat"));
    bf->addRow(QString(), m_repeat);
    m_rows = new QSpinBox(bandPage);
    m_rows->setObjectName(QStringLiteral("edRowsPerPage"));
    m_rows->setRange(0, 1000);
    // Shown in place of the minimum, so a row count of 0 reads as filling the page.
    m_rows->setSpecialValueText(QStringLiteral("排满为止"));
    m_rows->setKeyboardTracking(false);
    bf->addRow(QStringLiteral("每页行数"), m_rows);
    m_stack->addWidget(bandPage);

    // Page.
    auto *pagePage = new QWidget;
    auto *pf = new QFormLayout(pagePage);
    m_title = new QLineEdit(pagePage);
    m_title->setObjectName(QStringLiteral("edTitle"));
    pf->addRow(QStringLiteral("标题"), m_title);
    m_pageW = spin(QStringLiteral("edPageWidth"), 20, 2000);
    m_pageH = spin(QStringLiteral("edPageHeight"), 20, 2000);
    pf->addRow(QStringLiteral("纸宽"), m_pageW);
    pf->addRow(QStringLiteral("纸高"), m_pageH);
    m_orientation = new QComboBox(pagePage);
    m_orientation->setObjectName(QStringLiteral("cbOrientation"));
    m_orientation->addItems({QStringLiteral("纵向"), QStringLiteral("横向")});
    pf->addRow(QStringLiteral("方向"), m_orientation);
    const char *const marginNames[] = {"edMarginLeft", "edMarginTop", "edMarginRight", "edMarginBottom"};
    const char *const marginTexts[] = {"左边距", "上边距", "右边距", "下边距"};
    for (int i = 0; i < 4; ++i) {
        m_margin[i] = spin(QLatin1String(marginNames[i]), 0, 500);
        pf->addRow(QString::fromUtf8(marginTexts[i]), m_margin[i]);
    }
    m_stack->addWidget(pagePage);

    // Item edits. Position and size go to the first selected item (the others keep theirs),
    // limited so that it stays inside its band on the paper, where preview and print show it.
    using Limit = ReportFit::Range (*)(const ReportTemplate &, int, const ReportItem &);
    // Binds one input to one member of the item, with the function that gives the range allowed
    // for it. The range is asked for at each edit, since it depends on the item and the band at
    // that moment.
    auto geometry = [this](QDoubleSpinBox *s, double ReportItem::*member, Limit limit) {
        connect(s, &QDoubleSpinBox::valueChanged, this, [this, s, member, limit](double v) {
            ReportItem *it = primary();
            if (m_loading || !it)
                return;
            const int band = m_canvas->selection().first().band;
            // Clamped first, then rounded to a thousandth of a millimetre: 12.34567 becomes
            // 12.346.
            const double kept = std::round(limit(*m_tpl, band, *it).clamp(v) * 1000.0) / 1000.0;
            if (it->*member != kept) {
                it->*member = kept;
                changed();
            } else if (kept != v) {
                // The item already has the limited value, but the box still shows what was typed.
                // With a limit of 180 and the item at 180, typing 200 changes nothing in the
                // template, and this puts 180 back in the box.
                refresh();
            }
            if (std::abs(kept - v) > 1e-9) {
                // labelForField() returns a plain QWidget, so the caption is read as a property.
                // It is the current caption, which differs for lines.
                const QString label = m_itemForm->labelForField(s)->property("text").toString();
                emit notice(QStringLiteral("%1 %2 mm 会让对象超出报表带“%3”或纸张，已改为 %4 mm")
                                .arg(label, QString::number(v), ReportFit::bandCaption(band), QString::number(kept)));
            }
        });
    };
    geometry(m_x, &ReportItem::x, &ReportFit::left);
    geometry(m_y, &ReportItem::y, &ReportFit::top);
    geometry(m_w, &ReportItem::w, &ReportFit::width);
    geometry(m_h, &ReportItem::h, &ReportFit::height);
    connect(m_text, &QLineEdit::editingFinished, this, [this] {
        if (m_loading)
            return;
        const QString t = m_text->text();
        // Every selected text item gets the same text; selected items of other types are left
        // alone.
        forItems([&](ReportItem &it) {
            if (it.type == ReportItem::Type::Text)
                it.text = t;
        });
    });
    connect(insert, &QPushButton::clicked, this, [this] {
        if (m_field->currentText().isEmpty() || !primary())
            return;
        // Goes in at the cursor, in place of any marked text. Inserting from code does not emit
        // editingFinished, so the result is written to the items right here.
        m_text->insert(QLatin1Char('[') + m_field->currentText() + QLatin1Char(']'));
        const QString t = m_text->text();
        forItems([&](ReportItem &it) {
            if (it.type == ReportItem::Type::Text)
                it.text = t;
        });
    });
    connect(m_format, &QComboBox::activated, this, [this](int i) {
        if (m_loading)
            return;
        const QString f = kFormats.value(i);
        // Each item's own text is rewritten, so several selected items take the same format and
        // keep their different expressions. The first entry gives an empty format, which removes
        // the call.
        forItems([&](ReportItem &it) {
            if (it.type == ReportItem::Type::Text)
                it.text = withFormat(it.text, f);
        });
    });
    // Shared by picking a family and by typing one. An emptied box is ignored, so the items keep
    // their family.
    auto family = [this] {
        if (m_loading)
            return;
        const QString f = m_family->currentText().trimmed();
        if (f.isEmpty())
            return;
        forItems([&](ReportItem &it) { it.font.family = f; });
    };
    connect(m_family, &QComboBox::activated, this, family);
    connect(m_family->lineEdit(), &QLineEdit::editingFinished, this, family);
    connect(m_size, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        if (!m_loading)
            forItems([&](ReportItem &it) { it.font.size = v; });
    });
    // toggled is also emitted when refresh() calls setChecked(), so without the m_loading test
    // merely selecting another item would write to it.
    auto flag = [this](QCheckBox *c, auto setter) {
        connect(c, &QCheckBox::toggled, this, [this, setter](bool on) {
            if (!m_loading)
                forItems([&](ReportItem &it) { setter(it, on); });
        });
    };
    flag(m_bold, [](ReportItem &it, bool on) { it.font.bold = on; });
    flag(m_italic, [](ReportItem &it, bool on) { it.font.italic = on; });
    flag(m_underline, [](ReportItem &it, bool on) { it.font.underline = on; });
    flag(m_wrap, [](ReportItem &it, bool on) { it.wrap = on; });
    for (int i = 0; i < 4; ++i) {
        const QChar letter = QStringLiteral("ltrb").at(i);
        flag(m_frame[i], [letter](ReportItem &it, bool on) {
            // Removed first and then appended, so a letter occurs at most once: "lt" with the
            // bottom box ticked becomes "ltb".
            it.frame.remove(letter);
            if (on)
                it.frame += letter;
        });
    }
    connect(m_align, &QComboBox::activated, this, [this](int i) {
        if (m_loading)
            return;
        const Qt::Alignment h = i == 1 ? Qt::AlignHCenter : (i == 2 ? Qt::AlignRight : Qt::AlignLeft);
        // The mask keeps the vertical part, so changing one direction does not reset the other;
        // the vertical handler does the reverse.
        forItems([&](ReportItem &it) { it.align = (it.align & Qt::AlignVertical_Mask) | h; });
    });
    connect(m_valign, &QComboBox::activated, this, [this](int i) {
        if (m_loading)
            return;
        const Qt::Alignment v = i == 0 ? Qt::AlignTop : (i == 2 ? Qt::AlignBottom : Qt::AlignVCenter);
        forItems([&](ReportItem &it) { it.align = (it.align & Qt::AlignHorizontal_Mask) | v; });
    });
    connect(m_penWidth, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        if (!m_loading)
            forItems([&](ReportItem &it) { it.penWidth = v; });
    });
    connect(m_fill, &QLineEdit::editingFinished, this, [this] {
        if (m_loading)
            return;
        // An empty field gives an invalid colour, which stands for no fill. Text that is not a
        // colour must be told apart from that, or a typing slip would clear the fill.
        const QColor c = m_fill->text().trimmed().isEmpty() ? QColor() : QColor::fromString(m_fill->text().trimmed());
        if (!m_fill->text().trimmed().isEmpty() && !c.isValid()) {
            refresh();   // not a colour: shown as it was
            return;
        }
        forItems([&](ReportItem &it) {
            if (it.type == ReportItem::Type::Rect)
                it.fill = c;
        });
    });
    connect(m_file, &QLineEdit::editingFinished, this, [this] {
        if (m_loading)
            return;
        const QString f = m_file->text().trimmed();
        forItems([&](ReportItem &it) {
            if (it.type == ReportItem::Type::Image)
                it.file = f;
        });
    });

    // Band edits.
    connect(m_bandHeight, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        const int b = m_canvas->currentBand();
        if (m_loading || b < 0)
            return;
        // The band fits one sheet with the bands printed on every page.
        const double kept = ReportFit::bandHeight(*m_tpl, b, v);
        // Same three cases as for the item geometry: store a new height, put the box back when the
        // limited height is already stored, or do nothing.
        if (m_tpl->bands[b].height != kept) {
            m_tpl->bands[b].height = kept;
            changed();
        } else if (kept != v) {
            refresh();
        }
        if (std::abs(kept - v) > 1e-9)
            emit notice(QStringLiteral("报表带“%1”高 %2 mm 放不进一张纸（还要放每页都打印的报表带），已改为 %3 mm")
                            .arg(ReportFit::bandCaption(b), QString::number(v), QString::number(kept)));
    });
    connect(m_repeat, &QCheckBox::toggled, this, [this](bool on) {
        const int b = m_canvas->currentBand();
        if (m_loading || b < 0)
            return;
        m_tpl->bands[b].repeat = on;
        changed();
    });
    connect(m_rows, &QSpinBox::valueChanged, this, [this](int v) {
        const int b = m_canvas->currentBand();
        // Band numbers below 0 mean that no band is current; the test must come before the index
        // is used.
        if (m_loading || b < 0 || m_tpl->bands[b].rowsPerPage == v)
            return;
        m_tpl->bands[b].rowsPerPage = v;
        changed();
    });

    // Page edits.
    connect(m_title, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also comes when the field merely loses the focus; the comparison keeps
        // that from counting as an edit.
        if (m_loading || m_tpl->title == m_title->text())
            return;
        m_tpl->title = m_title->text();
        changed();
    });
    // The orientation box decides over the two sizes. On a portrait page of 210 x 297, typing a
    // width of 300 gives 300 x 297, which is wider than high and so is swapped to 297 x 300.
    // Choosing landscape for 210 x 297 swaps it to 297 x 210.
    auto paper = [this] {
        if (m_loading)
            return;
        QSizeF s(m_pageW->value(), m_pageH->value());
        const bool landscape = m_orientation->currentIndex() == 1;
        if (landscape != (s.width() > s.height()))
            s.transpose();
        // A square sheet cannot become landscape by swapping; the size stays equal, and refresh()
        // sets the box back to portrait.
        if (s == m_tpl->pageSize)
            return refresh();
        m_tpl->pageSize = s;
        changed();
    };
    connect(m_pageW, &QDoubleSpinBox::valueChanged, this, paper);
    connect(m_pageH, &QDoubleSpinBox::valueChanged, this, paper);
    connect(m_orientation, &QComboBox::activated, this, paper);
    for (int i = 0; i < 4; ++i)
        connect(m_margin[i], &QDoubleSpinBox::valueChanged, this, [this] {
            if (m_loading)
                return;
            // All four margins are rebuilt from the boxes, whichever one changed; the other three
            // hold what refresh() last loaded.
            m_tpl->margins = QMarginsF(m_margin[0]->value(), m_margin[1]->value(), m_margin[2]->value(), m_margin[3]->value());
            changed();
        });

    // Connected before the first refresh(), which fills the panel for whatever the canvas has
    // selected at the start.
    connect(m_canvas, &ReportCanvas::selectionChanged, this, &ReportPropertyPanel::refresh);
    refresh();
}

void ReportPropertyPanel::setFieldNames(const QStringList &names)
{
    m_field->clear();
    m_field->addItems(names);
}

// The first selected item, whose values the panel shows, or null without a selection. It is looked
// up for each use and not stored, so it follows the selection.
ReportItem *ReportPropertyPanel::primary()
{
    const auto &sel = m_canvas->selection();
    return sel.isEmpty() ? nullptr : m_canvas->item(sel.first());
}

// Applies one edit to the whole selection and reports it once, after the loop, so that several
// items count as one change. It also reports when the callback altered nothing, as with a filter
// on the item type that matches none.
void ReportPropertyPanel::forItems(const std::function<void(ReportItem &)> &f)
{
    if (m_canvas->selection().isEmpty())
        return;
    for (const ReportCanvas::Ref &r : m_canvas->selection())
        if (ReportItem *it = m_canvas->item(r))
            f(*it);
    changed();
}

void ReportPropertyPanel::changed()
{
    // Listeners are told while the template already holds the new value; the inputs are reloaded
    // after they return.
    emit edited();
    refresh();
}

void ReportPropertyPanel::refresh()
{
    // Most setters below emit change signals when the value differs. There is no early return
    // between here and the reset at the end, which matters because a flag left on would block the
    // edits.
    m_loading = true;
    // Selected items win over the current band, and the page shows only when there is neither.
    if (ReportItem *it = primary()) {
        m_stack->setCurrentIndex(0);
        const int n = int(m_canvas->selection().size());
        const bool text = it->type == ReportItem::Type::Text;
        QString kind = ReportFit::kindCaption(it->type);
        if (n > 1)
            kind += QStringLiteral("（选中 %1 个，位置和大小只改第一个）").arg(n);
        m_kind->setText(kind);
        m_x->setValue(it->x);
        m_y->setValue(it->y);
        m_w->setValue(it->w);
        m_h->setValue(it->h);
        const bool line = it->type == ReportItem::Type::Line;
        m_itemForm->setRowVisible(m_w, true);
        // Lines are described by their extent in each direction, so the captions change. Both
        // wordings are set on each load, because the same form serves the next item of another
        // type.
        m_itemForm->labelForField(m_w)->setProperty("text", line ? QStringLiteral("横向长度") : QStringLiteral("宽"));
        m_itemForm->labelForField(m_h)->setProperty("text", line ? QStringLiteral("纵向长度") : QStringLiteral("高"));
        m_text->setText(it->text);
        // A format that is not in the list gives -1 and is shown as the first entry; the item's
        // text keeps it until another entry is picked.
        m_format->setCurrentIndex(std::max(0, int(kFormats.indexOf(formatOf(it->text)))));
        m_family->setCurrentText(it->font.family);
        m_size->setValue(it->font.size);
        m_bold->setChecked(it->font.bold);
        m_italic->setChecked(it->font.italic);
        m_underline->setChecked(it->font.underline);
        m_wrap->setChecked(it->wrap);
        // Mirrors the mapping in the alignment handlers. With no matching flag the boxes fall back
        // to left and to vertically centred.
        m_align->setCurrentIndex(it->align & Qt::AlignHCenter ? 1 : (it->align & Qt::AlignRight ? 2 : 0));
        m_valign->setCurrentIndex(it->align & Qt::AlignTop ? 0 : (it->align & Qt::AlignBottom ? 2 : 1));
        for (int i = 0; i < 4; ++i)
            m_frame[i]->setChecked(it->frame.contains(QStringLiteral("ltrb").at(i)));
        m_penWidth->setValue(it->penWidth);
        m_fill->setText(it->fill.isValid() ? it->fill.name() : QString());
        m_file->setText(it->file);
        // These rows concern text items only. The field box sits inside a row widget, so its
        // parent is what gets hidden.
        for (QWidget *w : {m_textRow, m_fontRow, static_cast<QWidget *>(m_size), m_styleRow, m_alignRow, m_frameRow,
                           static_cast<QWidget *>(m_format), m_field->parentWidget()})
            m_itemForm->setRowVisible(w, text);
        m_itemForm->setRowVisible(m_fill, it->type == ReportItem::Type::Rect);
        m_itemForm->setRowVisible(m_file, it->type == ReportItem::Type::Image);
        m_itemForm->setRowVisible(m_penWidth, it->type != ReportItem::Type::Image);
    } else if (const int b = m_canvas->currentBand(); b >= 0) {
        m_stack->setCurrentIndex(1);
        const ReportBand &band = m_tpl->bands[b];
        m_bandName->setText(ReportCanvas::bandCaption(b));
        m_bandHeight->setValue(band.height);
        m_repeat->setChecked(band.repeat);
        // Only this band can be switched to repeat, and below only the detail band takes a row
        // count; for other bands the stored value is shown but cannot be edited.
        m_repeat->setEnabled(b == ReportTemplate::MasterHeader);
        m_rows->setValue(band.rowsPerPage);
        m_rows->setEnabled(b == ReportTemplate::Detail);
    } else {
        m_stack->setCurrentIndex(2);
        m_title->setText(m_tpl->title);
        m_pageW->setValue(m_tpl->pageSize.width());
        m_pageH->setValue(m_tpl->pageSize.height());
        // Equal sides count as portrait, in agreement with the comparison in the paper handler.
        m_orientation->setCurrentIndex(m_tpl->pageSize.width() > m_tpl->pageSize.height() ? 1 : 0);
        m_margin[0]->setValue(m_tpl->margins.left());
        m_margin[1]->setValue(m_tpl->margins.top());
        m_margin[2]->setValue(m_tpl->margins.right());
        m_margin[3]->setValue(m_tpl->margins.bottom());
    }
    m_loading = false;
}
