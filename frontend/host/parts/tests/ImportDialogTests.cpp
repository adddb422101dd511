// The import dialog against the sample files of the classic format: the
// import runs off the UI thread, the dialog shows its progress, the summary
// or the numbered error, and nothing is left behind on failure or cancel.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ImportDialog.h"
#include "QtTestSupport.h"

namespace fs = std::filesystem;
using desktop::ImportDialog;
using desktop::test::processUntil;
using desktop::test::qtApp;

namespace {

// Sample files are read from the shared folder one level above PG_SOURCE_DIR, which the build
// defines; the tests never write there.
fs::path samples() { return fs::path(PG_SOURCE_DIR) / ".." / "shared" / "jet-samples"; }

// The test is skipped when queryTestV2000.mdb is absent, taken as the sign that the whole sample
// folder is missing. The macro expands to an unbraced if, so it must stand alone as the first
// statement of a test.
#define REQUIRE_SAMPLES()                                                                                   \
    if (!fs::exists(samples() / "queryTestV2000.mdb"))                                                      \
    GTEST_SKIP() << "sample files not found in " << samples() << " (shared/ beside the source tree)"

// Each test gets its own empty folder under PG_TEST_TMP, or /tmp without it. Clearing it first
// means files from an earlier run can't be counted as what this import left behind.
fs::path scratch(const std::string& name) {
    const char* tmp = std::getenv("PG_TEST_TMP");
    fs::path dir = fs::path(tmp ? tmp : "/tmp") / "desktop-import" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Files the import leaves in a folder besides the expected ones.
std::vector<std::string> leftovers(const fs::path& dir) {
    // This returns every name in the folder, not only unexpected ones, so callers compare against
    // the exact list they expect. directory_iterator gives no fixed order.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
}

// The event loop is spun until the dialog reports it has stopped, so the worker's queued progress
// and done calls reach the dialog. It returns false if that hasn't happened within the limit of
// 60000.
bool runToEnd(ImportDialog& d) {
    return processUntil([&] { return !d.isRunning(); }, 60000);
}

} // namespace

TEST(ImportDialog, ImportsASampleShowingProgressAndTheSummary) {
    REQUIRE_SAMPLES();
    qtApp();
    const fs::path dir = scratch("sample");
    ImportDialog d;
    d.show();
    d.setSource(QString::fromStdString((samples() / "queryTestV2000.mdb").string()));
    d.setTarget(QString::fromStdString((dir / "Abfragen.mdb").string()));
    std::vector<std::tuple<QString, int, int>> shown;
    QObject::connect(&d, &ImportDialog::progressShown,
                     [&](const QString& s, int v, int m) { shown.emplace_back(s, v, m); });
    std::vector<bool> finished;
    QObject::connect(&d, &ImportDialog::importFinished, [&](bool ok) { finished.push_back(ok); });

    ASSERT_TRUE(d.startImport());
    EXPECT_TRUE(d.isRunning());
    // This is checked right after the start, before any events run, so the busy pointer must be
    // set within startImport itself.
    EXPECT_EQ(d.cursor().shape(), Qt::WaitCursor) << "busy pointer while it runs";
    EXPECT_FALSE(d.startImport()) << "one import at a time";
    ASSERT_TRUE(runToEnd(d));

    // Exactly one importFinished signal is expected per import, with none doubled by the queued
    // done call.
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_TRUE(finished[0]) << d.resultText().toStdString();
    EXPECT_NE(d.cursor().shape(), Qt::WaitCursor);
    ASSERT_TRUE(d.summary().has_value());
    EXPECT_TRUE(d.summary()->checkPassed);
    EXPECT_EQ(d.errorNumber(), 0);
    // Only the target remains, so the import's temporary file must be gone once it succeeds.
    EXPECT_EQ(leftovers(dir), std::vector<std::string>{"Abfragen.mdb"}) << "the target, no temporary file";

    // Progress went through the steps in order, each within its bar.
    std::vector<QString> steps;
    for (const auto& [status, value, maximum] : shown) {
        EXPECT_LE(value, maximum) << status.toStdString();
        // The step is the text before the first colon, cut to its first word. Consecutive progress
        // calls of one step collapse into a single entry, so the list records the order of the
        // steps.
        const QString step = status.section(':', 0, 0).section(' ', 0, 0);
        if (steps.empty() || steps.back() != step) steps.push_back(step);
    }
    EXPECT_EQ(steps, (std::vector<QString>{"Tabellen", "Zeilen", "Abfragen", "Kontrolle"}));
    // The bar must end full after the last progress call.
    EXPECT_EQ(d.progressValue(), d.progressMaximum());

    // The summary: tables, rows, queries imported and those reported with
    // their reasons, the check.
    const std::string text = d.resultText().toStdString();
    // The counts 4 and 5 and the listed query names belong to this sample file; changing the
    // sample changes them.
    for (const char* expected :
         {"Source format: Jet 4", "Queries imported: 4", "  SelectQuery\n", "Queries reported: 5",
          "  CrosstabQuery (crosstab): ", "3251", "  PassthroughQuery (", "Check: passed"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
    // The table and row counts come from the summary itself, so the text must agree with the data.
    EXPECT_NE(text.find("Tables: " + std::to_string(d.summary()->tables.size())), std::string::npos) << text;
    EXPECT_NE(text.find("Rows: " + std::to_string(d.summary()->rows)), std::string::npos) << text;
}

TEST(ImportDialog, ShowsTheNumberedErrorAndLeavesNothingBehind) {
    REQUIRE_SAMPLES();
    qtApp();
    const fs::path dir = scratch("errors");
    std::ofstream(dir / "text.mdb") << "not a database file, just some text that fills more than a header\n";
    std::ofstream(dir / "exists.mdb") << "keep me";
    // Each case pairs a failing input with its error number: a missing source, a target that
    // already exists, and a source that is not a database.
    struct Case {
        fs::path source, target;
        int number;
    } cases[] = {
        {dir / "missing.mdb", dir / "a.mdb", 3024},
        {samples() / "testV1997.mdb", dir / "exists.mdb", 3204},
        {dir / "text.mdb", dir / "b.mdb", 3343},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source.filename().string() + " -> " + c.target.filename().string());
        // A new dialog for each case keeps one case's summary or error from reaching the next.
        ImportDialog d;
        d.setSource(QString::fromStdString(c.source.string()));
        d.setTarget(QString::fromStdString(c.target.string()));
        std::vector<bool> finished;
        QObject::connect(&d, &ImportDialog::importFinished, [&](bool ok) { finished.push_back(ok); });
        ASSERT_TRUE(d.startImport());
        ASSERT_TRUE(runToEnd(d));
        ASSERT_EQ(finished.size(), 1u);
        EXPECT_FALSE(finished[0]);
        EXPECT_FALSE(d.summary().has_value());
        EXPECT_EQ(d.errorNumber(), c.number);
        EXPECT_FALSE(d.errorDescription().isEmpty());
        // The result box holds just the number, one space and the description.
        EXPECT_EQ(d.resultText(), QString::number(c.number) + " " + d.errorDescription());
        EXPECT_EQ(d.statusText(), "Import fehlgeschlagen; es wurde keine Datei geschrieben.");
    }
    auto left = leftovers(dir);
    // Sorting is needed because the directory order is not fixed.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"exists.mdb", "text.mdb"}));
    std::ifstream kept(dir / "exists.mdb");
    std::string content;
    std::getline(kept, content);
    EXPECT_EQ(content, "keep me") << "an existing target is never overwritten";

    // Without a target nothing starts; the dialog says so in the host's
    // language.
    ImportDialog d(nullptr, [](const std::string& key) { return "<" + key + ">"; });
    d.setSource(QString::fromStdString((samples() / "testV1997.mdb").string()));
    EXPECT_FALSE(d.startImport()) << "no target";
    EXPECT_EQ(d.statusText(), "<Wählen Sie die neue Datenbankdatei.>");
    EXPECT_EQ(d.windowTitle(), "<Datenbank importieren>");
}

// Cancel, or closing the dialog, stops a running import with 3059; the
// temporary file is gone and no target appears. Closing closes the dialog
// once the import has ended.
TEST(ImportDialog, CancelStopsTheImportWithoutATrace) {
    REQUIRE_SAMPLES();
    qtApp();
    // The same cancel path is run twice: once through the cancel button, once by closing the
    // dialog.
    for (bool byClosing : {false, true}) {
        SCOPED_TRACE(byClosing ? "closing the dialog" : "the cancel button");
        const fs::path dir = scratch(byClosing ? "close" : "cancel");
        ImportDialog d;
        d.show();
        d.setSource(QString::fromStdString((samples() / "testV2003.mdb").string()));
        d.setTarget(QString::fromStdString((dir / "Gross.mdb").string()));
        ASSERT_TRUE(d.startImport());
        if (byClosing)
            d.reject();
        else
            d.cancelImport();
        // Right after reject the dialog is still visible, because closing waits for the worker to
        // end.
        EXPECT_EQ(d.isVisible(), true) << "stays open until the import has stopped";
        ASSERT_TRUE(runToEnd(d));
        EXPECT_EQ(d.errorNumber(), 3059);
        EXPECT_EQ(d.resultText(), "3059 Operation canceled by user.");
        EXPECT_EQ(d.statusText(), "Import abgebrochen; es wurde keine Datei geschrieben.");
        // The folder must be empty: no temporary file and no target.
        EXPECT_TRUE(leftovers(dir).empty());
        // Closing hides the dialog once the import has ended; cancelling leaves it open.
        EXPECT_EQ(d.isVisible(), !byClosing);
    }
}
