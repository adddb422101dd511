/*
 * Connects the shared translation object to the language database and translates control captions
 * with it. SpracheEinstellen first opens the database itself as a trial. If that open throws, the
 * error is shown and the shared object is left unconfigured. Otherwise it hands the object the
 * engine, UI, file name, folder and password, lets DatenbankZuweisen open the database, and then
 * sets the language and the version stamp in that order.
 */
#include "services/Sprachbindung.h"

#include "services/ModuleContext.h"

#include "engine/Database.h"
#include "engine/Engine.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "services/SharedState.h"
#include "services/Sprachen.h"
#include "toolkit/Control.h"
#include "toolkit/UiServices.h"

namespace services {

std::string Versionsstempel(const tk::UiServices& ui, const rt::Regional& regional) {
    // The stamp is major.minor.revision, a blank, and then the UI's text for today.
    const tk::Version v = ui.version();
    return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.revision) + " " +
           ui.todayText(regional);
}

void SpracheEinstellen(const std::string& sSprache, SharedState& state, tk::UiServices& ui,
                       const rt::Regional& regional) {
    try {
        engine::Engine& eng = state.engine(regional);
        // An empty application path gives an empty folder, so the trial path becomes a backslash
        // followed by the database name.
        const std::string folder = state.appPath.isEmpty() ? std::string() : rt::textOf(state.appPath, regional);
        engine::OpenOptions o;
        o.connect = std::string("MS Access;pwd=") + kSprachPasswort;
        auto trial = eng.defaultWorkspace().openDatabase(folder + "\\" + kSprachDatenbank, o);

        Sprachen& objSpra = state.objSpra();
        objSpra.setEngine(&eng);
        objSpra.setUi(&ui);
        objSpra.setNameDatenbank(kSprachDatenbank);
        objSpra.setVerzeichnisDatenbank(folder);
        objSpra.setPasswort(kSprachPasswort);
        objSpra.DatenbankZuweisen();
        objSpra.setSprache(sSprache);
        objSpra.setVersion(Versionsstempel(ui, regional));
    } catch (const rt::Error& e) {
        reportError(ui, {}, e);
    }
}

void BeschriftungenUebersetzen(const std::vector<tk::Control*>& controls, Sprachen& objSpra) {
    for (tk::Control* c : controls) {
        const std::string& kind = c->kind();
        // Only labels, command buttons, check boxes and menus are translated; every other kind is
        // skipped.
        if (kind != "Label" && kind != "CommandButton" && kind != "CheckBox" && kind != "Menu") continue;
        // A tag that is empty or "x" is filled with the current caption, so the tag keeps the
        // untranslated term. Later calls translate from the tag, not from a caption that is
        // already translated.
        if (c->tag().empty() || c->tag() == "x") c->setTag(c->caption());
        std::string sprache;
        // The language passed is empty on every call, so xText uses the object's current language.
        c->setCaption(objSpra.xText(c->tag(), sprache));
    }
}

} // namespace services
