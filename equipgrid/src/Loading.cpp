/*
 * Reads the equipment rows of one test into the grid. testKeyText turns the test key into
 * statement text through services::Schluesseltext, using equipgrid's own errors.
 * BetriebsmittelLaden then clears the grid and writes each row's Inhalt at its Zeile and Spalte.
 */
#include "Loading.h"

#include "EquipErrors.h"
#include "engine/Database.h"
#include "engine/Recordset.h"
#include "grid/FlexGrid.h"
#include "runtime/Convert.h"
#include "services/Schluessel.h"

namespace equipgrid {

std::string testKeyText(const rt::Variant& pruefungId, const rt::Regional& regional) {
    return services::Schluesseltext(
        pruefungId, regional, [] { return err::noTest(); },
        [](const std::string& shown) { return err::testNotNumber(shown); });
}

void BetriebsmittelLaden(engine::Database* db, const rt::Variant& pruefungId, grid::FlexGrid& fg,
                         const rt::Regional& regional) {
    if (!db) return;
    // The key is built before clear, so a key that is no number raises with the grid untouched.
    const std::string key = testKeyText(pruefungId, regional);
    fg.clear();
    auto rs = db->openRecordset("SELECT * FROM 0100_Betriebsmittel where PrüfungID = " + key);
    // The fields are looked up once, and each is read again for every row as the cursor moves.
    const engine::Field zeile = rs->fields()["Zeile"];
    const engine::Field spalte = rs->fields()["Spalte"];
    const engine::Field inhalt = rs->fields()["Inhalt"];
    for (; !rs->eof(); rs->moveNext()) {
        const std::int32_t r = rt::toLong(zeile.value(), regional);
        const std::int32_t c = rt::toLong(spalte.value(), regional);
        fg.setTextMatrix(r, c, rt::textOf(inhalt.value(), regional));
    }
    rs->close();
}

} // namespace equipgrid
