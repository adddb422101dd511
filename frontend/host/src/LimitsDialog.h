#pragma once
// The host's dialog for the control's limits request: the limit values of
// the selected places for one measurement column, editable, stored in
// 0100_Grenzwert on OK. The column can be changed in the dialog; the one
// shown last is the column handed back to the control.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QDialog>

#include "Catalog.h"
#include "Limits.h"
#include "runtime/Error.h"

class QComboBox;
class QTableWidget;
class QLabel;

namespace host {

class LimitsDialog : public QDialog {
    Q_OBJECT
public:
    // columns: the grid columns offered, with their headings; col the one
    // the request named (a column without limits shows the first offered).
    LimitsDialog(engine::Database& frontend, const rt::Regional& regional, std::vector<std::int32_t> messIds, std::vector<std::pair<int, std::string>> columns,
                 int col, const Captions& texts, QWidget* parent = nullptr);

    int column() const { return col_; }
    QTableWidget* table() const { return table_; }
    QComboBox* columnBox() const { return columnBox_; }

    // Stores the edits of the column shown; false after an error (reported
    // through the error handler, the dialog keeps the user's texts).
    bool store();

    // How errors are shown: a message box "<number> <description>" unless
    // replaced (tests).
    std::function<void(const rt::Error&)> onError;

    void accept() override;

private:
    void showColumn(int col);
    void columnChosen(int index);

    LimitsStore store_;
    std::vector<std::int32_t> ids_;
    std::vector<std::pair<int, std::string>> columns_;
    const Captions& texts_;
    std::vector<LimitRow> rows_;
    int col_ = 0;
    bool edited_ = false;
    bool loading_ = false;
    QComboBox* columnBox_ = nullptr;
    QTableWidget* table_ = nullptr;
    QLabel* note_ = nullptr;
};

// "<number> <description>" in a message box with OK only.
void showError(QWidget* parent, const rt::Error& e);

} // namespace host
