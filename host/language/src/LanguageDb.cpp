/*
 * Parses the tab-separated terms file into Terms and writes them into a new language database.
 * readTerms reads line by line and keeps three pieces of state: whether the header has been seen,
 * the lowercased language names, and the keys already used. It raises
 * rt::err::InvalidProcedureCall, naming the line, at the first problem it finds. buildLanguageDb
 * creates the Sprache table and its index, then fills the rows inside one workspace transaction,
 * and adds the Suchen query only after the commit. suchenSql builds that query from the same
 * language list, so the table and the query keep the header's column order.
 */
#include "languagedb/LanguageDb.h"

#include <fstream>
#include <set>

#include "engine/Database.h"
#include "engine/QueryDef.h"
#include "engine/Recordset.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace languagedb {

namespace {

// The three German columns every header must contain; they are looked up lowercased, like all
// header names.
const char* const kGerman[] = {"Deutsch", "Deutsch (&Deutschland)", "Deutsch (&Österreich)"};

rt::Error malformed(int line, const std::string& what) {
    return rt::Error(rt::err::InvalidProcedureCall, "terms file, line " + std::to_string(line) + ": " + what,
                     "languagedb");
}

// Splits at every tab and keeps empty cells: "a\t\tb" gives three cells and a line without a tab
// gives one, so cells[0] always exists for the caller.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return cells;
}

// Refuses an empty name, a leading blank, control characters, DEL and the five characters [ ] ` !
// . that cannot stand inside a bracketed column name.
bool columnName(const std::string& name) {
    if (name.empty() || name.front() == ' ') return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '[' || c == ']' || c == '`' || c == '!' || c == '.') return false;
    return true;
}

} // namespace

Terms readTerms(std::istream& in) {
    Terms t;
    bool header = false;
    std::set<std::string> keys;
    std::string line;
    // n counts every physical line, including comments and blank lines, so the numbers in the
    // messages match the file.
    for (int n = 1; std::getline(in, line); ++n) {
        // The carriage return of a CRLF line is removed before the empty and comment checks, so a
        // line holding only "\r" is skipped.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cells = splitTabs(line);
        if (!header) {
            if (cells[0] != "TextID") throw malformed(n, "the header must begin with TextID");
            std::set<std::string> seen;
            for (std::size_t i = 1; i < cells.size(); ++i) {
                if (!columnName(cells[i])) throw malformed(n, "no column name: \"" + cells[i] + "\"");
                // Duplicates are found on the lowercased name, so "Deutsch" and "deutsch" clash.
                if (!seen.insert(rt::text::lower(cells[i])).second) throw malformed(n, "twice: " + cells[i]);
                t.languages.push_back(cells[i]);
            }
            for (const char* g : kGerman)
                if (!seen.count(rt::text::lower(g))) throw malformed(n, std::string("missing column ") + g);
            header = true;
            continue;
        }
        // A short row is padded with empty cells to one per language; only a row wider than the
        // header is refused.
        if (cells.size() > t.languages.size() + 1) throw malformed(n, "more cells than columns");
        cells.resize(t.languages.size() + 1);
        if (cells[0].empty()) throw malformed(n, "empty key term");
        for (const std::string& c : cells)
            if (rt::text::len(c) > static_cast<std::size_t>(kTextSize)) throw malformed(n, "longer than 255 characters");
        // Keys are compared exactly, case included, unlike the language names.
        if (!keys.insert(cells[0]).second) throw malformed(n, "key term twice: " + cells[0]);
        Terms::Row row;
        row.key = cells[0];
        row.texts.assign(cells.begin() + 1, cells.end());
        t.rows.push_back(std::move(row));
    }
    if (!header) throw malformed(0, "no header line");
    return t;
}

Terms readTermsFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw rt::Error(rt::err::FileNotFound, "File not found: " + path, "languagedb");
    return readTerms(in);
}

std::string suchenSql(const std::vector<std::string>& languages) {
    std::string s = "PARAMETERS paraDeutsch Text; SELECT ";
    for (std::size_t i = 0; i < languages.size(); ++i) s += (i ? ", Sprache.[" : "Sprache.[") + languages[i] + "]";
    return s + " FROM Sprache WHERE Sprache.TextID = [paraDeutsch]";
}

void buildLanguageDb(engine::Workspace& ws, const std::string& path, const Terms& terms,
                     const std::string& password, const std::string& version) {
    // The table and its index are made before the transaction starts, so a failed fill rolls back
    // only the rows.
    auto db = ws.createDatabase(path, password);
    std::vector<engine::FieldDef> fields;
    fields.push_back({"TextID", engine::FieldType::Text, kTextSize});
    // Language columns follow the header's order, which lets the fill below address language i as
    // field i + 1, after TextID.
    for (const std::string& l : terms.languages) fields.push_back({l, engine::FieldType::Text, kTextSize});
    fields.push_back({"VersionID", engine::FieldType::Text, 50});
    db->createTable("Sprache", fields);
    db->execute("CREATE INDEX TextID ON Sprache (TextID)");

    ws.beginTrans();
    try {
        auto rs = db->openRecordset("Sprache", engine::RecordsetType::Table);
        for (const Terms::Row& r : terms.rows) {
            rs->addNew();
            rs->field("TextID") = rt::Variant(r.key);
            for (std::size_t i = 0; i < terms.languages.size(); ++i) {
                const std::string& l = terms.languages[i];
                std::string text = r.texts[i];
                // An empty cell in a column whose name starts with "Deutsch" takes the key. This
                // match is case-sensitive, unlike the header check. Any other empty cell is never
                // assigned, so it stays Null.
                if (text.empty() && rt::text::startsWith(l, "Deutsch")) text = r.key;
                if (!text.empty()) rs->fields()[static_cast<int>(i) + 1] = rt::Variant(text);
            }
            rs->field("VersionID") = rt::Variant(version);
            rs->update();
        }
        rs->close();
        ws.commitTrans();
    } catch (...) {
        ws.rollback();
        throw;
    }
    // Suchen is created only after the rows are committed.
    db->createQueryDef("Suchen", suchenSql(terms.languages));
    db->close();
}

} // namespace languagedb
