/*
 * Translates German terms through a language database: table Sprache keyed by TextID with one
 * column per language, plus the stored query Suchen. DatenbankZuweisen opens the database and
 * fetches Suchen. setSprache checks the language against Suchen's field names. xText looks terms
 * up through a per-language parameter query with a cache and offers to add missing terms.
 * xTextReport and xTextNurStandard read through Suchen and never add. last_ holds the most recent
 * cursor and is released before each new one opens.
 */
#include "services/Sprachen.h"

#include "engine/Database.h"
#include "engine/Errors.h"
#include "engine/Engine.h"
#include "engine/QueryDef.h"
#include "engine/Recordset.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Text.h"
#include "toolkit/UiServices.h"

namespace services {

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr int kNoCurrentRecord = 3021;

std::string text(const rt::Variant& v) {
    // Null and Empty give empty text; any other value is converted with English regional settings,
    // whatever the user's locale.
    if (v.isNull() || v.isEmpty()) return {};
    return rt::textOf(v, rt::Regional::english());
}

bool endsWith(const std::string& s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void appendBackslash(std::string& folder) {
    if (!endsWith(folder, "\\")) folder += "\\";
}

} // namespace

// lookup puts the language name between square brackets of a statement. So empty names, control
// characters, and characters that could end or split a bracketed name ([ ] ` ! .) are refused.
bool istSpaltenname(const std::string& name) {
    if (name.empty()) return false;
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F) return false;
        if (c == '[' || c == ']' || c == '`' || c == '!' || c == '.') return false;
    }
    return true;
}

Sprachen::Sprachen() = default;

// The cursors go before the database they read.
Sprachen::~Sprachen() {
    last_.reset();
    lookupQuery_.reset();
    suchen_.reset();
    db_.reset();
}

int Sprachen::box(const std::string& prompt, int style) const {
    // Without a UI, a Yes/No box answers No and every other style answers OK. For example,
    // YesNo|Question gives No, so xText never adds a term when running headless.
    if (!ui_) return (style & 7) == tk::mb::YesNo ? tk::mb::No : tk::mb::OK;
    return ui_->msgBox(prompt, style);
}

// ---- DatenbankZuweisen -------------------------------------------------------------

void Sprachen::DatenbankZuweisen() {
    // The backslash is appended to the stored folder itself, so the folder stays normalised for
    // the prompt in xText.
    appendBackslash(verzeichnis_);
    const std::string path = verzeichnis_ + name_;
    try {
        if (!engine_) throw rt::objectNotSetError("services");
        engine::OpenOptions o;
        o.exclusive = false;
        o.readOnly = false;
        o.connect = "MS Access;pwd=" + passwort_;
        // The new database opens before anything is dropped. If the open throws, db_, suchen_ and
        // the cache stay as they were, and only a box shows the description.
        auto db = engine_->defaultWorkspace().openDatabase(path, o);
        // The previous database's cursors go with it.
        last_.reset();
        db_ = std::move(db);
        // Reopening the same file keeps the cached translations; another file clears them.
        if (path != cachePath_) {
            cache_.clear();
            cachePath_ = path;
        }
        suchen_ = db_->queryDef("Suchen");
    } catch (const rt::Error& e) {
        box(e.description(), tk::mb::OKOnly);
    }
}

// ---- Sprache -----------------------------------------------------------------------

void Sprachen::setSprache(std::string vData) {
    // The language is stored before the check, so it stays as given whenever no check can be made.
    sprache_ = std::move(vData);
    if (!suchen_) {
        box(std::string("Zuerst eine Datenbank zuweisen, sonst kann nicht geprüft werden,") + kCrLf +
                "ob die Sprache " + sprache_ + " vorhanden ist" + kCrLf +
                "Hierzu die Eigenschaften .VerzeichnisDatenbank und .NameDatenbank setzen" + kCrLf +
                "Dann die Methode .DatenbankZuweisen starten" + kCrLf,
            tk::mb::OKOnly | tk::mb::Critical);
        return;
    }
    try {
        // An empty parameter is enough here, because only the field names of the opened cursor are
        // read.
        suchen_->setParameter("paraDeutsch", rt::Variant(std::string()));
        last_ = suchen_->openRecordset(engine::RecordsetType::Dynaset);
        engine::Fields& f = last_->fields();
        for (int i = 0; i < f.count(); ++i)
            if (f[i].name() == sprache_) return;
        box("Sprache: " + sprache_ + kCrLf + "nicht vorhanden. Deutsch wird eingestellt !",
            tk::mb::OKOnly | tk::mb::Information);
        sprache_ = "Deutsch";
    } catch (const rt::Error&) {
        // The check could not be made; the language stays as given.
    }
}

// ---- xText ----------------------------------------------------------------------------

std::string Sprachen::lookup(const std::string& term, const std::string& sprache) {
    if (!db_) throw rt::objectNotSetError("services");
    // This throws a syntax error, not 3021, so xText returns the term unchanged and never offers
    // to add it.
    if (!istSpaltenname(sprache)) throw rt::Error(engine::err::SyntaxError, "Ungültiger Sprachname: " + sprache, "services");
    const std::uint64_t stamp = db_->changeStamp();
    // Whenever the database's change stamp moves, the whole cache is dropped, so terms added by
    // addTerm or by others are read afresh.
    if (stamp != cacheStamp_) {
        cache_.clear();
        cacheStamp_ = stamp;
    }
    std::string key = sprache;
    // The 0x1F separator keeps language "a" with term "bc" apart from language "ab" with term "c".
    key += '\x1F';
    key += term;
    if (auto hit = cache_.find(key); hit != cache_.end()) return hit->second;
    // The statement is rebuilt only when the database or the language changes; otherwise only the
    // parameter is set again.
    if (!lookupQuery_ || lookupDb_ != db_.get() || lookupSprache_ != sprache) {
        // The term is the parameter's value; only the checked name is part
        // of the statement.
        lookupQuery_ = std::make_shared<engine::QueryDef>(
            db_, "",
            "SELECT Sprache.[" + sprache + "] FROM Sprache WHERE (((Sprache.TextID) = [paraDeutsch]));",
            std::vector<engine::Parameter>{engine::Parameter{"paraDeutsch", engine::FieldType::Text, {}}});
        lookupDb_ = db_.get();
        lookupSprache_ = sprache;
    }
    lookupQuery_->setParameter("paraDeutsch", rt::Variant(term));
    last_.reset();   // the previous cursor is released before the next opens
    last_ = lookupQuery_->openRecordset(engine::RecordsetType::Snapshot);
    // When value(0) throws 3021, nothing is cached, so a term added later is looked up again. A
    // Null translation is cached as empty text.
    std::string found = text(last_->value(0));   // 3021 when the term is not in the table
    cache_.emplace(std::move(key), found);
    return found;
}

std::string Sprachen::addTerm(const std::string& term) {
    last_.reset();
    last_ = db_->openRecordset("SELECT Sprache.TextID, Sprache.* FROM Sprache", engine::RecordsetType::Dynaset);
    last_->addNew();
    engine::Field key = last_->field("Sprache.TextID");
    const int size = key.size();
    // The key is cut to the field's size. With TextID TEXT(20), a 25-character term stores its
    // first 20 characters. A size of 0 or less keeps the whole term.
    key = rt::Variant(size > 0 ? rt::text::left(term, static_cast<std::size_t>(size)) : term);
    // Only TextID, the two German variants and VersionID are set; every other language column of
    // the new row stays Null.
    last_->field("Deutsch (&Deutschland)") = rt::Variant(term);
    last_->field("Deutsch (&Österreich)") = rt::Variant(term);
    last_->field("VersionID") = rt::Variant(version_);
    last_->update();
    // The full, uncut term is returned, even when the stored key was shortened.
    return term;
}

std::string Sprachen::xText(const std::string& sTextID, std::string& sSprache) {
    if (sTextID.empty()) return {};
    const std::string result = sTextID;
    std::string working = sTextID;
    // sSprache is written back, so the caller learns which language was used.
    if (sSprache.empty()) sSprache = sprache_;

    std::string suffix;
    // A trailing ":" or "..." is looked up without it and appended to the translation: "Name:"
    // looks up "Name". A bare "..." is kept whole, so it can be a key of its own.
    if (endsWith(working, ":")) {
        working.pop_back();
        suffix = ":";
    } else if (endsWith(working, "...") && working != "...") {
        working.resize(working.size() - 3);
        suffix = "...";
    }

    // Without a language database every term stays as it is (the lookup's
    // error 91, answered here without raising it).
    if (!db_) return result;
    try {
        std::string translated = lookup(working, sSprache) + suffix;
        // Only an empty or blank result becomes "xxx". For "Leer:" with a Null translation, the
        // result is ":", which is not blank, so ":" is returned.
        if (rt::text::trim(translated).empty()) translated = "xxx";
        return translated;
    } catch (const rt::Error& e) {
        // Any error other than 3021 returns the original text, suffix included; only a missing row
        // leads to the prompt.
        if (e.number() != kNoCurrentRecord) return result;
    }

    // The term is not in the table: ask whether to add it.
    appendBackslash(verzeichnis_);
    const std::string prompt = working + kCrLf + " wurde nicht gefunden in " + verzeichnis_ + name_ + kCrLf + kCrLf +
                               "Datenbank mit diesem Begriff erweitern ?";
    // Any answer but Yes, including the headless No, keeps the original text.
    if (box(prompt, tk::mb::YesNo | tk::mb::Question) != tk::mb::Yes) return result;
    return addTerm(working);   // a failure here reaches the caller
}

std::string Sprachen::xText(const std::string& sTextID) {
    // The language that was used is discarded with this local.
    std::string sprache;
    return xText(sTextID, sprache);
}

// ---- xTextReport, xTextNurStandard ------------------------------------------------------

rt::Variant Sprachen::suchen(const std::string& term, const std::string& sprache) {
    if (!suchen_) throw rt::objectNotSetError("services");
    suchen_->setParameter("paraDeutsch", rt::Variant(term));
    last_.reset();
    last_ = suchen_->openRecordset(engine::RecordsetType::Dynaset);
    // Pending UI events are processed after each query opens.
    if (ui_) ui_->doEvents();
    // The name selects a field of the result; it never becomes SQL.
    return last_->value(sprache);
}

std::string Sprachen::xTextReport(const std::string& sTextID, std::string& sSprache) {
    if (sTextID.empty()) return {};
    try {
        return text(suchen(sTextID, sSprache.empty() ? sprache_ : sSprache));
    } catch (const rt::Error& e) {
        // A missing row returns the term itself. Other failures, such as error 91 when Suchen was
        // never fetched, return empty text.
        return e.number() == kNoCurrentRecord ? sTextID : std::string();
    }
}

std::string Sprachen::xTextReport(const std::string& sTextID) {
    std::string sprache;
    return xTextReport(sTextID, sprache);
}

std::string Sprachen::xTextNurStandard(const rt::Variant& sTextID, bool& blnTranslate, std::string& sSprache) {
    std::string result;
    const std::string term = text(sTextID);
    if (term.empty()) return {};
    // Without translation the text comes back as it is, not trimmed and without a lookup.
    if (!blnTranslate) return term;
    try {
        result = text(suchen(term, sSprache.empty() ? sprache_ : sSprache));
    } catch (const rt::Error&) {
        // No current row: the reading is skipped; other failures end here.
    }
    // A blank translation, a Null and a failed lookup all give empty text; when translating, the
    // untranslated term is never returned.
    return rt::text::trim(result).empty() ? std::string() : result;
}

std::string Sprachen::xTextNurStandard(const rt::Variant& sTextID, bool blnTranslate) {
    std::string sprache;
    return xTextNurStandard(sTextID, blnTranslate, sprache);
}

} // namespace services
