#pragma once
// The language binding that both control libraries share: binding the
// library's translation object objSpra to the language database of the
// application folder, and translating a control's own captions.
//
// SpracheEinstellen(sSprache, state, ui, regional):
//   - trial open of <application folder> & "\" & "Language.MDB" through the
//      library's engine (shared, writable, "MS Access;pwd=mavo"); the "\"
//      is added even when the folder ends in one, and an empty folder
//      looks at the root ("\Language.MDB");
//   - objSpra (created on first use) gets the engine and the UI services,
//      then NameDatenbank "Language.MDB", VerzeichnisDatenbank = the
//      folder, Passwort "mavo", DatenbankZuweisen, Sprache = sSprache and
//      Version = "<major>.<minor>.<revision> <today as short date>";
//   - the trial handle is released.
//   Any error of the trial open or of the configuration that objSpra does not report itself (above
//   all a missing file or a wrong password in the trial open) ends the
//   routine with an OK box "<number> <description>"; objSpra then keeps its
//   previous configuration.
//
// BeschriftungenUebersetzen(controls, objSpra): for every label, command
//   button, check box and menu item (other kinds are skipped): a tag that
//   is empty or "x" first takes the caption (the German design text), then
//   the caption becomes objSpra.xText(tag) in objSpra's current language.
//   Errors of the lookups are not handled; they reach the caller.
#include <string>
#include <vector>

#include "runtime/Regional.h"

namespace tk {
class Control;
class UiServices;
} // namespace tk

namespace services {

class SharedState;
class Sprachen;

inline constexpr const char* kSprachDatenbank = "Language.MDB";
inline constexpr const char* kSprachPasswort = "mavo";

void SpracheEinstellen(const std::string& sSprache, SharedState& state, tk::UiServices& ui,
                       const rt::Regional& regional);

void BeschriftungenUebersetzen(const std::vector<tk::Control*>& controls, Sprachen& objSpra);

// The version stamp of a library: "1.0.21 09.12.2026".
std::string Versionsstempel(const tk::UiServices& ui, const rt::Regional& regional);

} // namespace services
