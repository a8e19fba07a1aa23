/*
 * Shows the dialog that imports an Excel workbook into one kind of master data. Captions and
 * button texts come from ExcelImport::member for the given kind. importFile takes the user from
 * choosing a file through opening it and running the import to the success message, and then
 * accepts the dialog. A cancelled or failed import leaves the dialog open for another try, so
 * RunExcelImport returns true only after an import has completed.
 */
#include "masterdata/ui/excelimportform.h"
#include "platform/ui/desktopopen.h"
#include "data/dbhouse.h"
#include "platform/desktop.h"
#include "platform/workbook.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/guard.h"
#include "platform/ui/msg.h"
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
bool twoImports(ExcelImport::Kind k)
{
    using K = ExcelImport::Kind;
    return k == K::Supplier || k == K::SupplierOwed || k == K::Customer || k == K::CustomerOwed;
}
bool isOwed(ExcelImport::Kind k)
{
    return k == ExcelImport::Kind::SupplierOwed || k == ExcelImport::Kind::CustomerOwed;
}
// Its own inverse for the four paired kinds: Supplier gives SupplierOwed and back. A kind without
// a partner returns itself.
ExcelImport::Kind partner(ExcelImport::Kind k)
{
    using K = ExcelImport::Kind;
    switch (k) {
    case K::Supplier: return K::SupplierOwed;
    case K::SupplierOwed: return K::Supplier;
    case K::Customer: return K::CustomerOwed;
    case K::CustomerOwed: return K::Customer;
    default: return k;
    }
}
}

TExcelImportForm::TExcelImportForm(ExcelImport::Kind kind, QWidget *parent) : QDialog(parent), m_kind(kind)
{
    const ExcelImport::Member &m = ExcelImport::member(kind);
    // Drops the leading letter of the class name to form the object name.
    setObjectName(m.className.mid(1));
    setWindowTitle(m.caption);
    setMinimumSize(560, 260);
    auto *v = new QVBoxLayout(this);

    m_link = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(m.linkCaption.toHtmlEscaped()), this);
    m_link->setObjectName(QStringLiteral("Label2"));
    m_link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(m_link, &QLabel::linkActivated, this, [this] { openSampleFolder(); });
    v->addWidget(m_link);

    auto *hint1 = new QLabel(QStringLiteral("提示：基础资料导入的主要功能是：将事先以Excel编辑好的固定格式导入到软件相应的资料档案中，请严格参照"), this);
    auto *hint2 = new QLabel(QStringLiteral("上方的样例格式进行编辑后再导入,如格式不同，则会发生数据导入错误！"), this);
    hint1->setWordWrap(true);
    hint2->setWordWrap(true);
    v->addWidget(hint1);
    v->addWidget(hint2);
    v->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // The first button belongs to the plain kind, whichever of the pair opened the dialog. For
    // SupplierOwed, first is Supplier and its button is hidden, while second is SupplierOwed and
    // its button shows. The click handlers copy the kind because these locals end with the
    // constructor.
    const ExcelImport::Kind first = isOwed(kind) ? partner(kind) : kind;
    m_firstButton = new QPushButton(ExcelImport::member(first).buttonCaption, this);
    m_firstButton->setObjectName(QStringLiteral("BitBtn1"));
    buttons->addWidget(m_firstButton);
    connect(m_firstButton, &QPushButton::clicked, this, [this, first] { importFile(first); });
    if (twoImports(kind)) {
        const ExcelImport::Kind second = partner(first);
        m_secondButton = new QPushButton(ExcelImport::member(second).buttonCaption, this);
        m_secondButton->setObjectName(QStringLiteral("BitBtn2"));
        buttons->addWidget(m_secondButton);
        connect(m_secondButton, &QPushButton::clicked, this, [this, second] { importFile(second); });
        // One of the two imports is offered: the owed-cylinder one without the link.
        m_firstButton->setVisible(!isOwed(kind));
        m_link->setVisible(!isOwed(kind));
        m_secondButton->setVisible(isOwed(kind));
    }
    buttons->addStretch(1);
    v->addLayout(buttons);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("pg1"));
    // An idle bar needs a range above zero, since Qt shows a moving busy bar for 0 to 0.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    v->addWidget(m_progress);
}

void TExcelImportForm::openSampleFolder()
{
    OpenWithDesktopOrTell(this, QDir(Tdbhouse::programDir()).filePath(ExcelImport::SampleFolder));
}

bool TExcelImportForm::importFile(ExcelImport::Kind kind)
{
    const QString path = FileDialogs::getOpenFileName(this, QString(),
        QStringLiteral("Excel files (*.xls *.xlsx);;All files (*.*)"), Tdbhouse::programDir());
    if (path.isEmpty())
        return false;
    Workbook book;
    QString error;
    // The expected shape comes from the number of columns this kind defines, so a workbook is
    // opened for one particular import.
    if (!book.open(path, &error, Workbook::importShape(int(ExcelImport::member(kind).columns.size())))) {
        Msg::error(this, error);
        return false;
    }
    ExcelImport::Result result;
    const bool ok = guarded(this, [&] {
        // One row is left out of the total: 51 rows give a range of 50. The lower bound of 1 keeps
        // a workbook with one row or none from turning the bar into a busy indicator.
        m_progress->setRange(0, std::max(1, book.rowCount() - 1));
        m_progress->setValue(0);
        result = ExcelImport::run(book, kind, [this](int done, int) {
            m_progress->setValue(done);
            // Lets the window repaint every 50 rows. User input is held back so that a click
            // cannot start a second import or close the dialog during this one.
            if (done % 50 == 0)
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    });
    // The bar is reset after success and failure alike, before the outcome is looked at.
    m_progress->setValue(0);
    if (!ok)
        return false;
    Msg::information(this, ExcelImport::successMessage(result));
    accept();
    return true;
}

bool RunExcelImport(ExcelImport::Kind kind, QWidget *parent)
{
    TExcelImportForm form(kind, parent);
    return Modal::exec(&form) == QDialog::Accepted;
}
