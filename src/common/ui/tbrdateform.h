#pragma once
#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QLabel;
class QLineEdit;
class QPushButton;

// "选择日期": the modal date picker of the ">>>" buttons beside date fields. A month
// calendar (`MonthCalendar1`, weeks from Sunday) starting on today; the chosen year,
// month and day (`Label1` "2024年", `Label2` "3月", `Label3` "5日"); buttons `BitBtn1`
// "上年&P", `BitBtn2` "下年&N", `BitBtn3` "上月&S", `BitBtn4` "下月&X", `BitBtn5` "确定&Y"
// and `BitBtn6` "关闭&C ". A double-click on a day confirms, Esc cancels.
class TBrDateForm : public QDialog {
    Q_OBJECT
public:
    explicit TBrDateForm(QWidget *parent = nullptr);
    QDate GetDate() const;

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    void moveTo(const QDate &date);
    void refreshLabels();
    QCalendarWidget *m_calendar;
    QLabel *m_year, *m_month, *m_day;
};

// Opens the picker owned by `parent`; on 确定 writes the chosen date into `edit` as
// "yyyy-MM-dd" and returns true. Cancelled, the field keeps its text.
bool PickDateInto(QLineEdit *edit, QWidget *parent);
