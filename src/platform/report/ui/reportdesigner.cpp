#include "platform/report/ui/reportdesigner.h"
#include "platform/report/reportrender.h"
#include "platform/ui/msg.h"
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

ReportDesigner::ReportDesigner(const QString &path, ReportData data, const QString &dataError, QWidget *parent)
    : QDialog(parent), m_path(path), m_data(std::move(data)), m_dataError(dataError)
{
    setObjectName(QStringLiteral("ReportDesigner"));
    setWindowTitle(QStringLiteral("报表设计 - %1").arg(QDir::toNativeSeparators(path)));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    auto *top = new QVBoxLayout(this);
    auto *split = new QSplitter(this);
    top->addWidget(split, 1);

    auto *left = new QWidget(split);
    auto *ll = new QVBoxLayout(left);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->addWidget(new QLabel(QStringLiteral("字段（双击插入）"), left));
    m_fields = new QListWidget(left);
    m_fields->setObjectName(QStringLiteral("lstFields"));
    QStringList names = m_data.keys();
    std::sort(names.begin(), names.end());
    for (const QString &ds : names)
        for (const QString &f : m_data.value(ds).fields)
            m_fields->addItem(ds + QLatin1Char('.') + f);
    for (const QString &fn : {QStringLiteral("PAGE"), QStringLiteral("PAGES"), QStringLiteral("SUM(qdddb_s.ddje)"),
                              QStringLiteral("COUNT(qdddb_s)"), QStringLiteral("FORMAT(qkhdb_s.drq, \"yyyy年MM月dd日\")"),
                              QStringLiteral("FORMAT(qkhdb_s.ddje, \"#,##0.00\")"), QStringLiteral("CAPITALS(qkhdb_s.ddje)")})
        m_fields->addItem(fn);
    ll->addWidget(m_fields);

    m_edit = new QPlainTextEdit(split);
    m_edit->setObjectName(QStringLiteral("edTemplate"));
    m_edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto *right = new QWidget(split);
    auto *rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    auto *pageBar = new QHBoxLayout;
    pageBar->addWidget(new QLabel(QStringLiteral("预览第"), right));
    m_page = new QSpinBox(right);
    m_page->setObjectName(QStringLiteral("spPage"));
    m_page->setMinimum(1);
    pageBar->addWidget(m_page);
    pageBar->addWidget(new QLabel(QStringLiteral("页"), right));
    pageBar->addStretch();
    rl->addLayout(pageBar);
    auto *scroll = new QScrollArea(right);
    scroll->setBackgroundRole(QPalette::Dark);
    m_view = new QLabel;
    m_view->setObjectName(QStringLiteral("pageView"));
    scroll->setWidget(m_view);
    rl->addWidget(scroll, 1);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 3);
    split->setStretchFactor(2, 3);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    top->addWidget(m_status);
    auto *buttons = new QHBoxLayout;
    top->addLayout(buttons);
    buttons->addStretch();
    auto add = [&](const QString &name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    QPushButton *bRefresh = add(QStringLiteral("btnRefresh"), QStringLiteral("刷新预览"));
    QPushButton *bSave = add(QStringLiteral("btnSave"), QStringLiteral("保存"));
    QPushButton *bClose = add(QStringLiteral("btnClose"), QStringLiteral("关闭"));

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(500);
    connect(m_timer, &QTimer::timeout, this, [this] { refresh(); });
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] {
        m_modified = true;
        m_timer->start();
    });
    connect(m_fields, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *it) { m_edit->insertPlainText(QLatin1Char('[') + it->text() + QLatin1Char(']')); });
    connect(m_page, &QSpinBox::valueChanged, this, [this] { showPreviewPage(); });
    connect(bRefresh, &QPushButton::clicked, this, [this] { refresh(); });
    connect(bSave, &QPushButton::clicked, this, [this] { save(); });
    connect(bClose, &QPushButton::clicked, this, &QDialog::reject);

    QString text;
    QString note;
    QFile f(path);
    if (QFileInfo(path).isFile() && f.open(QIODevice::ReadOnly)) {
        text = QString::fromUtf8(f.readAll());
    } else {
        text = newTemplateText(QFileInfo(path).completeBaseName());
        note = QStringLiteral("报表模板不存在，保存后新建：%1").arg(QDir::toNativeSeparators(path));
    }
    setTemplateText(text);
    refresh();
    if (!note.isEmpty())
        m_status->setText(note + QLatin1Char('\n') + m_status->text());
    resize(1280, 800);
}

QString ReportDesigner::templateText() const { return m_edit->toPlainText(); }

void ReportDesigner::setTemplateText(const QString &text)
{
    m_edit->setPlainText(text);
    m_modified = false;
    m_timer->stop();
}

QString ReportDesigner::statusText() const { return m_status->text(); }

bool ReportDesigner::refresh()
{
    m_timer->stop();
    try {
        const ReportTemplate tpl = ReportTemplate::parse(templateText().toUtf8(), QDir::toNativeSeparators(m_path));
        ReportTemplate named = tpl;
        named.path = m_path;
        m_prepared = ReportEngine::prepare(named, m_data, QFileInfo(m_path).absolutePath());
        m_page->setMaximum(qMax(1, int(m_prepared.pages.size())));
        m_status->setStyleSheet(QString());
        m_status->setText(m_dataError.isEmpty()
                              ? QStringLiteral("共 %1 页").arg(m_prepared.pages.size())
                              : QStringLiteral("共 %1 页（%2）").arg(m_prepared.pages.size()).arg(m_dataError));
        showPreviewPage();
        return true;
    } catch (const DbError &e) {
        m_status->setStyleSheet(QStringLiteral("color: red"));
        m_status->setText(e.text());
        return false;
    }
}

void ReportDesigner::showPreviewPage()
{
    const int i = m_page->value() - 1;
    if (i < 0 || i >= m_prepared.pages.size()) {
        m_view->clear();
        return;
    }
    m_view->setPixmap(QPixmap::fromImage(ReportRender::pageImage(m_prepared.pages.at(i), 96.0 / 25.4)));
    m_view->adjustSize();
}

bool ReportDesigner::save()
{
    const QString shown = QDir::toNativeSeparators(m_path);
    try {
        ReportTemplate::parse(templateText().toUtf8(), shown);
    } catch (const DbError &e) {
        Msg::warning(this, QStringLiteral("模板有错误，没有保存。\n%1").arg(e.text()));
        return false;
    }
    const QFileInfo dir(QFileInfo(m_path).absolutePath());
    const QFileInfo file(m_path);
    if (!dir.isDir() || !dir.isWritable() || (file.exists() && !file.isWritable())) {
        Msg::warning(this, QStringLiteral("报表文件夹不能写入，模板没有保存：%1").arg(shown));
        return false;
    }
    QSaveFile out(m_path);
    if (!out.open(QIODevice::WriteOnly) || out.write(templateText().toUtf8()) < 0 || !out.commit()) {
        Msg::warning(this, QStringLiteral("模板没有保存：%1\n%2").arg(shown, out.errorString()));
        return false;
    }
    m_modified = false;
    Msg::information(this, QStringLiteral("模板已保存：%1").arg(shown), QStringLiteral("提示"));
    return true;
}

bool ReportDesigner::confirmClose()
{
    if (!m_modified)
        return true;
    if (!Msg::question(this, QStringLiteral("模板已修改，要保存吗？")))
        return true;
    return save();
}

void ReportDesigner::reject()
{
    if (!confirmClose())
        return;
    m_closing = true;
    QDialog::reject();
}

void ReportDesigner::closeEvent(QCloseEvent *e)
{
    if (!m_closing && !confirmClose()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

QString ReportDesigner::newTemplateText(const QString &title)
{
    return QStringLiteral(R"({
  "title": "%1",
  "page": {"size": "A4", "margins": {"left": 15, "top": 12, "right": 15, "bottom": 12}},
  "master": {"dataset": "qkhdb_s"},
  "detail": {"dataset": "qdddb_s", "link": "zdjh"},
  "bands": {
    "pageHeader": {"height": 18, "items": [
      {"type": "text", "x": 0, "y": 0, "w": 180, "h": 9, "text": "[qkhdb_s.gsmc]", "align": "center", "font": {"family": "黑体", "size": 16, "bold": true}},
      {"type": "text", "x": 0, "y": 9, "w": 180, "h": 8, "text": "%1", "align": "center", "font": {"family": "宋体", "size": 13}}
    ]},
    "detail": {"height": 7, "items": [
      {"type": "text", "x": 0, "y": 0, "w": 30, "h": 7, "text": "[qdddb_s.spmc]", "frame": "all"}
    ]},
    "pageFooter": {"height": 8, "items": [
      {"type": "text", "x": 0, "y": 0, "w": 180, "h": 8, "text": "第[PAGE]页 共[PAGES]页", "align": "center"}
    ]}
  }
}
)").arg(title);
}
