#pragma once
// Sprachen: the translation class. Every text a control shows is written in
// the program as a German key term; xText turns it into the text of the
// current language, read from the language database (file NameDatenbank in
// folder VerzeichnisDatenbank, opened with Passwort).
//
// The language database holds the table Sprache - TextID (the key term, a
// text of bounded size), one text column per language named after the
// language ("Deutsch", "Deutsch (&Deutschland)", "Deutsch (&Österreich)",
// "English", ...), VersionID (the version stamp of whoever added the row) -
// and the stored query Suchen with the text parameter paraDeutsch, which
// returns the rows of a term with every language column under its name.
//
// Calling order: VerzeichnisDatenbank, NameDatenbank, Passwort,
// DatenbankZuweisen, Sprache, then lookups. Version may be set at any time
// before terms are added.
//
// State: the database names and password, the current language, the
// version stamp, and the handles of the language database, of Suchen and
// of the last cursor (each none until a database is assigned; the last
// cursor is replaced by every lookup and kept open until the next one).
// The object owns these handles.
//
// Environment: the engine through which DatenbankZuweisen opens the file
// (the library's, set by the language binding) and the UI services that
// show the object's message boxes (set by the control that uses it; they
// must outlive the lookups made until the next setUi). Without UI services
// no box is shown and the question of xText counts as answered No.
//
// Repeated lookups: xText keeps the texts it found while the language
// database is unchanged (checked on every lookup through the file's change
// counter, without a lock), so switching a control's language again does
// not query every term anew; a term found in the cache does not replace the
// last cursor. Terms that are not found are never kept.
//
// Failures: DatenbankZuweisen and the Sprache setter report their own
// failures in message boxes (texts below); lookups end silently with a
// documented result, except that a failure while adding a term reaches the
// caller of xText as rt::Error.
//
// Safety: a term reaches the database only as a parameter value, never as
// part of a statement's text, so apostrophes and double quotes in terms are
// looked up and added like any other character. A language name reaches a
// statement only as a bracketed name; a name holding "[", "]", "`", "!",
// "." or a control character is no language name (the lookup ends silently
// with the term, as for any name that is not a column).
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "runtime/Variant.h"

namespace engine {
class Database;
class Engine;
class QueryDef;
class Recordset;
} // namespace engine

namespace tk { class UiServices; }

namespace services {

class Sprachen {
public:
    Sprachen();
    ~Sprachen();
    Sprachen(const Sprachen&) = delete;
    Sprachen& operator=(const Sprachen&) = delete;

    // ---- environment ------------------------------------------------------------
    void setEngine(engine::Engine* e) { engine_ = e; }
    void setUi(tk::UiServices* ui) { ui_ = ui; }
    tk::UiServices* ui() const { return ui_; }

    // ---- properties ---------------------------------------------------------------
    // Write only in the class's interface; the getter serves the binding and
    // tests.
    void setPasswort(std::string v) { passwort_ = std::move(v); }
    const std::string& passwort() const { return passwort_; }
    const std::string& version() const { return version_; }
    void setVersion(std::string v) { version_ = std::move(v); }
    const std::string& verzeichnisDatenbank() const { return verzeichnis_; }
    void setVerzeichnisDatenbank(std::string v) { verzeichnis_ = std::move(v); }
    const std::string& nameDatenbank() const { return name_; }
    void setNameDatenbank(std::string v) { name_ = std::move(v); }
    const std::string& sprache() const { return sprache_; }
    // Stores the value, then checks it against the language names that
    // Suchen lists (exact, case-sensitive comparison). No match: an
    // information box "Sprache: <value>\r\nnicht vorhanden. Deutsch wird
    // eingestellt !" and the language becomes "Deutsch". No search query
    // (no database assigned): a critical box of four lines ("Zuerst eine
    // Datenbank zuweisen, ...") and the value stays. Other failures of the
    // check end it silently, the value stored.
    void setSprache(std::string vData);

    // Opens VerzeichnisDatenbank & NameDatenbank (a "\" is appended to the
    // stored folder when it does not end in one) shared and writable with
    // "MS Access;pwd=" & Passwort, and takes its stored query Suchen. Each
    // handle is replaced only when it was obtained; any failure shows the
    // error's description in an OK box.
    void DatenbankZuweisen();

    // Whether a language database / the search query are assigned.
    bool hasDatenbank() const { return db_ != nullptr; }
    bool hasSuchen() const { return suchen_ != nullptr; }
    // The cursor of the most recent lookup (none before the first).
    const std::shared_ptr<engine::Recordset>& letzterCursor() const { return last_; }

    // ---- lookups ------------------------------------------------------------------
    // The text of term sTextID in language sSprache. An empty sSprache is
    // replaced by the current language (the caller's variable then holds
    // the language used). A term ending in ":" or "..." (not "..." alone) is
    // looked up without it and gets it back; a blank translation without
    // suffix gives "xxx". A term missing from the table leads to the
    // question whether to add it: No gives the term unchanged, Yes adds a
    // row (TextID cut to its size, both German columns, VersionID) and gives
    // the term without its suffix. Any other failure gives the term
    // unchanged (no database, no such language, ...).
    std::string xText(const std::string& sTextID, std::string& sSprache);
    // The same in the current language.
    std::string xText(const std::string& sTextID);

    // The term's text through Suchen, in sSprache or (when empty) the
    // current language; sSprache is not written back. A missing term gives
    // the term itself; other failures the empty text. No suffix handling.
    std::string xTextReport(const std::string& sTextID, std::string& sSprache);
    std::string xTextReport(const std::string& sTextID);

    // Without blnTranslate the term comes back as text, untranslated (Null
    // reads as empty). With it, its text through Suchen in sSprache or the
    // current language; a missing term or a blank translation gives the
    // empty text, without asking.
    std::string xTextNurStandard(const rt::Variant& sTextID, bool& blnTranslate, std::string& sSprache);
    std::string xTextNurStandard(const rt::Variant& sTextID, bool blnTranslate = false);

private:
    int box(const std::string& prompt, int style) const;
    // Looks the working copy up in language `sprache`; throws what the
    // engine raises (3021 when the term is not in the table).
    std::string lookup(const std::string& term, const std::string& sprache);
    std::string addTerm(const std::string& term);
    // Opens Suchen for `term` and reads `sprache` of its current row.
    rt::Variant suchen(const std::string& term, const std::string& sprache);

    std::string name_, verzeichnis_, sprache_, version_, passwort_;
    std::shared_ptr<engine::Database> db_;
    std::shared_ptr<engine::QueryDef> suchen_;
    std::shared_ptr<engine::Recordset> last_;
    engine::Engine* engine_ = nullptr;
    tk::UiServices* ui_ = nullptr;

    // The lookup statement of the language last used, kept between lookups
    // (an ad-hoc query with the parameter paraDeutsch) and the database it
    // belongs to.
    std::shared_ptr<engine::QueryDef> lookupQuery_;
    std::string lookupSprache_;
    engine::Database* lookupDb_ = nullptr;

    // Texts found by xText, by language and term, for the file at
    // cachePath_ as it was at cacheStamp_ (Database::changeStamp): kept
    // across DatenbankZuweisen of the same path, dropped as soon as the file
    // may have changed (a commit by anyone, a term added here).
    std::unordered_map<std::string, std::string> cache_;
    std::string cachePath_;
    std::uint64_t cacheStamp_ = 0;
};

// Whether `name` can stand in a statement as a bracketed column name.
bool istSpaltenname(const std::string& name);

} // namespace services
