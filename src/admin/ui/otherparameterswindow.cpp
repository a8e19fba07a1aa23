/*
 * Edits the remaining program settings on one page of groups, some of which are hidden. Two kinds
 * of storage are involved: text fields and switches are copied into Global and written by
 * writeSettings(), while sizes and warehouses are database rows handled through OtherParameters
 * and shown in grids. The constructor only builds and connects the widgets; the first showEvent()
 * fills them. After a row is added or deleted the list is fetched again, and button actions that
 * touch storage run inside guarded().
 */
#include "admin/ui/otherparameterswindow.h"
#include "admin/otherparameters.h"
#include "common/ui/dialogparts.h"
#include "data/settings.h"
#include "common/ui/windowregistry.h"
#include "common/ui/keyfilters.h"
#include "data/dbhouse.h"
#include "data/queryrows.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guard.h"
#include "platform/ui/msg.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

VELMORA_REGISTER_WINDOW(TFormqtcs);

namespace {
// Returns the pointer with its own type, so a widget can be created, named and assigned in one
// expression.
template <typename W>
W *named(W *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

// A group hidden explicitly stays hidden when the window is shown. Its widgets exist all the same,
// so fillFromSettings() can fill them without asking which groups are visible.
QGroupBox *group(QWidget *parent, const QString &name, const QString &title, bool visible)
{
    auto *g = named(new QGroupBox(title, parent), name);
    g->setVisible(visible);
    return g;
}

// Fetches the query again through `open` and shows its rows in the grid, the first row current.
void reopen(Query &q, void (*open)(Query &), DBGrid *grid)
{
    // The query has to be opened before its rows are handed to the grid model.
    open(q);
    grid->gridModel()->load(QueryRows(q));
    grid->selectRow(0);
}
}

TFormqtcs::TFormqtcs(QWidget *parent)
    : QWidget(parent), m_warehouseRows(QStringLiteral("qck"), Tdbhouse::adoacccon),
      m_sizeRows(QStringLiteral("qgg"), Tdbhouse::adoacccon)
{
    setObjectName(QStringLiteral("Formqtcs"));
    setWindowTitle(QStringLiteral("其它参数"));
    auto *page = new QVBoxLayout(this);

    // 报表抬头设置
    auto *header = group(this, QStringLiteral("GroupBox5"), QStringLiteral("报表抬头设置"), true);
    auto *hl = new QGridLayout(header);
    m_companyName = named(new QLineEdit(header), QStringLiteral("Edit5"));
    m_companyAddress = named(new QLineEdit(header), QStringLiteral("Edit6"));
    m_companyPhone = named(new QLineEdit(header), QStringLiteral("Edit7"));
    hl->addWidget(new QLabel(QStringLiteral("公司名称"), header), 0, 0);
    hl->addWidget(m_companyName, 0, 1, 1, 3);
    hl->addWidget(new QLabel(QStringLiteral("公司地址"), header), 1, 0);
    hl->addWidget(m_companyAddress, 1, 1, 1, 3);
    hl->addWidget(new QLabel(QStringLiteral("公司电话"), header), 2, 0);
    hl->addWidget(m_companyPhone, 2, 1, 1, 3);
    m_printAfterSave = named(new QCheckBox(QStringLiteral("启用点保存打印功能"), header), QStringLiteral("rbdy"));
    auto *saveHeaderButton = named(new QPushButton(QStringLiteral("保存"), header), QStringLiteral("BitBtn5"));
    auto *closeHeaderButton = named(new QPushButton(QStringLiteral("返回"), header), QStringLiteral("BitBtn6"));
    hl->addWidget(m_printAfterSave, 3, 1);
    hl->addWidget(saveHeaderButton, 3, 2);
    hl->addWidget(closeHeaderButton, 3, 3);
    page->addWidget(header);

    // 气体瓶规格设置
    auto *sizes = group(this, QStringLiteral("GroupBox6"), QStringLiteral("气体瓶规格设置"), true);
    auto *sl = new QGridLayout(sizes);
    m_size = named(new QLineEdit(sizes), QStringLiteral("Edit8"));
    auto *saveSizeButton = named(new QPushButton(QStringLiteral("保存"), sizes), QStringLiteral("BitBtn7"));
    auto *deleteSizeButton = named(new QPushButton(QStringLiteral("删除"), sizes), QStringLiteral("BitBtn8"));
    m_sizes = named(new DBGrid(sizes), QStringLiteral("DBGrid2"));
    // Only the size is shown, but deleteSize() reads "iid" from the current row, so the query has
    // to keep selecting that field.
    m_sizes->setColumns({{QStringLiteral("xhgg"), QStringLiteral("规格(公斤)"), GridColumn::Type::Float, QString(), 120}});
    sl->addWidget(new QLabel(QStringLiteral("规格"), sizes), 0, 0);
    sl->addWidget(m_size, 0, 1);
    sl->addWidget(new QLabel(QStringLiteral("公斤"), sizes), 0, 2);
    sl->addWidget(saveSizeButton, 0, 3);
    sl->addWidget(deleteSizeButton, 0, 4);
    sl->addWidget(m_sizes, 1, 0, 1, 5);
    page->addWidget(sizes);

    // Hidden in this build: points
    auto *points = group(this, QStringLiteral("GroupBox1"), QStringLiteral("客户自已来消费"), false);
    auto *pl = new QGridLayout(points);
    m_pointsOwn = named(new QLineEdit(points), QStringLiteral("Edit1"));
    pl->addWidget(m_pointsOwn, 0, 0);
    auto *referred = group(this, QStringLiteral("GroupBox2"), QStringLiteral("别人介绍消费"), false);
    auto *rl = new QGridLayout(referred);
    m_pointsReferred = named(new QLineEdit(referred), QStringLiteral("Edit2"));
    m_pointsReferrer = named(new QLineEdit(referred), QStringLiteral("Edit3"));
    rl->addWidget(m_pointsReferred, 0, 0);
    rl->addWidget(m_pointsReferrer, 0, 1);
    auto *savePointsButton = named(new QPushButton(QStringLiteral("保存"), referred), QStringLiteral("BitBtn1"));
    auto *closePointsButton = named(new QPushButton(QStringLiteral("返回"), referred), QStringLiteral("BitBtn2"));
    rl->addWidget(savePointsButton, 1, 0);
    rl->addWidget(closePointsButton, 1, 1);
    page->addWidget(points);
    page->addWidget(referred);

    // Hidden: SMS
    auto *sms = group(this, QStringLiteral("GroupBox3"), QStringLiteral("发短信的参数设置"), false);
    auto *ml = new QGridLayout(sms);
    m_smsOn = named(new QCheckBox(QStringLiteral("启用发短信功能"), sms), QStringLiteral("cbb2"));
    m_smsPort = named(new QLineEdit(sms), QStringLiteral("Edit43"));
    m_smsAdvert = named(new QLineEdit(sms), QStringLiteral("Edit51"));
    auto *savePortButton = named(new QPushButton(QStringLiteral("保存"), sms), QStringLiteral("BitBtn41"));
    auto *saveAdvertButton = named(new QPushButton(QStringLiteral("保存"), sms), QStringLiteral("BitBtn44"));
    ml->addWidget(m_smsOn, 0, 0, 1, 3);
    ml->addWidget(new QLabel(QStringLiteral("串口设置"), sms), 1, 0);
    ml->addWidget(m_smsPort, 1, 1);
    ml->addWidget(savePortButton, 1, 2);
    ml->addWidget(new QLabel(QStringLiteral("注：0为红外接口，1,2,3,...为串口"), sms), 2, 0, 1, 3);
    ml->addWidget(new QLabel(QStringLiteral("短信广告："), sms), 3, 0);
    ml->addWidget(m_smsAdvert, 3, 1);
    ml->addWidget(saveAdvertButton, 3, 2);
    page->addWidget(sms);

    // Hidden: warehouses
    auto *stores = group(this, QStringLiteral("GroupBox4"), QStringLiteral("仓库设置"), false);
    auto *wl = new QGridLayout(stores);
    m_warehouse = named(new QLineEdit(stores), QStringLiteral("Edit4"));
    auto *saveWarehouseButton = named(new QPushButton(QStringLiteral("保存"), stores), QStringLiteral("BitBtn3"));
    auto *deleteWarehouseButton = named(new QPushButton(QStringLiteral("删除"), stores), QStringLiteral("BitBtn4"));
    m_warehouses = named(new DBGrid(stores), QStringLiteral("DBGrid1"));
    // As with the sizes, the "iid" that deleteWarehouse() needs comes from the query and not from
    // a visible column.
    m_warehouses->setColumns({{QStringLiteral("ckmc"), QStringLiteral("仓库名称"), GridColumn::Type::Text, QString(), 160}});
    wl->addWidget(new QLabel(QStringLiteral("仓库名称"), stores), 0, 0);
    wl->addWidget(m_warehouse, 0, 1);
    wl->addWidget(saveWarehouseButton, 0, 2);
    wl->addWidget(deleteWarehouseButton, 0, 3);
    wl->addWidget(m_warehouses, 1, 0, 1, 4);
    page->addWidget(stores);

    // Hidden: DDNS
    auto *ddns = group(this, QStringLiteral("GroupBox7"), QStringLiteral("花生壳域名设置"), false);
    auto *dl = new QGridLayout(ddns);
    m_domain = named(new QLineEdit(ddns), QStringLiteral("Edit36"));
    auto *saveDomainButton = named(new QPushButton(QStringLiteral("保存"), ddns), QStringLiteral("BitBtn37"));
    dl->addWidget(new QLabel(QStringLiteral("域名"), ddns), 0, 0);
    dl->addWidget(m_domain, 0, 1);
    dl->addWidget(saveDomainButton, 0, 2);
    dl->addWidget(new QLabel(QStringLiteral("提示：设置了域名后，软件登录时有些杀毒软件会阻止本软件运行，请点允许运行"), ddns),
                  1, 0, 1, 3);
    page->addWidget(ddns);
    page->addStretch();

    // The size field gets a different key filter from the three points fields. Whatever it lets
    // through, saveSize() parses the text again.
    FilterNumericKey(m_size);
    for (QLineEdit *e : {m_pointsOwn, m_pointsReferred, m_pointsReferrer})
        FilterDecimalKey(e);

    // Wraps a member function so that it runs inside guarded() when the button is clicked. The
    // pointer f is captured by value because the call that received it has long returned by then;
    // the inner lambda may use references, as it is run within the outer one.
    auto action = [this](void (TFormqtcs::*f)()) { return [this, f] { guarded(this, [&] { (this->*f)(); }); }; };
    ConnectSave(saveHeaderButton, this, action(&TFormqtcs::saveHeader));
    connect(closeHeaderButton, &QPushButton::clicked, this, &TFormqtcs::closeWindow);
    // Uses clicked, which only the user's action emits. With toggled, the setChecked() in
    // fillFromSettings() would write the settings file each time the window is filled.
    connect(m_printAfterSave, &QCheckBox::clicked, this, [this](bool on) { guarded(this, [&] { printAfterSave(on); }); });
    ConnectSave(saveSizeButton, this, action(&TFormqtcs::saveSize));
    connect(deleteSizeButton, &QPushButton::clicked, this, action(&TFormqtcs::deleteSize));
    ConnectSave(savePointsButton, this, action(&TFormqtcs::savePoints));
    connect(closePointsButton, &QPushButton::clicked, this, &TFormqtcs::closeWindow);
    connect(m_smsOn, &QCheckBox::clicked, this, [this](bool on) { guarded(this, [&] { smsSwitch(on); }); });
    ConnectSave(savePortButton, this, action(&TFormqtcs::saveSmsPort));
    ConnectSave(saveAdvertButton, this, action(&TFormqtcs::saveSmsAdvert));
    ConnectSave(saveWarehouseButton, this, action(&TFormqtcs::saveWarehouse));
    connect(deleteWarehouseButton, &QPushButton::clicked, this, action(&TFormqtcs::deleteWarehouse));
    ConnectSave(saveDomainButton, this, action(&TFormqtcs::saveDomain));
}

TFormqtcs::~TFormqtcs() = default;

void TFormqtcs::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_opened)   // shown again after the program was minimised: keep what was typed
        return;
    // Set before loading, so a failed load is not repeated at the next show.
    m_opened = true;
    // The settings come first, so the text fields are filled even if a query then throws. An error
    // while opening the sizes also skips the warehouses, because both run in the same guarded
    // call.
    guarded(this, [&] {
        fillFromSettings();
        openSizes();
        openWarehouses();
    });
}

void TFormqtcs::fillFromSettings()
{
    // Without settings the fields stay as they were built, empty and unchecked.
    if (!Global)
        return;
    m_pointsOwn->setText(Global->strjfz);
    m_pointsReferred->setText(Global->strjfz2);
    m_pointsReferrer->setText(Global->strjfz3);
    m_companyName->setText(Global->s_gsmc);
    m_companyAddress->setText(Global->s_gsdz);
    m_companyPhone->setText(Global->s_gsdh);
    // The switch is stored as text: only "是" counts as on, and any other value, an empty one
    // included, shows the box unchecked. printAfterSave() writes the same word.
    m_printAfterSave->setChecked(Global->str_savedy == QStringLiteral("是"));
    // This switch uses another pair of values, "Y" and "N", as written by smsSwitch().
    m_smsOn->setChecked(Global->strfdxr == QLatin1String("Y"));
    m_smsPort->setText(Global->icom);
    m_smsAdvert->setText(Global->strdxgg);
    m_domain->setText(Global->strfsk);
}

void TFormqtcs::openSizes() { reopen(m_sizeRows, OtherParameters::openSizes, m_sizes); }
void TFormqtcs::openWarehouses() { reopen(m_warehouseRows, OtherParameters::openWarehouses, m_warehouses); }

// Returns true only when the file was written, so callers can show their success message on that.
// On failure the error has already been shown here.
bool TFormqtcs::writeSettings()
{
    QString error;
    if (Global && Global->SaveSettings(&error))
        return true;
    // The general text covers the cases without a reason, such as Global being null, where
    // SaveSettings() is never called and the error stays empty.
    Msg::error(this, error.isEmpty() ? QStringLiteral("设置文件无法写入") : error);
    return false;
}

void TFormqtcs::closeWindow()
{
    // Inside the main window the parent is the MDI frame, and that is what has to close; a window
    // shown on its own closes itself.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->close();
    else
        close();
}

void TFormqtcs::saveHeader()
{
    // The values change in memory first and are then written. If the write fails they stay changed
    // for the rest of the run, and only the error message appears.
    Global->s_gsmc = m_companyName->text();
    Global->s_gsdz = m_companyAddress->text();
    Global->s_gsdh = m_companyPhone->text();
    if (writeSettings())
        Msg::information(this, QStringLiteral("保存成功！"));
}

void TFormqtcs::printAfterSave(bool checked)
{
    // The box has already changed when this runs. Success is silent; only a failed write produces
    // a message.
    Global->str_savedy = checked ? QStringLiteral("是") : QStringLiteral("否");
    writeSettings();
}

void TFormqtcs::saveSize()
{
    // An empty field counts as 1, so pressing save without typing stores a size of 1 kilogram. A
    // field holding only blanks is not empty; it is trimmed to nothing below and refused as
    // invalid.
    if (m_size->text().isEmpty())
        m_size->setText(QStringLiteral("1"));
    const QString text = m_size->text().trimmed();
    bool ok = false;
    // The C locale keeps the point as decimal sign whatever the system's regional settings are, so
    // "14.5" gives 14.5 everywhere.
    const double size = QLocale::c().toDouble(text, &ok);
    // The second test is needed because the conversion accepts "inf" and "nan" and reports success
    // for them.
    if (!ok || !std::isfinite(size)) {
        Msg::error(this, QStringLiteral("“%1”不是有效的规格，请输入公斤数！").arg(m_size->text()));
        return;
    }
    // The field is cleared only after the insert. If the insert throws, the typed size is still
    // there for another try.
    OtherParameters::addSize(size);
    m_size->clear();
    m_size->setFocus();
    openSizes();
}

void TFormqtcs::deleteSize()
{
    const Query &qgg = m_sizeRows;
    // Nothing is asked or deleted when the query was never opened, holds no rows or has no current
    // row in the grid.
    if (!qgg.isOpen() || qgg.isEmpty() || m_sizes->currentRow() < 0)
        return;
    if (!Msg::question(this, QStringLiteral("您确定要删除你选择的这条记录吗？")))
        return;
    // The key is read from the grid's current row, so this has to happen before openSizes(), which
    // loads the rows again and goes back to the first one.
    OtherParameters::removeSize(m_sizes->currentValue(QStringLiteral("iid")));
    m_size->clear();
    openSizes();
}

void TFormqtcs::savePoints()
{
    // All three fields are checked before any is stored, so one refused field leaves the settings
    // untouched. The loop stops at the first field that is empty or exactly "0" and puts the focus
    // there, so the user sees one message at a time.
    for (QLineEdit *e : {m_pointsOwn, m_pointsReferred, m_pointsReferrer}) {
        if (e->text().isEmpty()) {
            Msg::information(this, QStringLiteral("不能为空！"));
            e->setFocus();
            return;
        }
        if (e->text() == QLatin1String("0")) {
            Msg::information(this, QStringLiteral("不能为0！"));
            e->setFocus();
            return;
        }
    }
    Global->strjfz = m_pointsOwn->text();
    Global->strjfz2 = m_pointsReferred->text();
    Global->strjfz3 = m_pointsReferrer->text();
    if (writeSettings())
        Msg::information(this, QStringLiteral("设置成功"));
}

void TFormqtcs::smsSwitch(bool checked)
{
    // fillFromSettings() compares with the same "Y", so the two places have to change together.
    Global->strfdxr = checked ? QStringLiteral("Y") : QStringLiteral("N");
    writeSettings();
}

void TFormqtcs::saveSmsPort()
{
    // Only an empty port is refused. The text is stored as typed, and by the note in the window 0
    // is a valid choice, meaning the infrared port.
    if (m_smsPort->text().isEmpty()) {
        Msg::information(this, QStringLiteral("串口不能为空！"));
        return;
    }
    Global->icom = m_smsPort->text();
    if (writeSettings())
        Msg::information(this, QStringLiteral("设置成功！"));
}

void TFormqtcs::saveSmsAdvert()
{
    // An empty advert is accepted, which is how an existing one is removed.
    Global->strdxgg = m_smsAdvert->text();
    if (writeSettings())
        Msg::information(this, QStringLiteral("设置成功！"));
}

void TFormqtcs::saveWarehouse()
{
    // Checked and stored in trimmed form: a name of blanks only is refused, and blanks around a
    // name do not reach the table.
    if (m_warehouse->text().trimmed().isEmpty()) {
        Msg::information(this, QStringLiteral("仓库名称不能为空！"));
        return;
    }
    OtherParameters::addWarehouse(m_warehouse->text().trimmed());
    // Reached only when the insert did not throw, so a failed save keeps the typed name.
    m_warehouse->clear();
    openWarehouses();
}

void TFormqtcs::deleteWarehouse()
{
    const Query &qck = m_warehouseRows;
    // The same conditions as in deleteSize(): an open query, at least one row and a current row,
    // all tested before the question is shown.
    if (!qck.isOpen() || qck.isEmpty() || m_warehouses->currentRow() < 0)
        return;
    if (!Msg::question(this, QStringLiteral("您确定要删除选择的这条记录吗？")))
        return;
    OtherParameters::removeWarehouse(m_warehouses->currentValue(QStringLiteral("iid")));
    // Fetches the rows anew, so the deleted one disappears and the first remaining row becomes
    // current.
    openWarehouses();
}

void TFormqtcs::saveDomain()
{
    // Stored without a check, so saving an emptied field clears the domain.
    Global->strfsk = m_domain->text();
    if (writeSettings())
        Msg::information(this, QStringLiteral("保存成功！"));
}
