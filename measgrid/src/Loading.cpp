#include "Loading.h"

#include <cmath>
#include <optional>
#include <vector>

#include "ColumnCatalog.h"
#include "Limits.h"
#include "engine/Database.h"
#include "engine/Engine.h"
#include "engine/Errors.h"
#include "engine/QueryDef.h"
#include "engine/Recordset.h"
#include "grid/FlexGrid.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Text.h"
#include "services/ColumnWidths.h"
#include "services/Schluessel.h"
#include "settings/Store.h"
#include "toolkit/UiServices.h"

namespace measgrid {

namespace {

constexpr const char* kDefaultQuery = "MessungenVonStromkreis";


// Fields that never show: "Grenzwerte" and those whose first seven
// characters are "Reserve".
bool neverShown(const std::string& name) {
    return name == "Grenzwerte" || rt::text::left(name, 7) == "Reserve";
}

bool bookkeeping(const std::string& name) {
    return rt::text::startsWith(name, "s_") || rt::text::startsWith(name, "Gen_");
}

// The busy pointer of the loading is the screen's; the grid's own
// MousePointer belongs to the callers that set it (row deletion,
// compaction), which reset it after the loading.
void showPointer(const ModuleContext& ctx, int shape) { ctx.ui.setMousePointer(shape); }

} // namespace

std::string circuitKeyText(const rt::Variant& circuit, const rt::Regional& regional) {
    return services::Schluesseltext(
        circuit, regional, [] { return err::noCircuit(); },
        [](const std::string& shown) { return err::circuitNotNumber(shown); });
}

namespace {

// The limit rows a loading creates are stored in one transaction of the
// back-end's workspace, committed when the rows are shown or the loading
// ends with an error (what was stored stays stored either way); each row
// is then not a commit of its own to the disk. A message box commits what
// was stored so far first (the next row begins a new transaction), so the
// write lock is never held while the user reads a message.
//
// A commit that fails (another connection keeps the file locked beyond the
// engine's wait) rolls the transaction back: the rows of this loading are
// then not stored (the next loading creates them again), and no
// transaction stays open to swallow the later writes of the workspace.
//
// When the front-end database lies in the same workspace (one engine for
// both), a transaction spans the front-end's connection too, and its reads
// of the back-end through the link (a measurement row read afresh after a
// commit) keep a read lock on the back-end file that the back-end's own
// commit would wait for in vain. So once a message box has committed early,
// the remaining rows of such a loading are stored each on its own.
class LimitBatch {
public:
    LimitBatch(engine::Database& backend, engine::Database& frontend)
        : ws_(backend.workspace()), sharedWorkspace_(&frontend.workspace() == &ws_) {
        begin();
    }
    void begin() {
        if (open_ || (committedEarly_ && sharedWorkspace_)) return;
        ws_.beginTrans();
        open_ = true;
    }
    // Commits what was stored so far before a message box.
    void commitEarly() {
        committedEarly_ = true;
        commit();
    }
    ~LimitBatch() {
        try {
            commit();
        } catch (const rt::Error&) {
            // the caller already reports an error of its own
        }
    }
    void commit() {
        if (!open_) return;
        open_ = false;
        try {
            ws_.commitTrans();
        } catch (const rt::Error&) {
            try {
                ws_.rollback();
            } catch (const rt::Error&) {
                // the commit's error is the one to report
            }
            throw;
        }
    }

private:
    engine::Workspace& ws_;
    bool sharedWorkspace_;
    bool open_ = false;
    bool committedEarly_ = false;
};

} // namespace

void MessungenLaden(std::int32_t hideEmpty, const std::string& queryName, grid::FlexGrid& fg,
                    const rt::Variant& circuit, const ModuleContext& ctx) {
    try {
        // The selection to restore at the end.
        int rowSelEnd = fg.rowSel(), row = fg.row(), colSelEnd = fg.colSel(), col = fg.col();

        // The circuit's rows come through the host's stored query, so the
        // host decides their order and which fields they carry.
        if (!ctx.state.frontend) throw err::notSet();
        engine::Database& front = *ctx.state.frontend;
        auto query = front.queryDef(queryName.empty() ? kDefaultQuery : queryName);
        const std::string key = circuitKeyText(circuit, ctx.regional);
        query->setParameter("paraStromkreisID", circuit);
        auto mess = query->openRecordset(engine::RecordsetType::Dynaset);

        // Limit rows go straight to the back-end; the legend (the circuit's
        // protective device) comes from the host's query.
        if (!ctx.state.backend) throw err::notSet();
        auto limits = ctx.state.backend->openRecordset("SELECT * FROM 0100_Grenzwert WHERE StromkreisID = " + key);
        auto legend = front.openRecordset("SELECT * FROM A_StromkreisLegende WHERE StromkreisID = " + key);

        // No repaint while the rows are filled; one data row is the least
        // the grid keeps.
        fg.setRedraw(false);
        fg.setRows(kFirstDataRow + 1);

        // Columns: the fields before the trailing "s_"/"Gen_" block, less two
        // (those two are bookkeeping fields of the host that never show).
        const int n = mess->fields().count();
        std::vector<std::string> names(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) names[static_cast<std::size_t>(i)] = mess->fields()[i].name();
        int cols = n - 1;
        if (n > 0 && rt::text::startsWith(names.back(), "s_")) {
            int i = 2;
            while (n - i >= 0 && bookkeeping(names[static_cast<std::size_t>(n - i)])) ++i;
            cols = n - i;
        }
        fg.setCols(cols);
        const int lastCol = fg.cols() - 1;

        // Row 4 is the one data row the grid keeps from the previous
        // loading: its cells lose their marks, whether or not they are
        // marked again below.
        for (int c = 1; c <= lastCol; ++c) {
            if (!fg.fontBoldAt(kFirstDataRow, c) && fg.foreColorAt(kFirstDataRow, c) == fg.foreColor()) continue;
            fg.setRow(kFirstDataRow);
            fg.setCol(c);
            fg.setCellFontBold(false);
            fg.setCellForeColor(fg.foreColor());
        }

        // Every column starts hidden and is shown (with its stored width)
        // only when some row has a value for it.
        fg.setFixedRows(kHeadingRows);
        for (int c = 1; c <= lastCol; ++c) fg.setColWidth(c, 0);

        std::vector<char> hidden(static_cast<std::size_t>(lastCol + 1), 0);
        for (int c = 1; c <= lastCol; ++c) hidden[static_cast<std::size_t>(c)] = neverShown(names[static_cast<std::size_t>(c - 1)]);
        services::StoredWidths widths(ctx.settings, kSettingsApp, kSettingsSection, ctx.regional,
                                      kDefaultStoredWidth);
        const bool marking = ctx.state.limitSupport != 0;

        if (!mess->eof()) {
            // Counting the rows needs the cursor at its end once.
            fg.setRowHeight(kFirstDataRow, kDataRowHeight);
            fg.setAllowUserResizing(grid::resize::Both);
            mess->moveLast();
            mess->moveFirst();
            fg.setRows(static_cast<int>(mess->recordCount()) + kFirstDataRow);
            if (fg.rows() > kBusyAboveRows) showPointer(ctx, grid::kPointerBusy);

            const int messIdField = mess->fields().indexOf("MessID");
            LimitBatch batch(*ctx.state.backend, front);
            LimitSources sources(*ctx.state.backend, ctx.regional);
            // The routines' own message boxes release the write lock first.
            ModuleContext rowCtx = ctx;
            rowCtx.beforeMessage = [&batch] { batch.commitEarly(); };
            for (int r = kFirstDataRow; !mess->eof(); ++r) {
                batch.begin();
                // A row whose limit row could not be created has no limits:
                // its cells are never read against another place's row.
                engine::Recordset* limitRow =
                    GrenzwerteAnlegen(*limits, *mess, *legend, rowCtx, &sources) ? limits.get() : nullptr;
                for (int c = 1; c <= lastCol; ++c) {
                    if (hidden[static_cast<std::size_t>(c)]) {
                        fg.setTextMatrix(r, c, "");
                        continue;
                    }
                    const std::string text = rt::textOf(mess->value(c - 1), ctx.regional);
                    if (hideEmpty == 1 && text.empty()) {
                        fg.setTextMatrix(r, c, "");
                        continue;
                    }
                    fg.setTextMatrix(r, c, text);
                    if (c <= col::LastEvaluated) {
                        const EvalCode code = MesswertBewerten(*mess, c - 1, limitRow, rowCtx);
                        if (code == kFails || code == kPasses || code == kNotEvaluable) {
                            fg.setRow(r);
                            fg.setCol(c);
                            if (marking) MarkCell(fg, code);
                        }
                    }
                    if (fg.colWidth(c) < 1) fg.setColWidth(c, widths.of(c));
                }
                const rt::Variant messId = messIdField >= 0 ? mess->value(messIdField) : mess->value("MessID");
                fg.setRowData(r, rt::toLong(messId, ctx.regional));
                mess->moveNext();
            }
            batch.commit();
        } else {
            // An empty circuit keeps one invisible row, so the grid's
            // shape stays valid; no row data points at any measurement.
            for (int c = 1; c <= lastCol; ++c) {
                fg.setTextMatrix(kFirstDataRow, c, "");
                if (hideEmpty != 1 && !hidden[static_cast<std::size_t>(c)]) fg.setColWidth(c, widths.of(c));
            }
            fg.setRowData(kFirstDataRow, 0);
            fg.setRowHeight(kFirstDataRow, 0);
            fg.setAllowUserResizing(grid::resize::Columns);
            rowSelEnd = row = kFirstDataRow;
            colSelEnd = col = 0;
        }
        mess->close();
        legend->close();
        limits->close();

        // Each step on its own; what the grid no longer has stays unset.
        auto ignoring = [](auto&& step) {
            try {
                step();
            } catch (const rt::Error&) {
            }
        };
        ignoring([&] { fg.setCol(col); });
        ignoring([&] { fg.setRow(row); });
        ignoring([&] { fg.setRowSel(rowSelEnd); });
        ignoring([&] { fg.setColSel(colSelEnd); });

        // Back to one repaint and the default pointer.
        fg.setRedraw(true);
        showPointer(ctx, grid::kPointerDefault);
    } catch (const rt::Error& e) {
        showPointer(ctx, grid::kPointerDefault);
        fg.setRedraw(true);
        if (e.number() != engine::err::NoCurrentRecord) ctx.ui.msgBox(e.description(), tk::mb::OKOnly);
    }
}

} // namespace measgrid
