#include "platform/ui/statuspanels.h"

StatusPanels::StatusPanels(const QVector<Panel> &panels, QWidget *parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    for (int i = 0; i < panels.size(); ++i) {
        auto *l = new QLabel(panels[i].text, this);
        l->setObjectName(QStringLiteral("panel%1").arg(i));
        l->setMinimumWidth(panels[i].width);
        if (i < panels.size() - 1)
            l->setFixedWidth(panels[i].width);
        l->setAlignment((panels[i].centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
        l->setFrameShape(QFrame::StyledPanel);
        addWidget(l, i == panels.size() - 1 ? 1 : 0);
        m_labels << l;
    }
}

QString StatusPanels::panelText(int i) const { return i >= 0 && i < m_labels.size() ? m_labels[i]->text() : QString(); }

void StatusPanels::setPanelText(int i, const QString &text)
{
    if (i >= 0 && i < m_labels.size())
        m_labels[i]->setText(text);
}
