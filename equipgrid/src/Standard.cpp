/*
 * Replaces a language's standard headings with the stored headings of one test. standardLoeschen
 * builds the DELETE. StandardSpeichern opens the test's headings, then, in one workspace
 * transaction, deletes the language's rows and adds one row per heading, each with an identifier
 * from NeueIDGezaehlt. Any failure rolls the transaction back, resets the allocator and rethrows.
 * The busy pointer is shown throughout.
 */
#include "Standard.h"

#include "EquipErrors.h"
#include "Loading.h"
#include "engine/Database.h"
#include "engine/Recordset.h"
#include "engine/Engine.h"
#include "grid/FlexGrid.h"
#include "runtime/Text.h"
#include "services/NeueID.h"
#include "toolkit/UiServices.h"

namespace equipgrid {

namespace {
constexpr const char* kStandardTable = "0100_BetriebsmittelStandard";
}

std::string standardLoeschen(const std::string& sSprache) {
    // Doubling each apostrophe keeps a language such as O'x inside the text constant: it becomes
    // 'O''x'.
    return "DELETE * FROM 0100_BetriebsmittelStandard Where Sprache ='" + rt::text::replace(sSprache, "'", "''") +
           "'";
}

void StandardSpeichern(const ModuleContext& ctx, const rt::Variant& pruefungId, const std::string& sSprache) {
    ctx.ui.setMousePointer(grid::kPointerBusy);
    // The guard's destructor restores the default pointer however the function leaves, by return
    // or by exception.
    struct Pointer {
        tk::UiServices& ui;
        ~Pointer() { ui.setMousePointer(grid::kPointerDefault); }
    } pointer{ctx.ui};

    engine::Database* db = ctx.state.db.get();
    if (!db) throw err::notSet();
    const std::string key = testKeyText(pruefungId, ctx.regional);
    // The headings are opened before the transaction begins, so the query sees the stored rows and
    // none of the delete below.
    auto headings = db->openRecordset("SELECT * FROM 0100_Betriebsmittel where PrüfungID = " + key +
                                      " AND ( Zeile = 0 OR Spalte = 0)");
    engine::Workspace& ws = db->workspace();
    ws.beginTrans();
    try {
        db->execute(standardLoeschen(sSprache));
        // Without headings the standard table is never opened; only the delete is committed, which
        // leaves the language without a standard.
        if (!headings->eof()) {
            auto standard = db->openRecordset(kStandardTable);
            const engine::Field zeile = headings->fields()["Zeile"];
            const engine::Field spalte = headings->fields()["Spalte"];
            const engine::Field inhalt = headings->fields()["Inhalt"];
            for (; !headings->eof(); headings->moveNext()) {
                // The standard cursor's name is passed as the table the allocator counts for. A
                // result that was not counted aborts the whole replacement.
                const services::NeueIdResult id = services::NeueIDGezaehlt(ctx, *db, "", standard->name());
                if (!id.counted) throw err::noRecordId(kStandardTable);
                standard->addNew();
                try {
                    standard->field("BetriebsmittelID").setValue(rt::Variant(id.id));
                    standard->field("Zeile").setValue(zeile.value());
                    standard->field("Spalte").setValue(spalte.value());
                    standard->field("Inhalt").setValue(inhalt.value());
                    standard->field("Sprache").setValue(rt::Variant(sSprache));
                    standard->update();
                } catch (...) {
                    standard->cancelUpdate();
                    throw;
                }
            }
            standard->close();
        }
        ws.commitTrans();
    } catch (...) {
        ws.rollback();
        // The counter row the allocator stands on may have been written
        // (or created) in the transaction: it counts afresh next time.
        (void)services::NeueID(ctx, *db, "", "");
        throw;
    }
    // Reached only on success; when an error is rethrown, this close is skipped.
    headings->close();
}

} // namespace equipgrid
