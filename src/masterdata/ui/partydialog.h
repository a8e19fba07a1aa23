#pragma once
#include <QDialog>
#include <functional>
#include "data/query.h"
#include "masterdata/partystore.h"

class QLineEdit;
class QPushButton;
class QGroupBox;
class DBGrid;

// The gas fields of an owed-cylinder row: code (search text, then the picked code) with
// its ">>>" pick button, name, unit and model text filled by the pick, and the count.
// Editing the code after a pick clears what the pick filled, so code and name agree.
class GasRowPanel : public QObject {
    Q_OBJECT
public:
    GasRowPanel(QWidget *owner, QLineEdit *code, QPushButton *pick, QLineEdit *name, QLineEdit *unit,
                QLineEdit *model, QLineEdit *count);
    void clear();
    void fill(const QString &code, const QString &name, const QString &unit, const QString &model, const QString &count);
    // The code holds typed text that no pick has confirmed.
    bool typedWithoutPick() const;
    PartyStore::OwedRow row() const;   // reads the count; throws on a count that is no number
    void pick();

private:
    QWidget *m_owner;
    QLineEdit *m_code, *m_name, *m_unit, *m_model, *m_count;
    QPushButton *m_pick;
    bool m_typed = false;
};

// The row editor "修改一行记录" of the owed-cylinder rows; its caller reads the fields.
class TFormxgyhkhxx : public QDialog {
    Q_OBJECT
public:
    explicit TFormxgyhkhxx(QWidget *parent = nullptr);
    GasRowPanel *panel() const { return m_panel; }
private:
    GasRowPanel *m_panel;
};

// The customer and supplier dialogs: header fields Edit1 to Edit7 and, for customers,
// the owed-cylinder rows. A save replaces the party by its code; a code typed over that
// belongs to another party asks before it is replaced.
class PartyDialog : public QDialog {
    Q_OBJECT
public:
    PartyDialog(PartyStore::Party party, QWidget *parent);
    PartyStore::Party party() const { return m_party; }

    void ini();     // ready for a new party, with the next code
    void clear();   // every field empty, no code asked for (a stored party is loaded next)
    // Filled with a stored party for a change (the code cannot be edited).
    void loadStored(const PartyStore::Header &h);
    // Runs after every save (the list refreshes itself).
    void setOnSaved(std::function<void()> f) { m_onSaved = std::move(f); }

    void save();          // "保存"
    void refillRow();     // "重填一行"
    void editRow();       // "修改一行"

protected:
    void closeEvent(QCloseEvent *e) override;
    void done(int r) override;

private:
    QString text(int edit) const;
    QLineEdit *edit(int n) const { return m_edits[n]; }
    bool checkHeader();
    PartyStore::Header header() const;
    void reloadRows(bool openingOnly, int selectIid);

    PartyStore::Party m_party;
    QLineEdit *m_edits[13] = {};
    QGroupBox *m_owedBox = nullptr;
    DBGrid *m_grid = nullptr;
    Query m_owedRows;   // the rows m_grid shows
    GasRowPanel *m_panel = nullptr;
    QString m_ownCode;   // the code this dialog loaded or saved
    QString m_proposed;  // the new code the reset handed out, until this dialog saves it
    std::function<void()> m_onSaved;
};

class TFormxzkhxx : public PartyDialog {
    Q_OBJECT
public:
    explicit TFormxzkhxx(QWidget *parent = nullptr) : PartyDialog(PartyStore::Party::Customer, parent) {}
};

class TFormxzgysxx : public PartyDialog {
    Q_OBJECT
public:
    explicit TFormxzgysxx(QWidget *parent = nullptr) : PartyDialog(PartyStore::Party::Supplier, parent) {}
};
