#pragma once
#include <QHBoxLayout>

// A row of fields and buttons that goes on in a further line where the window is too narrow
// for it, so that every control stays on screen; where there is room it is the plain row
// (its size hint is the one line). A label stays with what follows it, and a button that
// keeps its place while hidden (a field's ">>>") stays with its field. A stretch takes the
// room left in its line. Everything added the QHBoxLayout way takes part.
class WrappingRow : public QHBoxLayout {
public:
    using QHBoxLayout::QHBoxLayout;

    void setGeometry(const QRect &rect) override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;

private:
    // Places the items within `rect` (only when `apply`); returns the height used.
    int arrange(const QRect &rect, bool apply) const;
};
