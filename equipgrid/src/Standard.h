#pragma once
// Storing the headings of a test as the standard layout of a language.
#include <string>

#include "ModuleContext.h"
#include "runtime/Variant.h"

namespace equipgrid {

// StandardSpeichern: the stored headings of the test (rows of
// 0100_Betriebsmittel with Zeile = 0 or Spalte = 0; what is stored, not
// the grid) replace the rows of 0100_BetriebsmittelStandard of language
// sSprache: Zeile, Spalte and Inhalt copied, Sprache = sSprache, each row
// a new BetriebsmittelID from NeueID. A test without headings leaves the
// language without standard. Other languages are not touched.
//
// The replacement is one transaction of the database's workspace: when
// anything fails (the statement, a row, an identifier NeueID could not
// give), it is rolled back, so the language keeps its previous standard,
// and the error reaches the caller; the allocator is reset, so that its
// next identifier is counted from the counter row as rolled back. The busy
// pointer is shown meanwhile and reset in every case. The language goes
// into the DELETE as a text constant with its apostrophes doubled.
void StandardSpeichern(const ModuleContext& ctx, const rt::Variant& pruefungId, const std::string& sSprache);

// The DELETE of a language's standard rows.
std::string standardLoeschen(const std::string& sSprache);

} // namespace equipgrid
