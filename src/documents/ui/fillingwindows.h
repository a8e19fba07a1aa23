#pragma once
#include "common/ui/listwindow.h"
#include "documents/filling.h"
#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

// "气体充装登记": the modal dialog of one filling record. `ini` resets it for a new record;
// the list's change path loads a stored one. The tons follow the size and the count.
class TFormxzqcz : public QDialog {
    Q_OBJECT
public:
    explicit TFormxzqcz(QWidget *parent = nullptr);

    void ini();                                  // the hidden button `ini`
    void loadStored(const QVariantMap &record);  // the list's change path
    // Called after every save with the number stored (the list reopens its query).
    void setOnSaved(std::function<void(const QString &)> f) { m_onSaved = std::move(f); }

    QComboBox *sizeBox() const { return m_size; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    Filling::Texts texts() const;
    bool check(Filling::Texts &t);
    void pickGas();
    void updateTons();
    void save();
    void preview();
    void design();

    QLineEdit *m_date, *m_number, *m_gasCode, *m_gasName, *m_count, *m_tons, *m_remark;
    QComboBox *m_size;
    QPushButton *m_saveButton, *m_closeButton, *m_previewButton, *m_designButton, *m_pickGas, *m_pickDate, *m_ini;
    QString m_loadedNumber;
    std::function<void(const QString &)> m_onSaved;
};

// "气体充装管理": the filling records of a period; new, change, delete and export.
class TFormrkglyhp : public ListWindow {
    Q_OBJECT
public:
    TFormrkglyhp();

protected:
    void buildQuery(Query &q) override;
    void addRecord() override;
    void editRecord() override;
    void deleteRecord() override;

private:
    void afterSave();
    QLineEdit *m_gasName, *m_from, *m_to;
};
