/*
 * Edits the measurement grid in place and writes it back to the database. An edit box is laid over
 * the current cell. Its keys commit by moving the focus to the grid and letting events run, and
 * they move the cell only when the commit has hidden the box. A cell commit rewrites the cell's
 * measurement row from the grid and may evaluate the cell against its limits, while a full save
 * pairs each grid row with a query row by MessID. Both writes map field i of a row to grid column
 * i + 1 and skip the fields writtenFromGrid excludes.
 */
#include "Editing.h"

#include <map>
#include <vector>

#include "Limits.h"
#include "Loading.h"
#include "MeasErrors.h"
#include "engine/Database.h"
#include "engine/QueryDef.h"
#include "engine/Recordset.h"
#include "grid/FlexGrid.h"
#include "runtime/Convert.h"
#include "runtime/Text.h"
#include "services/Zellenwege.h"
#include "toolkit/Keys.h"
#include "toolkit/TextBox.h"
#include "toolkit/UiServices.h"

namespace measgrid {

namespace {

constexpr const char* kQuery = "MessungenVonStromkreis";

// Offsets of the edit box inside the cell (twips), so that the cell's
// border stays visible around it.
constexpr int kBoxLeft = 100, kBoxTop = 70, kBoxNarrower = 75, kBoxLower = 30;

} // namespace

void EditorOeffnen(grid::FlexGrid& fg, tk::TextBox& box, int charCode) {
    // Codes 0..32 cover blank and control characters; they open the box on the cell's own text,
    // wholly selected, so typing replaces it.
    if (charCode >= 0 && charCode <= 32) {
        box.setText(fg.text());
        box.setSelStart(0);
        box.setSelLength(static_cast<long>(box.textLength()));
    } else {
        // Any other code opens the box on just that character with the caret after it, so the key
        // that opened the editor is kept as its first character.
        box.setText(rt::text::chrW(static_cast<std::uint32_t>(charCode)));
        box.setSelStart(1);
    }
    if (fg.cellWidth() > 0 && fg.cellHeight() > 0) {
        // The box is placed by the grid's own offset plus the cell's column and row positions.
        // Example: for a cell 1000 twips wide, the box is 925 wide and starts 100 to the right of
        // the cell's left edge.
        box.move(fg.left() + fg.colPos(fg.col()) + kBoxLeft, fg.top() + fg.rowPos(fg.row()) + kBoxTop,
                 fg.cellWidth() - kBoxNarrower, fg.cellHeight() - kBoxLower);
        box.setVisible(true);
        box.setFocus();
    }
}

void EditorTaste(grid::FlexGrid& fg, tk::TextBox& box, int& keyCode, const ModuleContext& ctx) {
    enum class Move { None, Next, Previous, Up, Down };
    Move move = Move::None;
    switch (keyCode) {
    case tk::key::Return:
    // 10 is the line-feed code and moves on like Return.
    case 10: move = Move::Next; break;
    case tk::key::Right:
        // Right leaves the cell only with the caret at the end or all text selected, and Left only
        // at the start or with all text selected; otherwise the caret moves within the text.
        if (static_cast<std::size_t>(box.selStart()) == box.textLength() || services::ganzerTextMarkiert(box)) move = Move::Next;
        break;
    case tk::key::Left:
        if (box.selStart() == 0 || services::ganzerTextMarkiert(box)) move = Move::Previous;
        break;
    case tk::key::Up: move = Move::Up; break;
    case tk::key::Down: move = Move::Down; break;
    case tk::key::Escape:
        // Hidden first: the LostFocus that the focus change raises then
        // commits nothing.
        box.setVisible(false);
        fg.setFocus();
        return;
    // Other keys return with keyCode unchanged, so the box handles them as typed.
    default: return;
    }
    if (move == Move::None) return;

    fg.setFocus();
    ctx.ui.doEvents();
    if (box.visible()) {
        // The commit failed and said so; the typed text must not be lost
        // to the next cell's text.
        box.setFocus();
        keyCode = 0;
        return;
    }
    switch (move) {
    case Move::Next: services::naechsteZelle(fg); break;
    case Move::Previous: services::vorherigeZelle(fg); break;
    case Move::Up: services::zeileHoch(fg); break;
    case Move::Down: services::zeileRunter(fg); break;
    case Move::None: break;
    }
    // The box reopens on the new cell's own text, wholly selected (code 0).
    EditorOeffnen(fg, box, 0);
    keyCode = 0;
}

bool writtenFromGrid(const std::string& name) {
    // MessID and StromkreisID are compared without regard to case, "Grenzwerte" exactly, and
    // "Reserve" on the first 7 characters, so "Reserve2" is skipped too.
    if (rt::text::equalsNoCase(name, "MessID") || rt::text::equalsNoCase(name, "StromkreisID")) return false;
    if (rt::text::startsWith(name, "s_") || rt::text::startsWith(name, "Gen_")) return false;
    return !(name == "Grenzwerte" || rt::text::left(name, 7) == "Reserve");
}

void FelderSchreiben(engine::Recordset& rs, const grid::FlexGrid& fg, int r, const ModuleContext&) {
    const int n = rs.fields().count();
    for (int i = 0; i < n; ++i) {
        // Grid column 0 is never written, and fields beyond the last column keep their values.
        // Example: with 30 fields and 25 columns, fields 0..23 are the candidates.
        const int k = i + 1;
        if (k >= fg.cols()) break;
        engine::Field f = rs.fields()[i];
        if (!writtenFromGrid(f.name())) continue;
        // Each field receives the cell's text; an empty cell gives an empty text.
        f.setValue(rt::Variant(fg.textMatrix(r, k)));
    }
}

void ZelleSpeichern(grid::FlexGrid& fg, int row, int col, const rt::Variant& circuit, const ModuleContext& ctx) {
    if (!ctx.state.backend || !ctx.state.frontend) throw err::notSet();
    // The grid row's RowData is the measurement's MessID, spliced into both back-end queries.
    const std::string m = std::to_string(fg.rowData(row));
    auto mess = ctx.state.backend->openRecordset("SELECT * FROM 0100_Messung WHERE MESSID = " + m);
    // Measurement and limits come from the back-end and the legend from the front-end; all three
    // are opened before the edit starts.
    auto limits = ctx.state.backend->openRecordset("SELECT * FROM 0100_Grenzwert WHERE MESSID = " + m);
    auto legend = ctx.state.frontend->openRecordset("SELECT * FROM A_StromkreisLegende WHERE StromkreisID = " +
                                                    circuitKeyText(circuit, ctx.regional));
    mess->edit();
    // Any exception cancels the pending edit before it leaves, so the cursor is not left in edit
    // mode.
    try {
        FelderSchreiben(*mess, fg, row, ctx);
        mess->update();
    } catch (...) {
        mess->cancelUpdate();
        throw;
    }
    if (col < kFirstUnevaluatedCol) {
        // GrenzwerteAnlegen's result decides whether the limit cursor is passed on; without it the
        // value is evaluated with no limit row.
        engine::Recordset* limitRow = GrenzwerteAnlegen(*limits, *mess, *legend, ctx) ? limits.get() : nullptr;
        // col - 1 is the field position of the cell, the inverse of the column mapping in
        // FelderSchreiben.
        const EvalCode code = MesswertBewerten(*mess, col - 1, limitRow, ctx);
        if (ctx.state.limitSupport != 0 && fg.row() == row && fg.col() == col) MarkCell(fg, code);
    }
}

std::string PlatzNummer(const std::string& t) {
    // Example: "5" gives "005" and "42" gives "042". "123" stays, because the right 3 of "00123"
    // are "123". "0" stays because its number is not above 0, and "1234" is too long to pad.
    if (rt::text::len(t) < 4 && rt::val(t) > 0) return rt::text::right("00" + t, 3);
    return t;
}

void MessungenSpeichern(const rt::Variant& circuit, grid::FlexGrid& fg, tk::TextBox&, const ModuleContext& ctx) {
    ctx.ui.setMousePointer(grid::kPointerBusy);
    // restore resets the pointer and shows the grid again only when it has data rows, so a grid
    // without them stays hidden.
    const auto restore = [&] {
        ctx.ui.setMousePointer(grid::kPointerDefault);
        if (fg.rows() > kFirstDataRow) fg.setVisible(true);
    };
    try {
        if (!ctx.state.frontend) throw err::notSet();
        auto query = ctx.state.frontend->queryDef(kQuery);
        query->setParameter("paraStromkreisID", circuit);
        auto rs = query->openRecordset(engine::RecordsetType::Dynaset);
        // The grid is hidden while rows are written; restore shows it again.
        fg.setVisible(false);

        // Grid rows by MessID: a place another user inserted or renumbered
        // since the loading moves the query's order, never the pairing.
        std::map<std::int32_t, int> rowOf;
        for (int r = kFirstDataRow; r < fg.rows(); ++r)
            if (const std::int32_t id = fg.rowData(r); id != 0) rowOf.emplace(id, r);
        // The position is looked up once; when the field is not found, the value is read by name
        // for each row.
        const int messIdField = rs->fields().indexOf("MessID");
        // One flag per grid row, indexed by grid row number, used to find the rows the query did
        // not return.
        std::vector<char> written(static_cast<std::size_t>(fg.rows()), 0);
        for (; !rs->eof(); rs->moveNext()) {
            const rt::Variant id = messIdField >= 0 ? rs->value(messIdField) : rs->value("MessID");
            if (id.isNull()) continue;
            // A query row without a grid row is passed over and not written.
            const auto it = rowOf.find(rt::toLong(id, ctx.regional));
            if (it == rowOf.end()) continue;
            rs->edit();
            try {
                FelderSchreiben(*rs, fg, it->second, ctx);
                rs->update();
            } catch (...) {
                rs->cancelUpdate();
                throw;
            }
            written[static_cast<std::size_t>(it->second)] = 1;
        }
        rs->close();
        // The pointer and grid are restored before the reports, so the boxes come up over a
        // visible grid.
        restore();
        for (const auto& [id, r] : rowOf)
            if (!written[static_cast<std::size_t>(r)]) reportError(ctx, err::rowGone(id, r));
    } catch (const rt::Error& e) {
        // Rows written before the error stay written; the error is reported once and the function
        // returns normally.
        reportError(ctx, e);
        restore();
    }
}

} // namespace measgrid
