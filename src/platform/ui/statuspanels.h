#pragma once
#include <QStatusBar>
#include <QLabel>
#include <QVector>

// A status bar of fixed panels addressed by index, like `sb1` of the main window
// and of the entry forms.
class StatusPanels : public QStatusBar {
    Q_OBJECT
public:
    struct Panel { QString text; int width; bool centred; };
    explicit StatusPanels(const QVector<Panel> &panels, QWidget *parent = nullptr);
    int count() const { return m_labels.size(); }
    QString panelText(int i) const;
    void setPanelText(int i, const QString &text);
private:
    QVector<QLabel *> m_labels;
};
