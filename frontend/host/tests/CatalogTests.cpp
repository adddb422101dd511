/*
 * Checks catalog reading on the sample front end. Customers come sorted by name, each with its
 * tests and their circuits. One circuit's details can be read, and an unknown id raises 3021.
 * Building the sample a second time keeps the user's edits. Captions are looked up in the chosen
 * language, and the key itself is the fallback.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Catalog.h"
#include "ErrorNumber.h"
#include "Scratch.h"

using namespace hosttest;

TEST(Catalog, CustomersTestsAndCircuitsInOrder) {
    const auto dir = scratch("db");
    const std::string fe = sample(dir);
    engine::Engine engine(rt::Regional::german());
    auto db = engine.defaultWorkspace().openDatabase(fe);
    const auto catalog = host::readCatalog(*db, rt::Regional::german());
    ASSERT_EQ(catalog.size(), 3u);
    // By name; every test under its customer, circuits by number.
    EXPECT_EQ(catalog[0].name, "Autohaus Krämer KG");
    EXPECT_EQ(catalog[1].name, "Bäckerei Huber GmbH");
    EXPECT_EQ(catalog[2].name, "Familie Schneider");
    EXPECT_EQ(catalog[2].place, "Freiburg");
    ASSERT_EQ(catalog[2].tests.size(), 1u);
    const auto& test = catalog[2].tests[0];
    EXPECT_EQ(test.date, "12.03.2024");
    EXPECT_EQ(test.kind, "Wiederholungsprüfung");
    ASSERT_EQ(test.circuits.size(), 5u);
    EXPECT_EQ(test.circuits[0].number, "F1");
    EXPECT_EQ(test.circuits[1].id, kBathroom);
    EXPECT_EQ(test.circuits[1].name, "Bad");
    // Circuits are summed over every customer and test. The 11 in all exceed the 5 of the third
    // customer's single test.
    std::size_t circuits = 0;
    for (const auto& k : catalog)
        for (const auto& t : k.tests) circuits += t.circuits.size();
    EXPECT_EQ(circuits, 11u);   // circuits without places are listed too

    const host::CircuitInfo c = host::readCircuitInfo(*db, kBathroom, rt::Regional::german());
    EXPECT_EQ(c.customer, "Familie Schneider");
    EXPECT_EQ(c.number, "F2");
    EXPECT_EQ(c.device, "B16");
    EXPECT_EQ(c.examiner, "M. Weber");
    // Id 42 matches no circuit, so reading its details raises 3021 (no current record).
    EXPECT_EQ(testsupport::errorNumber([&] { host::readCircuitInfo(*db, 42, rt::Regional::german()); }), 3021);
}

TEST(Catalog, SampleIsBuiltOnceWithItsLanguageDatabase) {
    const auto dir = scratch("data") / "Beispiel";
    engine::Engine engine(rt::Regional::german());
    const std::string fe = host::ensureSample(engine, dir.string());
    EXPECT_EQ(fe, (dir / "Pruefung.mde").string());
    EXPECT_TRUE(std::filesystem::exists(dir / "Daten.mdb"));
    EXPECT_TRUE(std::filesystem::exists(dir / "Language.MDB"));
    // The application folder is the one that holds the front end, which is also where the sample
    // data lie.
    EXPECT_EQ(host::applicationFolder(fe), dir.string());
    // A second start keeps the data the user entered.
    {
        auto db = engine.defaultWorkspace().openDatabase(fe);
        // If the second ensureSample rebuilt the sample, this place would go back to Freiburg and
        // the final check would fail.
        db->execute("UPDATE Kunde SET Ort = 'Emmendingen' WHERE Name = 'Familie Schneider'");
        db->close();
    }
    host::ensureSample(engine, dir.string());
    auto db = engine.defaultWorkspace().openDatabase(fe);
    EXPECT_EQ(host::readCatalog(*db, rt::Regional::german())[2].place, "Emmendingen");
}

TEST(Catalog, CaptionsFollowTheLanguage) {
    const auto dir = scratch("lang");
    // Only the language database is copied, so the captions come from that file alone.
    std::filesystem::copy_file(PG_LANGUAGE_DB, dir / "Language.MDB");
    engine::Engine engine(rt::Regional::german());
    host::Captions c;
    c.load(engine, dir.string());
    // At least four languages are needed, because Deutsch, English, the Austrian German entry and
    // Nederlands are all used below.
    ASSERT_GE(c.languages().size(), 4u);
    EXPECT_EQ(c.languages()[0], "Deutsch");
    EXPECT_EQ(c.text("&Datei"), "&Datei");            // no language chosen yet
    c.setLanguage("English");
    EXPECT_EQ(c.text("&Datei"), "&File");
    EXPECT_EQ(c.text("nicht bestanden"), "failed");
    // A term missing from the language data comes back unchanged.
    EXPECT_EQ(c.text("kein solcher Begriff"), "kein solcher Begriff");
    c.setLanguage("Deutsch (&Österreich)");
    EXPECT_EQ(c.text("&Datei"), "&Datei");            // German columns hold the key
    c.setLanguage("Nederlands");
    EXPECT_EQ(c.text("Kunde"), "Klant");

    host::Captions none;
    // A folder without a language database yields no languages rather than an error.
    none.load(engine, (dir / "missing").string());
    EXPECT_TRUE(none.languages().empty());
}
