#pragma once
#include <QFont>
#include <QString>

class DBGrid;
class QPagedPaintDevice;
class QWidget;

// Prints a list grid as it is on screen (shown columns, their titles and widths, the
// shown text of every row) under a centred page title, scaled to the page width (a narrow
// grid grows at most to 1.5 times its size on screen) and
// continued over as many pages as the rows need; title and column titles on every page.
class GridPrinter {
public:
    explicit GridPrinter(DBGrid *grid);

    void setTitle(const QString &title) { m_title = title; }
    void setTitleFont(const QFont &font) { m_titleFont = font; }
    void setLandscape(bool landscape) { m_landscape = landscape; }

    // Prints onto the printer (as set up by the caller: a device, a PDF writer ...).
    void print(QPagedPaintDevice *printer) const;
    // Shows the print preview, from which the operator prints or saves a PDF. Printing to
    // a file writes it completely or not at all, with a failure (a full disk ...) told.
    void preview(QWidget *parent) const;

    // "宋体" and the other Windows CJK font names are mapped to installed CJK fonts.
    static void installCjkSubstitutions();

private:
    DBGrid *m_grid;
    QString m_title;
    QFont m_titleFont;
    bool m_landscape = false;
};
