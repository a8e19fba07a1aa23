#pragma once
#include <QHash>
#include <QImage>
#include <QWidget>
#include "platform/report/reportmodel.h"

// The page of a template at real size (times the zoom): its bands stacked from the top
// margin with their names beside the page, the items drawn as they print (texts show their
// source), rulers in millimetres along the top and left. Items are selected by click
// (Ctrl or Shift adds), by a rubber band over a band's empty part; moved by dragging and
// by the arrow keys (Shift: 0.1 mm), resized by the handles and by Ctrl + arrows; a band
// is resized by dragging its lower edge. The mouse keeps items inside their band (its height,
// the paper's width), where preview and print show them, and a band on one sheet with the
// bands printed on every page. Every finished change is reported by
// edited().
class ReportCanvas : public QWidget {
    Q_OBJECT
public:
    struct Ref {
        int band = -1;
        int index = -1;
        bool operator==(const Ref &o) const { return band == o.band && index == o.index; }
    };
    enum class AlignOp { Left, Right, Top, Bottom, SameWidth, SameHeight };

    explicit ReportCanvas(ReportTemplate *tpl, QWidget *parent = nullptr);

    void setImageDir(const QString &dir);
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);          // 1.0 = real size on the screen
    double dotsPerMm() const;
    // The zoom at which the page with its rulers fits a width in pixels.
    double zoomForWidth(int pixels) const;
    bool snap() const { return m_snap; }
    void setSnap(bool on) { m_snap = on; update(); }
    double grid() const { return m_grid; }
    void setGrid(double mm);

    const QVector<Ref> &selection() const { return m_sel; }
    int currentBand() const { return m_band; }   // -1: the page
    void selectBand(int band);
    ReportItem *item(Ref r);

    // Where things are on the widget (tests click there, as on a view's visualRect).
    QPointF pageOrigin() const;
    double bandTop(int band) const;               // mm from the paper's top; -1: absent
    QRectF itemRect(Ref r) const;                 // widget pixels
    double bandBottomY(int band) const;           // widget pixels of the band's lower edge

    // The template was replaced or changed outside: drop selections that no longer exist.
    void modelChanged();

    // Edits of the selection; each reports edited() when it changed something.
    void moveSelection(double dx, double dy);
    void resizeSelection(double dw, double dh);
    void deleteSelection();
    void alignSelection(AlignOp op);
    void copySelection();
    void paste();
    bool canPaste() const { return !m_clip.isEmpty(); }
    void addItem(ReportItem::Type type);

    static QString bandCaption(int band);

signals:
    void edited();
    void selectionChanged();
    // Undo and redo keys pressed on the page (the designer keeps the history).
    void undoKey();
    void redoKey();

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    enum class Drag { None, Move, Resize, Band, Rubber };
    QPointF toWidget(double xMm, double yMm) const;   // paper mm -> widget px
    QRectF itemMm(Ref r) const;                       // paper mm (lines: normalised)
    Ref hitItem(QPointF pos) const;
    int hitHandle(QPointF pos) const;
    int hitBandEdge(QPointF pos) const;
    int bandAt(QPointF pos) const;
    QVector<QPointF> handles() const;
    double snapped(double v) const;
    // The move (mm) of the selected items, whose positions `items` gives, limited so that
    // each stays inside its band: down to its lower edge, across the paper.
    QPointF insideBands(const QVector<ReportItem> &items, double mx, double my) const;
    void relayout();
    void drawRulers(QPainter &p);
    void emitEdited();

    ReportTemplate *m_tpl;
    QString m_imageDir;
    QHash<QString, QImage> m_images;
    double m_zoom = 1.0;
    bool m_snap = true;
    double m_grid = 1.0;
    QVector<Ref> m_sel;
    int m_band = -1;

    Drag m_drag = Drag::None;
    QPointF m_press;
    bool m_dragMoved = false;
    int m_handle = -1;
    int m_dragBand = -1;
    double m_origHeight = 0;
    QVector<ReportItem> m_orig;
    Ref m_pressHit;
    bool m_pressAdding = false;
    QRectF m_rubber;
    QVector<ReportItem> m_clip;
    int m_clipBand = -1;
};
