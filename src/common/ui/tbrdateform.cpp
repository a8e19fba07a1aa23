/*
 * Lets the operator pick a date in a modal dialog and puts it into a line edit. The calendar's
 * selected date is the sole state: the year and month buttons compute a new date from it, the
 * labels are rewritten from it, and GetDate returns it. Accepting or rejecting merely ends the
 * dialog, so a caller has to check the result before using the date. PickDateInto does this for a
 * line edit.
 */
#include "common/ui/tbrdateform.h"
#include "platform/ui/esccancels.h"
#include "platform/ui/msg.h"
#include <QCalendarWidget>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TBrDateForm::TBrDateForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BrDateForm"));
    setWindowTitle(QStringLiteral("选择日期"));
    LetEscCancel(this);   // Esc cancels the pick
    // Naming the hints one by one leaves a title bar without the system menu and close button, so
    // the dialog is left by its own buttons, by the calendar or by Esc.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    m_year = new QLabel(this);
    m_year->setObjectName(QStringLiteral("Label1"));
    m_month = new QLabel(this);
    m_month->setObjectName(QStringLiteral("Label2"));
    m_day = new QLabel(this);
    m_day->setObjectName(QStringLiteral("Label3"));
    auto *labels = new QHBoxLayout;
    labels->addStretch();
    for (QLabel *l : {m_year, m_month, m_day})
        labels->addWidget(l);
    labels->addStretch();

    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("MonthCalendar1"));
    m_calendar->setFirstDayOfWeek(Qt::Sunday);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Set before the signals are connected, so the labels are first filled by the explicit
    // refreshLabels call at the end.
    m_calendar->setSelectedDate(QDate::currentDate());
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, &TBrDateForm::refreshLabels);
    connect(m_calendar, &QCalendarWidget::currentPageChanged, this, &TBrDateForm::refreshLabels);
    // A double click or Enter on a date takes it at once, like the OK button.
    connect(m_calendar, &QCalendarWidget::activated, this, &QDialog::accept);

    auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // Otherwise a push button in a dialog could become the default one and react to Enter,
        // which here belongs to the calendar.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *prevYear = button("BitBtn1", QStringLiteral("上年&P"));
    QPushButton *nextYear = button("BitBtn2", QStringLiteral("下年&N"));
    QPushButton *prevMonth = button("BitBtn3", QStringLiteral("上月&S"));
    QPushButton *nextMonth = button("BitBtn4", QStringLiteral("下月&X"));
    QPushButton *ok = button("BitBtn5", QStringLiteral("确定&Y"));
    QPushButton *close = button("BitBtn6", QStringLiteral("关闭&C "));
    // These four handlers start from the selected date, not from the page in view. QDate shortens
    // a day the target month lacks: 31 March less one month is 28 or 29 February, and a month
    // forward again gives 28 or 29 March, not the 31st.
    connect(prevYear, &QPushButton::clicked, this, [this] { moveTo(GetDate().addYears(-1)); });
    connect(nextYear, &QPushButton::clicked, this, [this] { moveTo(GetDate().addYears(1)); });
    connect(prevMonth, &QPushButton::clicked, this, [this] { moveTo(GetDate().addMonths(-1)); });
    connect(nextMonth, &QPushButton::clicked, this, [this] { moveTo(GetDate().addMonths(1)); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {prevYear, nextYear, prevMonth, nextMonth, ok, close})
        buttons->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(labels);
    layout->addWidget(m_calendar);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);   // fixed border
    refreshLabels();
    m_calendar->setFocus();
}

QDate TBrDateForm::GetDate() const { return m_calendar->selectedDate(); }

void TBrDateForm::moveTo(const QDate &date)
{
    // The selection comes first, since refreshLabels reads the date back from the calendar; the
    // page call then brings its month into view.
    m_calendar->setSelectedDate(date);
    m_calendar->setCurrentPage(date.year(), date.month());
    refreshLabels();
}

void TBrDateForm::refreshLabels()
{
    // Shows the selected date, so leafing to another month in the calendar leaves the labels as
    // they are until a day is chosen.
    const QDate d = GetDate();
    m_year->setText(QStringLiteral("%1年").arg(d.year()));
    m_month->setText(QStringLiteral("%1月").arg(d.month()));
    m_day->setText(QStringLiteral("%1日").arg(d.day()));
}

void TBrDateForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        // The frame geometry includes the title bar, so the whole window is centred, and the
        // available area leaves out the taskbar. Doing this at each show brings back a dialog that
        // was moved earlier.
        QRect r = frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
    m_calendar->setFocus();
}

bool TBrDateForm::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        refreshLabels();
    return QDialog::event(event);
}

bool PickDateInto(QLineEdit *edit, QWidget *parent)
{
    TBrDateForm picker(parent);
    // On a cancel the edit keeps its text. After an accepted pick the date goes in with leading
    // zeros, such as 2024-03-05, and the result is true even when no edit was given.
    if (Modal::exec(&picker) != QDialog::Accepted)
        return false;
    if (edit)
        edit->setText(picker.GetDate().toString(QStringLiteral("yyyy-MM-dd")));
    return true;
}
