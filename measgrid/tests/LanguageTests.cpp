// Switching the language of Messungen against the shipped language database
// (built from data/language/terms.tsv into the host's application folder).
#include "Fixture.h"
#include "hosting/PropertyBag.h"
#include "Limits.h"
#include "languagedb/LanguageDb.h"
#include "toolkit/MenuItem.h"

namespace measgrid::test {
namespace {

using hosting::getProperty;
using hosting::letProperty;

// Builds Language.MDB in the host's scratch folder before any control exists.
struct LanguageHost : Host {
    DbPair db;
    LanguageHost() {
        languagedb::buildLanguageDb(db.engine.defaultWorkspace(), (dir / "Language.MDB").string(),
                                    languagedb::readTermsFile(PG_LANGUAGE_TERMS), "mavo", "test");
    }
    // Binds the front-end and then points AppPath at the folder that holds the language database,
    // so later Sprache assignments find it.
    Control control() {
        auto c = create();
        hosting::setProperty(*c, "trelvanDB", object(db.frontend));
        letProperty(*c, "AppPath", rt::Variant(dir.string()));
        return c;
    }
};

// Heading rows 0 to 3 of columns 0 to 43 and every caption, as one list.
std::vector<std::string> texts(Messungen& m) {
    std::vector<std::string> t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c <= 43; ++c) t.push_back(m.fg2().textMatrix(r, c));
    for (tk::Control* c : m.userControl()->controls()) t.push_back(c->name() + "=" + c->caption());
    return t;
}

TEST(MessungenSprache, SwitchesHeadingsAndCaptionsAndBackFromTheGermanDesignTexts) {
    LanguageHost host;
    auto c = host.control();
    Messungen& m = Host::of(c);
    const std::vector<std::string> german = texts(m);

    letProperty(*c, "Sprache", rt::Variant("English"));
    // The prompt is streamed only when the expectation fails, which is exactly when a box exists.
    EXPECT_TRUE(host.ui.boxes().empty()) << host.ui.boxes()[0].prompt;
    tk::UserControl& uc = *m.userControl();
    struct Cell {
        int row, col;
        const char* text;
    } cells[] = {
        {0, 1, "Place"}, {1, 1, "Number"}, {1, 3, "Reserve2"}, {0, 5, "Phase sequence"},
        {0, 6, "PE"},   {0, 7, "Loop"},    {1, 7, "Resistance"}, {2, 7, "Rs"}, {3, 7, "Ohm"},
        {3, 15, "Half-wave"}, {2, 17, "IΔn"}, {1, 43, "StromkreisID"}, {1, 42, "Remark"},
    };
    for (const Cell& x : cells) EXPECT_EQ(m.fg2().textMatrix(x.row, x.col), x.text) << x.row << "," << x.col;
    EXPECT_EQ(uc.control("Label10").caption(), "Measurements");
    EXPECT_EQ(uc.control("ComLöschen").caption(), "Delete row");
    EXPECT_EQ(uc.control("CheSpalten").caption(), "Hide empty columns");
    EXPECT_EQ(uc.menu("mnuGrenzwerte").caption(), "&Limits...");
    EXPECT_EQ(uc.menu("mnuTabTrennung0").caption(), "-");
    // A translated menu item keeps its German caption in its tag.
    EXPECT_EQ(uc.menu("mnuGrenzwerte").tag(), "&Grenzwerte...");
    // The edit box's text is not translated, so its tag stays empty.
    EXPECT_EQ(uc.control("txtEdit").tag(), "");   // text boxes keep their text
    EXPECT_EQ(getProperty(*c, "Sprache").stringValue(), "English");

    letProperty(*c, "Sprache", rt::Variant("Français"));
    EXPECT_EQ(m.fg2().textMatrix(1, 7), "Résistance");
    EXPECT_EQ(uc.menu("mnuGrenzwerte").caption(), "&Valeurs limites...");

    // Switching back to German must restore every heading and caption to the design texts.
    letProperty(*c, "Sprache", rt::Variant("Deutsch (&Deutschland)"));
    EXPECT_EQ(texts(m), german);
    EXPECT_TRUE(host.ui.boxes().empty()) << host.ui.boxes()[0].prompt;
}

TEST(MessungenSprache, UnknownLanguageIsReportedOnceAndShowsGerman) {
    LanguageHost host;
    auto c = host.control();
    Messungen& m = Host::of(c);
    const std::vector<std::string> german = texts(m);
    // The lower-case name does not match "English", so it is reported as missing and the German
    // texts stay.
    letProperty(*c, "Sprache", rt::Variant("english"));   // names are compared exactly
    ASSERT_EQ(host.ui.boxes().size(), 1u);
    EXPECT_EQ(host.ui.boxes()[0].prompt, "Sprache: english\r\nnicht vorhanden. Deutsch wird eingestellt !");
    EXPECT_EQ(texts(m), german);
    EXPECT_EQ(getProperty(*c, "Sprache").stringValue(), "english");   // the control keeps the name
}

TEST(MessungenSprache, RotationCheckComparesTheWordsOfTheCurrentLanguage) {
    LanguageHost host;
    auto c = host.control();
    Messungen& m = Host::of(c);
    // The limit row's DREH is 1 for every row (created by the loading).
    const std::int32_t sk = host.db.circuit({{{"EigeneNr", "001"}, {"DREH", "right"}},
                                             {{"EigeneNr", "002"}, {"DREH", "Left"}},
                                             {{"EigeneNr", "003"}, {"DREH", "Rechts"}}});
    letProperty(*c, "StromkreisID", rt::Variant(sk));
    // The third row's "Rechts" passes the rotation check under German.
    EXPECT_EQ(m.fg2().foreColorAt(6, 5), kColorPasses);        // "Rechts" in German
    letProperty(*c, "Sprache", rt::Variant("English"));        // reloads the circuit
    EXPECT_TRUE(host.ui.boxes().empty()) << host.ui.boxes()[0].prompt;
    EXPECT_EQ(m.fg2().textMatrix(4, 5), "right");
    EXPECT_EQ(m.fg2().foreColorAt(4, 5), kColorPasses);
    EXPECT_EQ(m.fg2().foreColorAt(5, 5), kColorFails);
    // After the switch, "right" passes, "Left" fails and the German "Rechts" is no longer a word
    // of the current language, so it is not evaluable.
    EXPECT_EQ(m.fg2().foreColorAt(6, 5), kColorNotEvaluable);   // the German word
}

} // namespace
} // namespace measgrid::test
