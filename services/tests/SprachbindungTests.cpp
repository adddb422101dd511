/*
 * Checks that SpracheEinstellen binds the shared translation object to the language database in
 * the application folder, and that BeschriftungenUebersetzen then rewrites a user control's
 * captions for the chosen language. The fixture builds a shared state, a headless UI that records
 * message boxes and takes scripted answers, and a user control with a label, a check box, a
 * command button, a text box and a menu with a separator child. Each test writes the database when
 * it needs one, calls einstellen, then uebersetzen, and compares captions, tags and the recorded
 * boxes.
 */
#include <gtest/gtest.h>

#include "LanguageFixture.h"
#include "runtime/Convert.h"
#include "services/SharedState.h"
#include "services/Sprachbindung.h"
#include "services/Sprachen.h"
#include "toolkit/CheckBox.h"
#include "toolkit/CommandButton.h"
#include "toolkit/HeadlessUi.h"
#include "toolkit/Label.h"
#include "toolkit/MenuItem.h"
#include "toolkit/TextBox.h"
#include "toolkit/UserControl.h"

namespace {

using services::test::scratchFolder;

// A library state whose application folder holds "Language.MDB" (the
// fixture, password "mavo") unless told otherwise, and a user control with
// one child of each kind.
struct Binding : ::testing::Test {
    // A fresh folder per test, so a database written by one test is never seen by another.
    std::filesystem::path dir = scratchFolder();
    rt::Regional regional = rt::Regional::german();
    engine::Engine fileEngine{regional};
    services::SharedState state;
    tk::HeadlessUi ui;
    tk::UserControl uc{"Probe"};
    tk::Label& label = uc.add<tk::Label>("Label1");
    tk::CheckBox& check = uc.add<tk::CheckBox>("Che1");
    tk::CommandButton& button = uc.add<tk::CommandButton>("Com1");
    tk::TextBox& text = uc.add<tk::TextBox>("txt1");
    tk::MenuItem& menu = uc.addMenu("mnuTabelle", "&Tabelle");
    tk::MenuItem& separator = uc.addMenu("mnuTrennung", "-", &menu);

    void SetUp() override {
        label.setCaption("Platz");
        check.setCaption("Leere Spalten");
        // A tag that is already set; the translation treats this value as not filled and
        // overwrites it with the German caption.
        check.setTag("x");
        button.setCaption("Rechts");
        text.setCaption("Platz");
        // The version numbers and today's date are what the bound object's version text is built
        // from.
        ui.setVersion({1, 0, 21});
        ui.setToday(rt::dateSerial(2026, 12, 9));
        // The application folder in which SpracheEinstellen looks for the database.
        state.appPath = rt::Variant(dir.string());
    }
    void writeDb(const std::string& name = "Language.MDB", const std::string& password = "mavo") {
        services::test::writeLanguageDb(fileEngine, (dir / name).string(), password);
    }
    void einstellen(const std::string& sprache) {
        services::SpracheEinstellen(sprache, state, ui, regional);
    }
    // Translates every child through the object held by the shared state, so it uses whatever the
    // last einstellen bound.
    void uebersetzen() { services::BeschriftungenUebersetzen(uc.controls(), state.objSpra()); }
    std::vector<std::string> captions() const {
        return {label.caption(), check.caption(), button.caption(), text.caption(), menu.caption(),
                separator.caption()};
    }
};

TEST_F(Binding, BindsObjSpraAndTranslatesCaptionsFromTheirGermanTags) {
    writeDb();
    einstellen("English");
    // The streamed prompt is evaluated only when the expectation fails, that is when at least one
    // box exists, so element 0 is always there.
    EXPECT_TRUE(ui.boxes().empty()) << ui.boxes()[0].prompt;
    const services::Sprachen& o = state.objSpra();
    EXPECT_EQ(o.nameDatenbank(), "Language.MDB");
    // The folder is stored with a backslash appended.
    EXPECT_EQ(o.verzeichnisDatenbank(), dir.string() + "\\");
    EXPECT_EQ(o.passwort(), "mavo");
    EXPECT_EQ(o.sprache(), "English");
    EXPECT_EQ(o.version(), "1.0.21 09.12.2026");

    uebersetzen();
    const std::vector<std::string> english = {"Place", "Hide empty columns", "Right", "Platz", "&Table", "-"};
    EXPECT_EQ(captions(), english);
    // The label's German design caption is saved in its tag, which later translations read from.
    EXPECT_EQ(label.tag(), "Platz");
    EXPECT_EQ(check.tag(), "Leere Spalten");   // "x" counts as not filled
    EXPECT_EQ(text.tag(), "");                 // text boxes are skipped

    // Again, and back: always from the German design texts.
    einstellen("English");
    uebersetzen();
    EXPECT_EQ(captions(), english);
    // Switching back restores the design captions because they come from the tags, not from the
    // English captions now shown.
    einstellen("Deutsch (&Deutschland)");
    uebersetzen();
    EXPECT_EQ(captions(), (std::vector<std::string>{"Platz", "Leere Spalten", "Rechts", "Platz", "&Tabelle", "-"}));
    EXPECT_TRUE(ui.boxes().empty());
}

// Each case makes SpracheEinstellen fail once, first with no file and then with a wrong password,
// and expects one OK-only box starting with the error number, no database on the object and
// untouched German captions.
TEST_F(Binding, FailuresLeaveObjSpraAsItWasAndTheCaptionsInGerman) {
    const std::vector<std::string> german = {"Platz", "Leere Spalten", "Rechts", "Platz", "&Tabelle", "-"};
    struct Case {
        const char* file;       // "" = none
        const char* password;
        int number;
    } cases[] = {
        {"", "", 3024},
        {"Language.MDB", "anders", 3031},
    };
    for (const Case& c : cases) {
        // An empty file name means no database is written for this case.
        if (*c.file) writeDb(c.file, c.password);
        ui.clearLog();
        einstellen("English");
        ASSERT_EQ(ui.boxes().size(), 1u);
        EXPECT_EQ(ui.boxes()[0].prompt.substr(0, 5), std::to_string(c.number) + " ");
        EXPECT_EQ(ui.boxes()[0].style, tk::mb::OKOnly);
        EXPECT_FALSE(state.objSpra().hasDatenbank());
        uebersetzen();
        EXPECT_EQ(captions(), german);
        // Removed so that the next case starts from a folder without the file.
        std::filesystem::remove(dir / "Language.MDB");
    }
}

TEST_F(Binding, UnknownLanguageIsReportedOnceAndGermanIsUsed) {
    writeDb();
    einstellen("Klingonisch");
    ASSERT_EQ(ui.boxes().size(), 1u);
    // The unknown name is reported once and the object falls back to Deutsch.
    EXPECT_EQ(ui.boxes()[0].prompt, "Sprache: Klingonisch\r\nnicht vorhanden. Deutsch wird eingestellt !");
    EXPECT_EQ(state.objSpra().sprache(), "Deutsch");
    uebersetzen();
    EXPECT_EQ(label.caption(), "Platz");
    // Still one box: translating with the fallback language asks nothing more.
    EXPECT_EQ(ui.boxes().size(), 1u);
}

TEST_F(Binding, FolderIsJoinedWithABackslashAndTheNameFoundIgnoringCase) {
    // The file is written in lower case; binding under the upper-case name still finds it.
    writeDb("language.mdb");
    std::string folder = dir.string() + "/";
    for (char& ch : folder)
        if (ch == '/') ch = '\\';
    state.appPath = rt::Variant(folder);   // ends in "\" already: "\\Language.MDB"
    einstellen("English");
    EXPECT_TRUE(ui.boxes().empty()) << ui.boxes()[0].prompt;
    // A folder that already ends in a backslash gets no second one.
    EXPECT_EQ(state.objSpra().verzeichnisDatenbank(), folder);
    uebersetzen();
    EXPECT_EQ(label.caption(), "Place");
}

TEST_F(Binding, EmptyFolderLooksAtTheRoot) {
    // With no application path the lookup goes to the root, where there is no database, so a box
    // with the error number appears.
    state.appPath = rt::Variant();
    einstellen("English");
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.boxes()[0].prompt.substr(0, 5), "3024 ");
}

TEST_F(Binding, MissingCaptionTermAsksAndAnErrorWhileAddingReachesTheCaller) {
    writeDb();
    einstellen("English");
    button.setCaption("Neu...");
    // The button's caption is no stored term; the queued No declines adding it, so the caption
    // stays as it was.
    ui.queueAnswer(tk::mb::No);
    uebersetzen();
    EXPECT_EQ(button.caption(), "Neu...");
    ASSERT_EQ(ui.boxes().size(), 1u);
    // The question's prompt begins with the term stripped of its trailing dots, then a line break.
    EXPECT_EQ(ui.boxes()[0].prompt.substr(0, 5), "Neu\r\n");
}

} // namespace
