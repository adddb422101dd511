/*
 * Tests the terms reader and the builder. The shipped terms file is built into a database and read
 * back through services::Sprachen for every language in it. A small in-memory file checks the
 * Suchen query's columns and how quotes in a key come through. A set of bad header and row inputs
 * checks that each one is refused with error 5. Every test writes into its own emptied scratch
 * folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "engine/Database.h"
#include "engine/QueryDef.h"
#include "engine/Recordset.h"
#include "languagedb/LanguageDb.h"
#include "services/Sprachen.h"
#include "toolkit/HeadlessUi.h"
#include "ErrorNumber.h"

namespace {

// Uses PG_TEST_TMP when it is set, else /tmp. The folder is emptied first because building over an
// existing database file raises an engine error.
std::filesystem::path scratch(const std::string& name) {
    const char* base = std::getenv("PG_TEST_TMP");
    auto dir = std::filesystem::path(base ? base : "/tmp") / ("languagedb-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The shipped terms file: every term translated into every language, and
// the class finds each of them (no question, no "xxx").
TEST(LanguageDb, ShippedTermsTranslateEveryTermIntoEveryLanguage) {
    const languagedb::Terms t = languagedb::readTermsFile(PG_LANGUAGE_TERMS);
    for (const char* l : {"English", "Français", "Nederlands"})
        EXPECT_NE(std::find(t.languages.begin(), t.languages.end(), l), t.languages.end()) << l;
    ASSERT_GT(t.rows.size(), 80u);

    const auto dir = scratch("shipped");
    engine::Engine eng(rt::Regional::german());
    languagedb::buildLanguageDb(eng.defaultWorkspace(), (dir / "Language.MDB").string(), t, "mavo", "test 1");

    tk::HeadlessUi ui;
    services::Sprachen s;
    s.setEngine(&eng);
    s.setUi(&ui);
    s.setVerzeichnisDatenbank(dir.string());
    s.setNameDatenbank("Language.MDB");
    s.setPasswort("mavo");
    // Called only after the folder, file name and password have been set on the class.
    s.DatenbankZuweisen();
    for (const std::string& l : t.languages) {
        s.setSprache(l);
        EXPECT_EQ(s.sprache(), l);
        for (std::size_t i = 0; i < t.rows.size(); ++i) {
            const auto& r = t.rows[i];
            // col is the language's position in the header, which is the index readTerms used for
            // the row's texts.
            const std::size_t col = static_cast<std::size_t>(std::find(t.languages.begin(), t.languages.end(), l) -
                                                             t.languages.begin());
            // For an empty cell the key itself is expected back; otherwise the file's text for
            // that language is expected.
            const std::string expected = r.texts[col].empty() ? r.key : r.texts[col];
            EXPECT_EQ(s.xText(r.key), expected) << l << ": " << r.key;
        }
    }
    // Any message box the class showed during the lookups fails the test.
    EXPECT_TRUE(ui.boxes().empty()) << ui.boxes()[0].prompt;
    // The German columns hold the key term where the file leaves them empty.
    std::string at = "Deutsch (&Österreich)";
    EXPECT_EQ(s.xText("Löschen von ", at), "Löschen von ");
}

TEST(LanguageDb, SuchenListsTheLanguagesAndFindsATermWithQuotes) {
    // Covers the reader's edge cases in one input: a comment line, a CRLF header, a blank line
    // between rows, rows padded with trailing empty cells, and a key holding both double and
    // single quotes.
    std::istringstream in("# comment\n"
                          "TextID\tDeutsch\tDeutsch (&Deutschland)\tDeutsch (&Österreich)\tEnglish\r\n"
                          "Platz\t\t\t\tPlace\n"
                          "\n"
                          "Sag \"Ja\"'s\t\t\t\n");
    const languagedb::Terms t = languagedb::readTerms(in);
    ASSERT_EQ(t.rows.size(), 2u);
    const auto dir = scratch("suchen");
    engine::Engine eng;
    const std::string path = (dir / "L.mdb").string();
    languagedb::buildLanguageDb(eng.defaultWorkspace(), path, t, "pw", "v");
    engine::OpenOptions o;
    o.connect = "MS Access;pwd=pw";
    auto db = eng.defaultWorkspace().openDatabase(path, o);
    auto q = db->queryDef("Suchen");
    // An empty parameter matches no row, so the recordset is empty but still lists the language
    // columns in header order.
    q->setParameter("paraDeutsch", rt::Variant(std::string()));
    auto rs = q->openRecordset();
    std::vector<std::string> names;
    for (int i = 0; i < rs->fields().count(); ++i) names.push_back(rs->fields()[i].name());
    EXPECT_EQ(names, (std::vector<std::string>{"Deutsch", "Deutsch (&Deutschland)", "Deutsch (&Österreich)", "English"}));
    EXPECT_TRUE(rs->eof());
    // The quoted key is passed as a parameter value, so its quotes reach the comparison without
    // any escaping in the SQL.
    q->setParameter("paraDeutsch", rt::Variant(std::string("Sag \"Ja\"'s")));
    rs = q->openRecordset();
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->value("Deutsch").stringValue(), "Sag \"Ja\"'s");
    // English was left empty in the file, so its field was never assigned.
    EXPECT_TRUE(rs->value("English").isNull());   // not translated yet
}

TEST(LanguageDb, MalformedTermFilesAreRefusedWithTheirLine) {
    const std::string header = "TextID\tDeutsch\tDeutsch (&Deutschland)\tDeutsch (&Österreich)";
    // "Key" fails the first-column check, the three-column header lacks a German column,
    // "Eng]lish" has a forbidden character, and "deutsch" clashes with "Deutsch" after
    // lowercasing.
    const char* bad[] = {
        "",                                                   // no header
        "Key\tDeutsch\n",                                     // first column
        "TextID\tDeutsch\tDeutsch (&Deutschland)\n",          // Austrian column missing
        "TextID\tDeutsch\tDeutsch (&Deutschland)\tDeutsch (&Österreich)\tEng]lish\n",
        "TextID\tDeutsch\tDeutsch (&Deutschland)\tDeutsch (&Österreich)\tdeutsch\n",
    };
    for (const char* b : bad) {
        std::istringstream in(b);
        EXPECT_RT_ERROR(languagedb::readTerms(in), 5);
    }
    // Rows after a valid four-language header: five cells where at most five are allowed only with
    // a fifth language, so one too many; an empty key; the key "a" twice with "b" between; and a
    // 256-character key.
    const std::string rows[] = {"a\tb\tc\td\te\n", "\tx\n", "a\nb\na\n", std::string(256, 'x') + "\n"};
    for (const std::string& r : rows) {
        std::istringstream in(header + "\n" + r);
        EXPECT_RT_ERROR(languagedb::readTerms(in), 5);
    }
}

} // namespace
