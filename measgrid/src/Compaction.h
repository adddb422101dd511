#pragma once
// Compaction of measurement places: the module's part of the command
// "Komprimieren" (the control asks, loads, writes back and reloads around
// it, Messungen.cpp).
//
// PlaetzeKomprimieren goes through the places of a circuit
// (A_AnzahlPlätzeVonStromkreis) and, in each place with more than one row
// (A_PlätzeVonStromkreis, by MessID), moves every measurement group of a
// later row into the first row of the place in which the whole group is
// empty, when that row comes earlier; limit values follow
// (A_PlätzeVonStromkreisGrenzwert). Then it deletes the place's empty rows
// (A_LeerezeilenLöschen). All on the front-end database.
//
// Transactions: each place is one transaction of the front-end's
// workspace, so a compaction that is killed leaves every place either as
// it was or compacted - a value is never in both rows, nor lost. Each
// group is moved whole or not at all (a savepoint): when WertVerschieben
// fails for one of its fields, the fields moved before it go back, the
// place's work so far is committed and the error reported, and the
// compaction goes on with the next field; the group's other triggers in
// that row do not try it again.
//
// Errors of the compaction itself (a cursor that cannot be opened or moved,
// a place or limit cursor without rows, a deletion) end it: the place's
// work so far is committed and the error reaches the caller.
#include <cstdint>
#include <string>

#include "ModuleContext.h"
#include "runtime/Variant.h"

namespace engine { class Recordset; }

namespace measgrid {

void PlaetzeKomprimieren(const rt::Variant& circuit, const ModuleContext& ctx);

// Moves field `feldNr` from the source row (rsPlatzQuelle's current row) to
// the target row (rsPlatzZiel's current row) of 0100_Messung, and its
// limit ("fit min"/"fit max" for FIT) from the source's limit row to the
// target's when both have one. The value reaches the target unchanged,
// apostrophes included. Reports its own error ("<number> <description>
// FeldNr = ..." in an OK box) and returns false; true when done.
bool WertVerschieben(engine::Recordset& rsPlatzZiel, engine::Recordset& rsPlatzQuelle, int feldNr,
                     engine::Recordset& grenzZiel, engine::Recordset& grenzQuelle, const ModuleContext& ctx);

// The statement of WertVerschieben's first step: the source's value as an
// SQL text literal (apostrophes doubled) into the target row.
std::string wertZielSql(const std::string& field, const std::string& value, std::int32_t zielMessId);

} // namespace measgrid
