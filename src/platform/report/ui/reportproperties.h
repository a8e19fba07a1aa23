#pragma once
#include <QWidget>
#include "platform/report/ui/reportcanvas.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QSpinBox;
class QStackedWidget;

// The properties of what the canvas has selected: the items (position, size, text or
// expression with the fields to insert, font, alignment, frame lines, number or date
// format, line width, fill, image file), else the band (height, repeat, rows per page),
// else the page (title, paper size, orientation, margins). A change goes straight into
// the template and is reported by edited().
class ReportPropertyPanel : public QWidget {
    Q_OBJECT
public:
    ReportPropertyPanel(ReportTemplate *tpl, ReportCanvas *canvas, QWidget *parent = nullptr);
    // The names offered to insert into a text ("qkhdb_s.gsmc", "PAGE" ...).
    void setFieldNames(const QStringList &names);
    // Shows the values of the current selection.
    void refresh();

    // The format of the first bracketed expression of a text ("" when it has none), and the
    // text with that expression given another format ("" removes it).
    static QString formatOf(const QString &text);
    static QString withFormat(const QString &text, const QString &format);

signals:
    void edited();
    // A typed value was limited to keep the item or band on the paper (the text tells how).
    void notice(const QString &text);

private:
    QDoubleSpinBox *spin(const QString &name, double min, double max, int decimals = 2);
    void forItems(const std::function<void(ReportItem &)> &f);
    void changed();
    ReportItem *primary();

    ReportTemplate *m_tpl;
    ReportCanvas *m_canvas;
    bool m_loading = false;
    QStackedWidget *m_stack = nullptr;
    // items
    QFormLayout *m_itemForm = nullptr;
    QLabel *m_kind = nullptr;
    QDoubleSpinBox *m_x = nullptr, *m_y = nullptr, *m_w = nullptr, *m_h = nullptr;
    QLineEdit *m_text = nullptr;
    QComboBox *m_field = nullptr;
    QComboBox *m_family = nullptr;
    QDoubleSpinBox *m_size = nullptr;
    QCheckBox *m_bold = nullptr, *m_italic = nullptr, *m_underline = nullptr;
    QComboBox *m_align = nullptr, *m_valign = nullptr;
    QCheckBox *m_frame[4] = {};
    QDoubleSpinBox *m_penWidth = nullptr;
    QCheckBox *m_wrap = nullptr;
    QComboBox *m_format = nullptr;
    QLineEdit *m_fill = nullptr;
    QLineEdit *m_file = nullptr;
    QWidget *m_textRow = nullptr, *m_fontRow = nullptr, *m_styleRow = nullptr, *m_alignRow = nullptr, *m_frameRow = nullptr;
    // band
    QLabel *m_bandName = nullptr;
    QDoubleSpinBox *m_bandHeight = nullptr;
    QCheckBox *m_repeat = nullptr;
    QSpinBox *m_rows = nullptr;
    // page
    QLineEdit *m_title = nullptr;
    QDoubleSpinBox *m_pageW = nullptr, *m_pageH = nullptr;
    QComboBox *m_orientation = nullptr;
    QDoubleSpinBox *m_margin[4] = {};
};
