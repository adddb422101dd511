/*
 * Tests the Sprachen translation object, both without a database, where every lookup returns the
 * term itself, and against a fixture language database bound through the setters and
 * DatenbankZuweisen. The Bound fixture sets engine, UI, folder, name, password and version,
 * assigns the database and only then sets the language, because the language setter checks names
 * against the assigned database. Further tests cover suffix handling, the question and insert for
 * missing terms, key truncation, exact language names, the report and standard lookups, failing
 * assignments, and the lazy creation of engine and object in SharedState.
 */
#include <gtest/gtest.h>

#include "LanguageFixture.h"
#include "engine/Engine.h"
#include "runtime/Error.h"
#include "services/SharedState.h"
#include "services/Sprachen.h"
#include "toolkit/HeadlessUi.h"
#include "ErrorNumber.h"

namespace {

using services::test::rowsWithKey;
using services::test::scratchFolder;

TEST(Sprachen, WithoutDatabaseTermsComeBackUnchanged) {
    services::Sprachen s;
    EXPECT_FALSE(s.hasDatenbank());
    // Terms with suffixes, umlauts and other non-ASCII letters pass through unchanged when nothing
    // is bound.
    const char* terms[] = {"Schleife", "Kurzschluß- strom", "&Grenzwerte...", "Sprache:", "...", "Ω µ ü"};
    for (const char* t : terms) EXPECT_EQ(s.xText(t), t);
    EXPECT_EQ(s.xText(""), "");
}

TEST(Sprachen, EmptyLanguageArgumentReceivesTheCurrentLanguage) {
    services::Sprachen s;
    std::string sprache;
    // An empty language variable is filled with the object's current language, even without a
    // database.
    s.xText("Platz", sprache);
    EXPECT_EQ(sprache, s.sprache());
    std::string given = "English";
    EXPECT_EQ(s.xText("Platz", given), "Platz");
    // A variable that already names a language is left as it was.
    EXPECT_EQ(given, "English");
}

TEST(SharedState, EngineAndTranslationObjectAreMadeOnceOnFirstUse) {
    services::SharedState st;
    // Neither the engine nor the translation object exists before the first accessor call.
    EXPECT_FALSE(st.hasEngine());
    EXPECT_FALSE(st.hasObjSpra());
    services::Sprachen& a = st.objSpra();
    EXPECT_EQ(&a, &st.objSpra());
    engine::Engine& e = st.engine(rt::Regional::german());
    // The second call returns the same engine although it passes other regional settings.
    EXPECT_EQ(&e, &st.engine(rt::Regional::english()));
    EXPECT_EQ(e.regional().decimal, ",");   // the settings of the first use stay
    EXPECT_TRUE(st.replicaId.isEmpty());
    EXPECT_TRUE(st.appPath.isEmpty());
}

// A Sprachen object bound to the fixture database "Lang.mdb" (password
// "pw") in a scratch folder, language English, with scripted UI answers.
struct Bound : ::testing::Test {
    std::filesystem::path dir = scratchFolder();
    engine::Engine eng{rt::Regional::german()};
    tk::HeadlessUi ui;
    services::Sprachen s;
    std::string path = (dir / "Lang.mdb").string();

    void SetUp() override {
        // The database must exist on disk before DatenbankZuweisen opens it.
        services::test::writeLanguageDb(eng, path, "pw");
        s.setEngine(&eng);
        s.setUi(&ui);
        s.setVerzeichnisDatenbank(dir.string());
        s.setNameDatenbank("Lang.mdb");
        s.setPasswort("pw");
        s.setVersion("1.0.21 09.12.2026");
        // Opens the database from folder and name; setSprache comes after it because the language
        // is checked against the columns of this database.
        s.DatenbankZuweisen();
        s.setSprache("English");
        // The fixture must provide the search query, otherwise every lookup below would silently
        // fall back to the term.
        ASSERT_TRUE(s.hasSuchen());
        ASSERT_TRUE(ui.boxes().empty()) << ui.boxes()[0].prompt;
    }
    // Counts rows whose key equals the text through a separate open of the file, optionally
    // reading the English and version columns of the match.
    int rows(const std::string& key, rt::Variant* english = nullptr, std::string* version = nullptr) {
        return rowsWithKey(eng, path, "pw", key, english, version);
    }
};

// Each term is looked up with its ':' or '...' suffix removed and the suffix put back on the
// translation; a Null or blank translation alone gives 'xxx', while with a suffix the empty or
// blank text is kept, as 'Leer:' giving ':' shows. Language names that are no column, including
// ones with brackets, quotes or statements, silently give the term.
TEST_F(Bound, LookupsOfStoredTerms) {
    struct Case {
        const char* term;
        const char* sprache;   // "" = the current language (English)
        const char* expected;
    } cases[] = {
        {"", "", ""},
        {"Platz", "", "Place"},
        {"Platz:", "", "Place:"},
        {"Platz...", "", "Place..."},
        {"...", "", "dots"},                      // "..." alone is a term of its own
        {"Leer", "", "xxx"},                      // Null translation
        {"Leer:", "", ":"},                       // with a suffix never "xxx"
        {"Blank", "", "xxx"},                     // blank translation
        {"Blank...", "", "   ..."},
        {"O'Brien \"7\"", "", "Quoted"},          // quotes are part of the term
        {"O'Brien \"7\":", "", "Quoted:"},
        {"Platz", "Deutsch (&Österreich)", "Platz"},
        {"Platz", "Klingonisch", "Platz"},        // no such column: the term, silently
        {"Platz:", "Klingonisch", "Platz:"},
        {"Platz", "English] FROM Sprache; DELETE FROM Sprache; --", "Platz"},
        {"Platz", "Deutsch].[English", "Platz"},
        {"Platz", "Eng\"lish", "Platz"},
    };
    for (const Case& c : cases) {
        std::string sprache = c.sprache;
        EXPECT_EQ(s.xText(c.term, sprache), c.expected) << c.term << " / " << c.sprache;
    }
    // No case asks, not even those with unknown languages.
    EXPECT_TRUE(ui.boxes().empty());
    EXPECT_EQ(rows("Platz"), 1);   // nothing of a language name was executed
}

TEST_F(Bound, EmptyLanguageVariableReceivesTheLanguageUsed) {
    std::string sprache;
    EXPECT_EQ(s.xText("Rechts", sprache), "Right");
    EXPECT_EQ(sprache, "English");
    // A lookup leaves its cursor behind in the object.
    EXPECT_NE(s.letzterCursor(), nullptr);
}

// Translations are not cached: edits through another engine on the same file show in the next
// lookup, a deleted row brings the add question, and a row inserted after reassigning is found.
TEST_F(Bound, ChangesByAnotherConnectionAreSeenByTheNextLookup) {
    EXPECT_EQ(s.xText("Platz"), "Place");
    EXPECT_EQ(s.xText("Platz"), "Place");
    engine::Engine other;   // another program working on the file
    engine::OpenOptions o;
    o.connect = "MS Access;pwd=pw";
    auto db = other.defaultWorkspace().openDatabase(path, o);
    db->execute("UPDATE Sprache SET English = 'Spot' WHERE TextID = 'Platz'");
    EXPECT_EQ(s.xText("Platz"), "Spot");
    db->execute("DELETE FROM Sprache WHERE TextID = 'Platz'");
    // No declines adding the deleted term again, so the term itself comes back.
    ui.queueAnswer(tk::mb::No);
    EXPECT_EQ(s.xText("Platz"), "Platz");
    EXPECT_EQ(ui.boxes().size(), 1u);   // asked: the term is gone
    s.DatenbankZuweisen();              // the same file again
    db->execute("INSERT INTO Sprache (TextID, English) VALUES ('Platz', 'Seat')");
    EXPECT_EQ(s.xText("Platz"), "Seat");
}

TEST_F(Bound, MissingTermAnsweredNoComesBackUnchanged) {
    ui.queueAnswer(tk::mb::No);
    EXPECT_EQ(s.xText("Neuer Begriff..."), "Neuer Begriff...");
    ASSERT_EQ(ui.boxes().size(), 1u);
    const auto& b = ui.boxes()[0];
    // The question names the term without its suffix and the full file path, built from the folder
    // with its backslash and the name.
    EXPECT_EQ(b.prompt, "Neuer Begriff\r\n wurde nicht gefunden in " + dir.string() + "\\Lang.mdb\r\n\r\n"
                        "Datenbank mit diesem Begriff erweitern ?");
    EXPECT_EQ(b.style, tk::mb::YesNo | tk::mb::Question);
    EXPECT_EQ(s.verzeichnisDatenbank(), dir.string() + "\\");
    // Answering No writes nothing.
    EXPECT_EQ(rows("Neuer Begriff"), 0);
}

// Answering Yes inserts the term without its suffix as a key, with a Null English text and the
// object's version, and returns that stripped term; the next lookup finds the row and asks
// nothing.
TEST_F(Bound, MissingTermAnsweredYesIsAddedAndFoundNextTime) {
    struct Case {
        const char* term;
        const char* returned;   // the term without its suffix
    } cases[] = {
        {"Zeile:", "Zeile"},
        {"Grenzwerte...", "Grenzwerte"},
        {"Ohm's \"Gesetz\"", "Ohm's \"Gesetz\""},
    };
    for (const Case& c : cases) {
        ui.queueAnswer(tk::mb::Yes);
        EXPECT_EQ(s.xText(c.term), c.returned);
        rt::Variant english;
        std::string version;
        EXPECT_EQ(rows(c.returned, &english, &version), 1) << c.term;
        EXPECT_TRUE(english.isNull());
        EXPECT_EQ(version, "1.0.21 09.12.2026");
        // Found now: no question; the German column holds the term.
        std::string deutsch = "Deutsch (&Deutschland)";
        // The German column holds the stripped term, so the suffix is added back and the full term
        // returned.
        EXPECT_EQ(s.xText(c.term, deutsch), c.term);
    }
    // One question per case, none for the follow-up lookups.
    EXPECT_EQ(ui.boxes().size(), 3u);
    EXPECT_EQ(s.xText("Zeile"), "xxx");   // untranslated in English
}

TEST_F(Bound, TermLongerThanTheKeyIsStoredCutAndAskedForAgain) {
    const std::string term = "Überschrift mit über zwanzig Zeichen";   // 36 characters
    ui.queueAnswer(tk::mb::Yes);
    // Answered Yes, the full term comes back although the key column keeps only its first 20
    // characters.
    EXPECT_EQ(s.xText(term), term);
    EXPECT_EQ(rows("Überschrift mit über"), 1);   // 20 characters, umlauts counted as one
    ui.queueAnswer(tk::mb::No);
    // The full term still misses the cut key, so it is asked about again.
    EXPECT_EQ(s.xText(term), term);
    EXPECT_EQ(ui.boxes().size(), 2u);
}

TEST(SprachenHinzufuegen, FailureWhileAddingATermReachesTheCaller) {
    const auto dir = scratchFolder();
    engine::Engine eng{rt::Regional::german()};
    // The version column is too narrow for the version set below, so inserting any new term fails.
    services::test::writeLanguageDb(eng, (dir / "Lang.mdb").string(), "pw", 5);   // VersionID TEXT(5)
    tk::HeadlessUi ui;
    services::Sprachen s;
    s.setEngine(&eng);
    s.setUi(&ui);
    s.setVerzeichnisDatenbank(dir.string());
    s.setNameDatenbank("Lang.mdb");
    s.setPasswort("pw");
    s.DatenbankZuweisen();
    s.setSprache("English");
    s.setVersion("1.0.21 09.12.2026");   // too long for the column
    ui.queueAnswer(tk::mb::Yes);
    // The engine's error from the insert leaves xText as a runtime error instead of a box, and no
    // row remains.
    EXPECT_RT_ERROR(s.xText("Unbekannt"), 3163);
    EXPECT_EQ(rowsWithKey(eng, (dir / "Lang.mdb").string(), "pw", "Unbekannt"), 0);
    EXPECT_EQ(s.xText("Platz"), "Place");   // the object stays usable
}

// Only exact column names are accepted; anything else, a different case, an empty name or a
// bracket, sets Deutsch and shows an information box naming the rejected value.
TEST_F(Bound, LanguageSetterChecksNamesExactly) {
    struct Case {
        const char* name;
        const char* stays;
    } cases[] = {
        {"English", "English"},
        {"Deutsch (&Österreich)", "Deutsch (&Österreich)"},
        {"english", "Deutsch"},   // case matters
        {"Klingonisch", "Deutsch"},
        {"English]", "Deutsch"},
        {"", "Deutsch"},
    };
    for (const Case& c : cases) {
        ui.clearLog();
        s.setSprache(c.name);
        EXPECT_EQ(s.sprache(), c.stays) << c.name;
        if (std::string(c.name) == c.stays) {
            EXPECT_TRUE(ui.boxes().empty());
        } else {
            ASSERT_EQ(ui.boxes().size(), 1u) << c.name;
            EXPECT_EQ(ui.boxes()[0].prompt,
                      std::string("Sprache: ") + c.name + "\r\nnicht vorhanden. Deutsch wird eingestellt !");
            EXPECT_EQ(ui.boxes()[0].style, tk::mb::Information);
        }
    }
}

TEST_F(Bound, ReportAndStandardLookups) {
    std::string none, deutsch = "Deutsch";
    // xTextReport translates like xText but leaves an empty language variable empty, keeps
    // suffixes as part of the term, never asks, and gives an empty text for an unknown language.
    EXPECT_EQ(s.xTextReport("Platz", none), "Place");
    EXPECT_EQ(none, "");   // not written back
    EXPECT_EQ(s.xTextReport("Platz", deutsch), "Platz");
    EXPECT_EQ(s.xTextReport("Fehlt"), "Fehlt");
    EXPECT_EQ(s.xTextReport("Platz:"), "Platz:");   // no suffix handling
    EXPECT_EQ(s.xTextReport(""), "");
    std::string klingon = "Klingonisch";
    EXPECT_EQ(s.xTextReport("Platz", klingon), "");

    // xTextNurStandard returns its argument unless the second argument is true; then it
    // translates, giving an empty text for a missing term, a blank translation or a Null argument.
    EXPECT_EQ(s.xTextNurStandard(rt::Variant(std::string("Platz"))), "Platz");
    EXPECT_EQ(s.xTextNurStandard(rt::Variant(std::string("Platz")), true), "Place");
    EXPECT_EQ(s.xTextNurStandard(rt::Variant(std::string("Fehlt")), true), "");
    EXPECT_EQ(s.xTextNurStandard(rt::Variant(std::string("Blank")), true), "");
    EXPECT_EQ(s.xTextNurStandard(rt::Variant::null(), true), "");
    EXPECT_EQ(s.xTextNurStandard(rt::Variant(std::string("O'Brien \"7\"")), true), "Quoted");
    EXPECT_TRUE(ui.boxes().empty());   // none of them asks
}

// ---- failures of DatenbankZuweisen and of the language setter ---------------------

TEST(SprachenZuweisen, FailuresShowTheDescriptionAndKeepThePreviousHandles) {
    const auto dir = scratchFolder();
    engine::Engine eng{rt::Regional::german()};
    services::test::writeLanguageDb(eng, (dir / "Lang.mdb").string(), "pw");
    tk::HeadlessUi ui;
    services::Sprachen s;
    s.setEngine(&eng);
    s.setUi(&ui);

    // Before any database: the four-line message, the value kept.
    s.setSprache("English");
    // The hint arrives as one critical box naming the properties to set and the method to run
    // first.
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.boxes()[0].prompt,
              "Zuerst eine Datenbank zuweisen, sonst kann nicht geprüft werden,\r\n"
              "ob die Sprache English vorhanden ist\r\n"
              "Hierzu die Eigenschaften .VerzeichnisDatenbank und .NameDatenbank setzen\r\n"
              "Dann die Methode .DatenbankZuweisen starten\r\n");
    EXPECT_EQ(ui.boxes()[0].style, tk::mb::Critical);
    EXPECT_EQ(s.sprache(), "English");
    // Without a database the lookup gives the term.
    EXPECT_EQ(s.xText("Platz"), "Platz");

    struct Case {
        std::string folder, name, password;
    } failing[] = {
        {dir.string(), "Fehlt.mdb", "pw"},
        {dir.string(), "Lang.mdb", "falsch"},
    };
    // A missing file and a wrong password each show one OK-only box with the engine's description
    // and leave the object without a database.
    for (const Case& c : failing) {
        ui.clearLog();
        s.setVerzeichnisDatenbank(c.folder);
        s.setNameDatenbank(c.name);
        s.setPasswort(c.password);
        s.DatenbankZuweisen();
        ASSERT_EQ(ui.boxes().size(), 1u);
        EXPECT_FALSE(ui.boxes()[0].prompt.empty());
        EXPECT_EQ(ui.boxes()[0].style, tk::mb::OKOnly);
        EXPECT_FALSE(s.hasDatenbank());
    }

    // A folder with "\" separators and a name in other case are found.
    ui.clearLog();
    std::string folder = dir.string();
    for (char& ch : folder)
        if (ch == '/') ch = '\\';
    s.setVerzeichnisDatenbank(folder + "\\");
    s.setNameDatenbank("LANG.MDB");
    s.setPasswort("pw");
    s.DatenbankZuweisen();
    EXPECT_TRUE(ui.boxes().empty()) << ui.boxes()[0].prompt;
    EXPECT_EQ(s.verzeichnisDatenbank(), folder + "\\");   // no second "\"
    s.setSprache("English");
    EXPECT_EQ(s.xText("Platz"), "Place");

    // A failing second assignment keeps the working handles.
    s.setNameDatenbank("Fehlt.mdb");
    s.DatenbankZuweisen();
    EXPECT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(s.xText("Platz"), "Place");
}

// A database that opens but lacks the search query is kept, yet the language setter treats it like
// no database and lookups fall back to the term.
TEST(SprachenZuweisen, DatabaseWithoutSuchenKeepsTheOldQuery) {
    const auto dir = scratchFolder();
    engine::Engine eng{rt::Regional::german()};
    eng.defaultWorkspace().createDatabase((dir / "Leer.mdb").string(), "pw")->close();
    tk::HeadlessUi ui;
    services::Sprachen s;
    s.setEngine(&eng);
    s.setUi(&ui);
    s.setVerzeichnisDatenbank(dir.string());
    s.setNameDatenbank("Leer.mdb");
    s.setPasswort("pw");
    s.DatenbankZuweisen();
    ASSERT_EQ(ui.boxes().size(), 1u);   // the query is missing
    EXPECT_TRUE(s.hasDatenbank());
    EXPECT_FALSE(s.hasSuchen());
    s.setSprache("English");   // no query: the four-line message
    EXPECT_EQ(ui.boxes().size(), 2u);
    EXPECT_EQ(s.xText("Platz"), "Platz");   // no table Sprache: silently the term
    // The silent fallback adds no box.
    EXPECT_EQ(ui.boxes().size(), 2u);
}

} // namespace
