#pragma once
// A small language database for the tests of the translation class and the
// binding: table Sprache with TextID TEXT(20) (small, so that truncation
// shows), the three German columns, English and VersionID, and the stored
// query Suchen; a scratch folder per test.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "ScratchFolder.h"
#include "engine/Database.h"
#include "engine/Engine.h"
#include "engine/Recordset.h"
#include "runtime/Convert.h"

namespace services::test {

inline std::filesystem::path scratchFolder() { return testsupport::scratchFolder("services"); }

inline constexpr int kTextIdSize = 20;

// Writes the fixture into `path` with `password`.
// versionSize: the size of VersionID (small makes adding a term fail).
inline void writeLanguageDb(engine::Engine& eng, const std::string& path, const std::string& password,
                            int versionSize = 50) {
    auto db = eng.defaultWorkspace().createDatabase(path, password);
    db->execute("CREATE TABLE Sprache (TextID TEXT(20), Deutsch TEXT(255), [Deutsch (&Deutschland)] TEXT(255), "
                "[Deutsch (&Österreich)] TEXT(255), English TEXT(255), VersionID TEXT(" +
                std::to_string(versionSize) + "))");
    auto rs = db->openRecordset("Sprache", engine::RecordsetType::Table);
    const struct {
        const char* key;
        const char* english;   // nullptr: Null
    } rows[] = {
        {"Platz", "Place"},
        {"Leer", nullptr},
        {"Blank", "   "},
        {"...", "dots"},
        {"O'Brien \"7\"", "Quoted"},
        {"Rechts", "Right"},
        {"&Tabelle", "&Table"},
        {"Leere Spalten", "Hide empty columns"},
        {"-", "-"},
    };
    for (const auto& r : rows) {
        rs->addNew();
        rs->field("TextID") = rt::Variant(std::string(r.key));
        rs->field("Deutsch") = rt::Variant(std::string(r.key));
        rs->field("Deutsch (&Deutschland)") = rt::Variant(std::string(r.key));
        rs->field("Deutsch (&Österreich)") = rt::Variant(std::string(r.key));
        if (r.english) rs->field("English") = rt::Variant(std::string(r.english));
        rs->field("VersionID") = rt::Variant(std::string("fix"));
        rs->update();
    }
    rs->close();
    db->createQueryDef("Suchen",
                       "PARAMETERS paraDeutsch Text; SELECT Sprache.Deutsch, Sprache.[Deutsch (&Deutschland)], "
                       "Sprache.[Deutsch (&Österreich)], Sprache.English FROM Sprache "
                       "WHERE Sprache.TextID = [paraDeutsch]");
    db->close();
}

// Rows of the fixture's table whose TextID equals `key` (compared exactly).
inline int rowsWithKey(engine::Engine& eng, const std::string& path, const std::string& password,
                       const std::string& key, rt::Variant* english = nullptr, std::string* version = nullptr) {
    engine::OpenOptions o;
    o.connect = "MS Access;pwd=" + password;
    auto db = eng.defaultWorkspace().openDatabase(path, o);
    auto rs = db->openRecordset("SELECT * FROM Sprache", engine::RecordsetType::Snapshot);
    int n = 0;
    for (; !rs->eof(); rs->moveNext()) {
        if (rs->value("TextID").stringValue() != key) continue;
        ++n;
        if (english) *english = rs->value("English");
        if (version) *version = rt::textOf(rs->value("VersionID"), rt::Regional::english());
        EXPECT_EQ(rs->value("Deutsch (&Deutschland)").stringValue(), rs->value("Deutsch (&Österreich)").stringValue());
    }
    return n;
}

} // namespace services::test
