/*
 * Shows and edits the limit values of the requested MessIDs for one grid column at a time.
 * LimitsStore does the reading and writing, and a write happens only when the user has changed a
 * cell. The constructor builds a combo box of the offered columns, the table and a note label,
 * then shows the requested column. showColumn reloads rows_ and rebuilds the table with loading_
 * set, so filling cells is not taken for an edit. store copies rows_, takes the cell texts into
 * the copy and writes it. Switching columns or pressing OK stores first; a failed store keeps the
 * current column and the user's texts.
 */
#include "LimitsDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "runtime/Error.h"

namespace host {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
} // namespace

// Modal box with only OK: the error number, a space, then the description; used as the default
// onError.
void showError(QWidget* parent, const rt::Error& e) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("pruefgrid"),
                    QString::number(e.number()) + " " + q(e.description()), QMessageBox::Ok, parent);
    box.exec();
}

LimitsDialog::LimitsDialog(engine::Database& frontend, const rt::Regional& regional, std::vector<std::int32_t> messIds,
                           std::vector<std::pair<int, std::string>> columns, int col, const Captions& texts,
                           QWidget* parent)
    : QDialog(parent), store_(frontend, regional), ids_(std::move(messIds)), columns_(std::move(columns)), texts_(texts) {
    // Default error reporting, owned by the dialog; a caller such as the main window replaces it
    // after construction.
    onError = [this](const rt::Error& e) { showError(this, e); };
    setWindowTitle(q(texts_.text("Grenzwerte")));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(q(texts_.text("&Spalte")) + ":", this);
    columnBox_ = new QComboBox(this);
    label->setBuddy(columnBox_);
    for (const auto& [c, heading] : columns_) columnBox_->addItem(q(heading), c);
    layout->addWidget(label);
    layout->addWidget(columnBox_);
    table_ = new QTableWidget(this);
    table_->setTabKeyNavigation(false);   // Tab leaves the table, arrows move in it
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table_);
    note_ = new QLabel(this);
    note_->setWordWrap(true);
    layout->addWidget(note_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(q(texts_.text("OK")));
    buttons->button(QDialogButtonBox::Cancel)->setText(q(texts_.text("Abbrechen")));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &LimitsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &LimitsDialog::reject);
    // loading_ is true while showColumn fills the table, so only the user's own changes set
    // edited_.
    connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem*) {
        if (!loading_) edited_ = true;
    });
    setTabOrder(columnBox_, table_);
    setTabOrder(table_, buttons);

    // index stays 0 when col is not among columns_, so the first offered column is shown; if
    // several entries match, the last one wins.
    int index = 0;
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].first == col) index = static_cast<int>(i);
    // With no columns offered the combo box is empty, so the requested column is shown directly
    // without a selection.
    if (columns_.empty()) {
        col_ = col;
        showColumn(col);
    } else {
        columnBox_->setCurrentIndex(index);
        showColumn(columns_[static_cast<std::size_t>(index)].first);
    }
    // Connected only after the first setCurrentIndex, so building the dialog does not run
    // columnChosen before showColumn has set col_.
    connect(columnBox_, &QComboBox::currentIndexChanged, this, &LimitsDialog::columnChosen);
    resize(560, 360);
}

void LimitsDialog::showColumn(int col) {
    col_ = col;
    // Number and names of the limit columns; e.g. FIT gives "fit min" and "fit max", so the table
    // gets 2 + 2 = 4 columns.
    const std::vector<std::string> fields = limitFieldsOf(measurementField(col));
    try {
        rows_ = store_.read(ids_, col);
    } catch (const rt::Error& e) {
        // On a read error the table is rebuilt with no rows and the error goes through onError;
        // the dialog stays open.
        rows_.clear();
        onError(e);
    }
    loading_ = true;
    table_->clear();
    table_->setColumnCount(2 + static_cast<int>(fields.size()));
    table_->setRowCount(static_cast<int>(rows_.size()));
    QStringList headers{q(texts_.text("Platz")), q(texts_.text("Messwert"))};
    for (const auto& f : fields) headers << q(texts_.text("Grenzwert")) + " " + q(f);
    table_->setHorizontalHeaderLabels(headers);
    int missing = 0;
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
        const LimitRow& row = rows_[static_cast<std::size_t>(r)];
        // Place and measured value can be selected but never edited.
        auto fixed = [](const std::string& s) {
            auto* item = new QTableWidgetItem(q(s));
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            return item;
        };
        table_->setItem(r, 0, fixed(row.place));
        table_->setItem(r, 1, fixed(row.value));
        for (std::size_t i = 0; i < row.limits.size(); ++i) {
            auto* item = new QTableWidgetItem(q(row.limits[i]));
            // A place without a 0100_Grenzwert row gets cells that are neither enabled nor
            // editable, since write skips such rows anyway.
            if (!row.hasLimits) item->setFlags(Qt::ItemIsSelectable);
            table_->setItem(r, 2 + static_cast<int>(i), item);
        }
        if (!row.hasLimits) ++missing;
    }
    // Puts the cursor on the first limit cell, so typing starts there; skipped when there is no
    // row or no limit field.
    if (!rows_.empty() && !fields.empty()) table_->setCurrentCell(0, 2);
    // Three cases: the column has no limit fields; some places lack a limit row; otherwise no
    // note.
    note_->setText(fields.empty() ? q(texts_.text("Diese Spalte hat keine Grenzwerte."))
                   : missing     ? q(texts_.text("Plätze ohne Grenzwerte werden beim Laden angelegt."))
                                 : QString());
    loading_ = false;
    // A newly shown column starts unedited, whatever the previous column held.
    edited_ = false;
}

void LimitsDialog::columnChosen(int index) {
    const int col = columnBox_->itemData(index).toInt();
    // Choosing the column already shown does nothing; this also swallows the index change made
    // while building the dialog.
    if (col == col_) return;
    // Unsaved edits are stored before switching; if that fails the combo box is set back to col_
    // with its signals blocked, so this handler does not run again and the table keeps the user's
    // texts.
    if (edited_ && !store()) {
        const QSignalBlocker block(columnBox_);
        for (int i = 0; i < columnBox_->count(); ++i)
            if (columnBox_->itemData(i).toInt() == col_) columnBox_->setCurrentIndex(i);
        return;
    }
    showColumn(col);
}

bool LimitsDialog::store() {
    if (!edited_) return true;
    // Works on a copy so rows_ still holds the last stored state if write throws.
    std::vector<LimitRow> rows = rows_;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (std::size_t i = 0; i < rows[static_cast<std::size_t>(r)].limits.size(); ++i)
            if (auto* item = table_->item(r, 2 + static_cast<int>(i)))
                rows[static_cast<std::size_t>(r)].limits[i] = item->text().toStdString();
    try {
        store_.write(rows, col_);
    } catch (const rt::Error& e) {
        onError(e);
        return false;
    }
    // Only after a successful write does the copy become the dialog's state.
    rows_ = std::move(rows);
    edited_ = false;
    return true;
}

void LimitsDialog::accept() {
    // Commit an open cell editor first: OK by Enter must not lose the text
    // typed last.
    if (QWidget* editor = QApplication::focusWidget(); editor && editor->parentWidget() == table_->viewport())
        QMetaObject::invokeMethod(table_, "commitData", Q_ARG(QWidget*, editor));
    // The dialog closes only when nothing was edited or the write succeeded; after an error it
    // stays open with the texts as typed.
    if (store()) QDialog::accept();
}

} // namespace host
