/*
 * Creates, renumbers and deletes the places of a circuit in the back-end's 0100_Messung table and
 * moves their 0100_Grenzwert limit rows, keeping the grid's row data, which holds each row's
 * MessID, in step with them. PlatzAnlegen and PlatzLoeschen reach the back-end only through the
 * module state. GrenzwerteVerschieben works on the database it is given. GrenzwerteVerschieben
 * reads the same row data that ZeilennummernVerschieben rewrites, so the two see different MessIDs
 * depending on which runs first.
 */
#include "Rows.h"

#include "MeasErrors.h"
#include "engine/Database.h"
#include "engine/Engine.h"
#include "engine/Recordset.h"
#include "grid/FlexGrid.h"
#include "runtime/Convert.h"
#include "services/NeueID.h"

namespace measgrid {

namespace {

engine::Database& backendOf(const ModuleContext& ctx) {
    // Throws instead of returning a null reference when no back-end is set.
    if (!ctx.state.backend) throw err::notSet();
    return *ctx.state.backend;
}

} // namespace

std::optional<std::int32_t> PlatzAnlegen(const rt::Variant& circuit, const ModuleContext& ctx) {
    engine::Database& db = backendOf(ctx);
    auto rs = db.openRecordset("0100_Messung", engine::RecordsetType::Table);
    rs->addNew();
    // The identifier is counted while the new row is still pending, so cancelUpdate below can drop
    // that row and nothing is stored.
    const services::NeueIdResult id = services::NeueIDGezaehlt(ctx, db, "", rs->name());
    if (!id.counted) {
        // Never a place with an identifier that was not counted (0, or one
        // the counter does not hold).
        rs->cancelUpdate();
        rs->close();
        return std::nullopt;
    }
    rs->field("MessID") = id.id;
    rs->field("StromkreisID") = circuit;
    rs->update();
    rs->close();
    return id.id;
}

bool EinfuegenVor(int col, int colSel, int cols) {
    if (colSel == col) return false;
    // With cols = 20: col 18 and colSel 2 gives true, col 1 and colSel 19 gives true, and col 5
    // and colSel 19 gives false.
    return (col == cols - 2 && colSel == 2) || (colSel == cols - 1 && col <= 2);
}

void GrenzwerteVerschieben(grid::FlexGrid& fg, int r, std::int32_t messId, const rt::Variant& circuit,
                           engine::Database& db, const ModuleContext& ctx) {
    auto rs = db.openRecordset("SELECT * FROM 0100_Grenzwert WHERE StromkreisID = " + rt::textOf(circuit, ctx.regional),
                               engine::RecordsetType::Dynaset);
    // Rows hold 10, 11 and 12 and the new place is 13: limits of 12 go to 13, then 11 to 12, then
    // 10 to 11. Going bottom-up keeps findFirst from hitting a row that was just renamed.
    std::int32_t m = messId;
    for (int i = fg.rows() - 1; i >= r; --i) {
        const std::int32_t n = fg.rowData(i);
        rs->findFirst("MessID = " + std::to_string(n));
        if (!rs->noMatch()) {
            rs->edit();
            rs->field("MessID") = m;
            rs->update();
        }
        // m advances even for a place without a limit row, so later places still shift by exactly
        // one.
        m = n;
    }
    rs->close();
}

void ZeilennummernVerschieben(grid::FlexGrid& fg, int r, std::int32_t messId) {
    const int last = fg.rows() - 1;
    // Rows holding x, 10 and 11 with messId 13 become 10, 11 and 13.
    for (int i = r; i < last; ++i) fg.setRowData(i, fg.rowData(i + 1));
    fg.setRowData(last, messId);
}

bool PlatzLoeschen(grid::FlexGrid& fg, int row, const ModuleContext& ctx) {
    engine::Database& db = backendOf(ctx);
    auto rs = db.openRecordset("select * FROM 0100_Messung WHERE MessID =" + std::to_string(fg.rowData(row)),
                               engine::RecordsetType::Dynaset);
    if (rs->eof()) return false;
    rs->deleteRecord();
    rs->close();
    // At kEmptyGridRows the grid keeps its single data row.
    if (fg.rows() > kEmptyGridRows) fg.removeItem(row);
    return true;
}

} // namespace measgrid
