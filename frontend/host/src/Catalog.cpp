/*
 * Reads what the host needs from its databases through the engine layer. One flattened LEFT JOIN
 * query builds the customer, test and circuit tree by grouping consecutive rows, and another query
 * fetches one circuit's protocol texts. The file also locates the package data folder from
 * /proc/self/exe, creates the sample databases and copies the language database when they are
 * missing. Captions loads Language.MDB's Sprache table into a key-to-texts map and picks one
 * column index through setLanguage.
 */
#include "Catalog.h"

#include <unistd.h>

#include <filesystem>

#include "engine/Recordset.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "sampledb/Sample.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// A null field reads as an empty string; any other value is formatted with the given regional
// settings.
std::string text(engine::Recordset& rs, const char* field, const rt::Regional& r) {
    const rt::Variant v = rs.value(field);
    return v.isNull() ? std::string() : rt::textOf(v, r);
}

// The value goes through a double to the regional short date text.
std::string dateText(engine::Recordset& rs, const char* field, const rt::Regional& r) {
    const rt::Variant v = rs.value(field);
    return v.isNull() ? std::string() : rt::shortDateText(rt::toDouble(v, r), r);
}

// A null id reads as 0, which readCatalog takes as "nothing joined" on rows of a LEFT JOIN.
std::int32_t id(engine::Recordset& rs, const char* field, const rt::Regional& r) {
    const rt::Variant v = rs.value(field);
    return v.isNull() ? 0 : rt::toLong(v, r);
}

} // namespace

std::vector<CustomerEntry> readCatalog(engine::Database& db, const rt::Regional& r) {
    // The ORDER BY keeps all rows of one customer together (KundeID separates equal names), and
    // within a customer all rows of one test. The loop depends on that, because it starts a new
    // entry only when an id differs from the last one pushed.
    auto rs = db.openRecordset(
        "SELECT Kunde.KundeID, Kunde.Name, Kunde.Ort, Anlage.Bezeichnung AS Anlage, "
        "Prüfung.PrüfungID, Prüfung.Datum, Prüfung.Prüfungsart, "
        "Stromkreis.StromkreisID, Stromkreis.Nummer, Stromkreis.Bezeichnung AS Kreis "
        "FROM ((Kunde LEFT JOIN Anlage ON Anlage.KundeID = Kunde.KundeID) "
        "LEFT JOIN Prüfung ON Prüfung.AnlageID = Anlage.AnlageID) "
        "LEFT JOIN Stromkreis ON Stromkreis.PrüfungID = Prüfung.PrüfungID "
        "ORDER BY Kunde.Name, Kunde.KundeID, Prüfung.Datum, Prüfung.PrüfungID, "
        "Stromkreis.Nummer, Stromkreis.StromkreisID",
        engine::RecordsetType::Snapshot);
    std::vector<CustomerEntry> out;
    for (; !rs->eof(); rs->moveNext()) {
        const std::int32_t k = id(*rs, "KundeID", r);
        // Example: rows (K1,P1,S1), (K1,P1,S2) and (K1,P2,null) give one customer with test P1
        // holding S1 and S2, and test P2 with no circuits.
        if (out.empty() || out.back().id != k)
            out.push_back({k, text(*rs, "Name", r), text(*rs, "Ort", r), {}});
        const std::int32_t p = id(*rs, "PrüfungID", r);
        // A customer without an Anlage or Prüfung keeps its entry pushed above; the row adds
        // nothing more.
        if (p == 0) continue;
        auto& tests = out.back().tests;
        if (tests.empty() || tests.back().id != p)
            tests.push_back({p, dateText(*rs, "Datum", r), text(*rs, "Prüfungsart", r), text(*rs, "Anlage", r), {}});
        const std::int32_t s = id(*rs, "StromkreisID", r);
        // A test without circuits yields one row with a null StromkreisID, so it is listed with an
        // empty circuit list.
        if (s != 0) tests.back().circuits.push_back({s, text(*rs, "Nummer", r), text(*rs, "Kreis", r)});
    }
    rs->close();
    return out;
}

CircuitInfo readCircuitInfo(engine::Database& db, std::int32_t circuit, const rt::Regional& r) {
    auto rs = db.openRecordset(
        "SELECT Kunde.Name, Kunde.Strasse, Kunde.PLZ, Kunde.Ort, Anlage.Bezeichnung AS Anlage, "
        "Prüfung.PrüfungID, Prüfung.Datum, Prüfung.Prüfungsart, Prüfung.Prüfer, Stromkreis.Nummer, "
        "Stromkreis.Bezeichnung AS Kreis, Sicherungstyp.Bezeichnung AS Geraet "
        "FROM (((Stromkreis INNER JOIN Prüfung ON Stromkreis.PrüfungID = Prüfung.PrüfungID) "
        "INNER JOIN Anlage ON Prüfung.AnlageID = Anlage.AnlageID) "
        "INNER JOIN Kunde ON Anlage.KundeID = Kunde.KundeID) "
        "LEFT JOIN Sicherungstyp ON Stromkreis.SicherungstypID = Sicherungstyp.SicherungstypID "
        "WHERE Stromkreis.StromkreisID = " + std::to_string(circuit),
        engine::RecordsetType::Snapshot);
    // The inner joins also drop a circuit whose test, installation or customer row is missing, so
    // such a circuit raises this error too.
    if (rs->eof()) throw rt::Error(3021, "No current record.");
    CircuitInfo c;
    c.id = circuit;
    // PrüfungID is read with longValue directly rather than through the regional conversion that
    // id() uses.
    c.testId = rs->value("PrüfungID").isNull() ? 0 : rs->value("PrüfungID").longValue();
    c.customer = text(*rs, "Name", r);
    c.street = text(*rs, "Strasse", r);
    c.town = text(*rs, "PLZ", r);
    const std::string ort = text(*rs, "Ort", r);
    // A space is added only when both parts are present. "12345" and "Musterstadt" give "12345
    // Musterstadt"; an empty PLZ gives just "Musterstadt".
    c.town += (c.town.empty() || ort.empty() ? "" : " ") + ort;
    c.installation = text(*rs, "Anlage", r);
    c.testDate = dateText(*rs, "Datum", r);
    c.testKind = text(*rs, "Prüfungsart", r);
    c.examiner = text(*rs, "Prüfer", r);
    c.number = text(*rs, "Nummer", r);
    c.name = text(*rs, "Kreis", r);
    c.device = text(*rs, "Geraet", r);
    rs->close();
    return c;
}

std::string packageDataFolder() {
    std::error_code ec;
    // When the link cannot be read, the result is "". ensureSample then looks for Language.MDB
    // relative to the working directory.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    // Example: /usr/bin/pruefgrid gives /usr/share/pruefgrid.
    return (exe.parent_path().parent_path() / "share" / "pruefgrid").lexically_normal().string();
}

std::string ensureSample(engine::Engine& engine, const std::string& folder) {
    const fs::path dir(folder);
    const fs::path frontend = dir / "Pruefung.mde";
    // A back-end without its front-end is left alone: the builder refuses
    // with 3204 rather than write over a file that may hold data.
    if (!fs::exists(frontend)) sampledb::buildSample(engine, folder);
    const fs::path language = dir / "Language.MDB";
    if (!fs::exists(language)) {
        const fs::path shipped = fs::path(packageDataFolder()) / "Language.MDB";
        std::error_code ec;
        // The existence check above rules out an existing target. Any failure, such as a missing
        // shipped file or an unwritable folder, is raised as error 53 naming the source.
        fs::copy_file(shipped, language, ec);
        if (ec) throw rt::Error(53, "File not found: " + shipped.string());
    }
    return fs::absolute(frontend).lexically_normal().string();
}

std::string applicationFolder(const std::string& frontendPath) {
    const fs::path dir = fs::absolute(fs::path(frontendPath)).parent_path();
    // Only the presence of Language.MDB decides; the sample front-end gets it copied by
    // ensureSample.
    if (fs::exists(dir / "Language.MDB")) return dir.string();
    return packageDataFolder();
}

// Clearing first means a missing file leaves no languages and no rows. setLanguage then finds no
// column, and text() returns every key unchanged.
void Captions::load(engine::Engine& engine, const std::string& folder) {
    languages_.clear();
    rows_.clear();
    const fs::path file = fs::path(folder) / "Language.MDB";
    if (!fs::exists(file)) return;
    engine::OpenOptions options;
    options.readOnly = true;
    options.connect = ";pwd=mavo";
    auto db = engine.defaultWorkspace().openDatabase(file.string(), options);
    {
        // The recordset lives in this block, so it is closed and gone before db->close().
        auto rs = db->openRecordset("Sprache", engine::RecordsetType::Snapshot);
        auto& f = rs->fields();
        std::vector<int> columns;
        for (int i = 0; i < f.count(); ++i) {
            const std::string& n = f[i].name();
            // Every column other than TextID and VersionID counts as a language. columns[i] keeps
            // the field index of languages_[i], so each row's texts line up with languages_.
            if (n == "TextID" || n == "VersionID") continue;
            languages_.push_back(n);
            columns.push_back(i);
        }
        // The table is always read with German regional settings, whatever the host's own settings
        // are.
        const rt::Regional r = rt::Regional::german();
        for (; !rs->eof(); rs->moveNext()) {
            std::vector<std::string> texts;
            for (int i : columns) {
                const rt::Variant v = rs->value(i);
                texts.push_back(v.isNull() ? std::string() : rt::textOf(v, r));
            }
            // The call is qualified so it reaches the free helper and not the member
            // Captions::text. A repeated TextID overwrites the earlier row.
            rows_[host::text(*rs, "TextID", r)] = std::move(texts);
        }
        rs->close();
    }
    db->close();
    // Reapplies the language chosen before, so a reload keeps the selection when the new table
    // still has that column.
    setLanguage(language_);
}

void Captions::setLanguage(const std::string& language) {
    language_ = language;
    column_ = -1;
    // If two columns share a name, the last match wins. No match leaves -1, and text() then
    // returns keys.
    for (std::size_t i = 0; i < languages_.size(); ++i)
        if (languages_[i] == language) column_ = static_cast<int>(i);
}

std::string Captions::text(const std::string& key) const {
    if (column_ < 0) return key;
    // As the translation service reads the table: a closing ":" or "..."
    // is not part of the term; it is looked up without and put back.
    std::string term = key, suffix;
    // Example: "Name:" is looked up as "Name", and its translation comes back with ":" appended. A
    // bare "..." is looked up as itself.
    if (term.ends_with(":")) {
        term.pop_back();
        suffix = ":";
    } else if (term.ends_with("...") && term != "...") {
        term.resize(term.size() - 3);
        suffix = "...";
    }
    const auto it = rows_.find(term);
    if (it == rows_.end()) return key;
    const std::string& t = it->second[static_cast<std::size_t>(column_)];
    // An empty translation falls back to the whole key, suffix included.
    return t.empty() ? key : t + suffix;
}

} // namespace host
