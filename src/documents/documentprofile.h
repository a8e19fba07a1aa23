#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QVector>
#include <functional>
#include "platform/report/reportexport.h"
#include "data/storedcodes.h"
#include <optional>

class PreparedStatements;
class ServerLine;

// What differs between the document entry forms (sales, stock-in, recovery, rental return),
// as constant data. The store, the scratch table, the print fill, the list and the entry
// dialog read everything they need from here.

// Where a written column takes its value from.
//   "h.name"  the header values of the document (djh, drq, khbh, czy, zje ...)
//   "l.name"  the scratch line
//   "g.name"  the line's gas row in s_spmcb (empty when the gas is unknown)
//   "r.name"  the server line row just written, or a stored server line (undo, copy back)
//   empty     the constant
struct FieldMap {
    enum class Type { Text, Number, Keep, Date };
    QString column;
    QString from;
    Type type = Type::Text;       // Text: null -> ""; Number: null -> 0; Keep: as is
    QVariant constant = QVariant();
};

// One key column of a counter row and the row field compared with it.
struct CounterKey {
    QString column;
    QString from;                 // field of the server line row
    bool text = true;             // text: compared case-insensitively; else as a number
};

// A relative move of one counter column per document line: column := column + sign * quantity
// where the keys equal the line's. A save adds, the undo of a stored document subtracts with
// the stored line's own values. A missing counter row is created (before the move) only
// when `createMissing`; otherwise the move changes nothing.
struct CounterEffect {
    QString table;
    QString column;
    QVector<CounterKey> keys;
    QString quantity;             // field of the server line row
    int sign = 1;
    bool createMissing = false;
    QVector<FieldMap> createColumns;   // columns of a created row ("r." sources or constants)
};

struct GridColumnDef {
    QString field;
    QString title;
    bool readOnly = false;
    bool pickButton = false;
    bool number = false;
    int width = 90;
    bool money = false;   // shown rounded to cents (the cell keeps its value for typing)
};

struct TDocumentProfile {
    QString key;                  // "sales", "stockin", "recovery", "return"
    // Form
    QString formClass;            // TFormxzxsck ...
    QString caption;              // 气体销售管理
    QString resetCaption;         // 重填销售单
    QString saveCaption;          // 保存整张销售单
    QString dateLabel, numberLabel;
    QString partnerCodeLabel, partnerNameLabel;   // 客户编号 / 客户名称
    QString totalCaption;         // status panel 0; empty: no status bar, no total
    // Numbering
    QString numberPrefix;         // XS
    std::function<QString()> nextNumber;

    // Local scratch table: every column but iid, with its kind; text columns of a blank
    // line hold "", the others null.
    QString scratchTable;
    QVector<FieldMap> scratchColumns;
    QVector<GridColumnDef> gridColumns;
    QString blankColumn;          // a line is blank when this column is null or equals blankValue
    QVariant blankValue;
    QString totalColumn;          // summed into the status bar; empty: none
    // Row event run before a line is stored in the scratch table (the line formula).
    std::function<void(QVariantMap &line)> beforePost;

    // Server tables. Lines are written in scratch order, each followed by its extra lines;
    // the header last. Undo deletes lines, header, extra lines (in this order) by djh.
    QString headerTable;
    QVector<FieldMap> headerColumns;
    QString lineTable;
    QVector<FieldMap> lineColumns;
    // Completes a server line from its header and gas values (computed columns).
    std::function<void(ServerLine &row, const QVariantMap &header, const QVariantMap &gas)> completeLine;
    struct ExtraTable {
        QString table;
        QVector<FieldMap> columns;    // sources: "r." (the server line) and constants
    };
    QVector<ExtraTable> extraTables;
    QStringList gasColumns;           // columns read from s_spmcb for each line ("g." sources)

    QVector<CounterEffect> counters;
    // Headers of other documents that afterSave / afterDelete change (the rental document
    // of a return), locked right after the document's own header and before any counter
    // row, so that every write path takes its locks in one order. The save hands the header
    // it writes and the one it replaces, the delete an empty one and the stored one.
    std::function<void(PreparedStatements &st, const QVariantMap &header, const QVariantMap &replacedHeader)> lockReferenced;
    // Run inside the save / delete transaction after everything else (derived values
    // of other documents, e.g. the returned counts of a rental document). The save hands
    // the header it wrote and the header it replaced (empty for a new document).
    std::function<void(PreparedStatements &st, const QVariantMap &header, const QVariantMap &replacedHeader)> afterSave;
    std::function<void(PreparedStatements &st, const QVariantMap &storedHeader)> afterDelete;

    // The change path: stored server line -> scratch line ("r." the stored line, "h." the
    // current values such as czy).
    QVector<FieldMap> copyBackColumns;

    // Partner
    QString partnerCodeColumn;    // khbh / gysbh in the header table
    // The kind of code the partner column holds: the save refuses a code not stored of that
    // kind (StoredCodes) and writes the stored spelling and name. None: not checked.
    std::optional<StoredCodes::Kind> partnerKind;
    // The line field holding the gas code, which the save refuses when no gas is stored under
    // it and whose gas row the "g." sources read. Empty: the lines name no gas.
    QString lineGasColumn = QStringLiteral("spbh");
    QString partnerNameColumn;    // khmc / gysmc: the list's name filter
    // A document that refers to another one (the rental number of a return): the header
    // column and its label. The partner pick then picks that document, which gives the
    // partner; the partner fields are read-only.
    QString referenceColumn;
    QString referenceLabel;

    // Printing
    QString reportTemplate;       // wbq_yhpc.rmf
    QString printQuantity;        // line field printed as the quantity text (ddsl)
    QString printReturnedEmpties = QStringLiteral("fhkpsl");   // line field printed as fhkpsl
    bool printCylinderCounts = false;   // tb_mxb ljjpsl, fhkpsl
    bool printPaidOwed = false;         // tb_khb yfkje, qkje
    bool printTons = false;    // tb_mxb xsqsl, in the preview and on paper alike
    bool printTotalAsQuantity = true;   // tb_khb ddsl: the total as text (else 0)
    bool printPartnerOnLines = false;   // tb_mxb khmc, lxr: the partner name and contact
    bool printPriceRoundedInPreview = false;   // tb_mxb dj to cents in the preview
    ReportExport::Formats previewExports = {ReportExport::Format::Pdf};   // the files the preview writes
};

namespace DocumentProfiles {
const TDocumentProfile &sales();
const TDocumentProfile &stockIn();
const TDocumentProfile &recovery();
const TDocumentProfile &rentalReturn();
}
