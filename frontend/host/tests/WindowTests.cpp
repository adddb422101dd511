/*
 * Tests of the main window: the circuit tree and its keys, and settings that persist across
 * restarts. It also covers the limits request arriving as a control event, typing readings from
 * the keyboard, distinct menu accelerators, unknown languages, bringing a running window to the
 * front, and showing hidden columns. Each test builds fresh samples and its own config folder. The
 * helpers read the control's shown circuit and reach its grid.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <fstream>
#include <sstream>
#include <thread>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "Activation.h"
#include "ActivationService.h"
#include "ErrorNumber.h"
#include "LimitsDialog.h"
#include "MainWindow.h"
#include "Scratch.h"
#include "engine/Recordset.h"
#include "grid/FlexGrid.h"
#include "hosting/IControl.h"
#include "settings/Store.h"
#include "qtfront/QtUi.h"
#include "toolkit/UiServices.h"
#include "toolkit/UserControl.h"
#include <QMessageBox>

using namespace hosttest;

namespace {

// The circuit the control actually shows, as opposed to the window's own w.circuit().
std::int32_t shownCircuit(host::MainWindow& w) {
    return hosting::getProperty(w.control(), "StromkreisID").longValue();
}

// A dynamic_cast on a reference throws std::bad_cast if fg2 is not a FlexGrid.
grid::FlexGrid& gridOf(host::MainWindow& w) {
    return dynamic_cast<grid::FlexGrid&>(w.control().userControl()->control("fg2"));
}

// The colour compared with foreColorAt for readings that break their limit.
constexpr tk::Color kRed = 0x0000FF;

} // namespace

TEST(Window, TreeListsCircuitsAndTheKeysChooseThem) {
    const auto dir = scratch("db");
    host::MainWindow w(sample(dir), (dir / "config").string(), "Deutsch");
    w.show();
    QTreeWidget* tree = w.tree();
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->topLevelItem(2)->text(0).toStdString(), "Familie Schneider, Freiburg");
    // Without a saved circuit the first circuit of the tree is shown.
    EXPECT_EQ(w.circuit(), 100010009);
    EXPECT_EQ(shownCircuit(w), 100010009);

    ASSERT_TRUE(w.selectCircuit(kBathroom));
    EXPECT_EQ(shownCircuit(w), kBathroom);
    EXPECT_EQ(w.tree()->currentItem()->text(0).toStdString(), "F2 Bad");
    // An unknown circuit returns false and leaves the shown circuit as it was.
    EXPECT_FALSE(w.selectCircuit(4242));
    EXPECT_EQ(shownCircuit(w), kBathroom);

    // Arrow keys walk the tree; a circuit row sets the key, a test row
    // leaves the grid as it is.
    tree->setFocus();
    // Up from "F2 Bad" reaches circuit 100010000. The next Up lands on a row whose UserRole is 0.
    QTest::keyClick(tree, Qt::Key_Up);
    EXPECT_EQ(shownCircuit(w), 100010000);
    QTest::keyClick(tree, Qt::Key_Up);
    EXPECT_EQ(w.tree()->currentItem()->data(0, Qt::UserRole).toInt(), 0);
    EXPECT_EQ(shownCircuit(w), 100010000);
}

TEST(Window, GeometryLanguageCircuitAndControlPropertiesPersist) {
    const auto dir = scratch("db");
    const std::string fe = sample(dir), config = (dir / "config").string();
    {
        // An empty language means the stored one is used, so the second window comes back in
        // English.
        host::MainWindow w(fe, config, "");
        w.show();
        w.resize(1010, 690);
        w.splitter()->setSizes({333, 600});
        ASSERT_TRUE(w.selectCircuit(100010005));
        w.setLanguage("English");
        EXPECT_EQ(w.menuBar()->actions()[0]->text().toStdString(), "&File");
        // Sets TextMatrix(0, 0) through the control with two index arguments; the properties file
        // stores it as TextMatrix0.
        hosting::letProperty(w.control(), "TextMatrix", rt::Variant("Nr."), {rt::Variant(std::int32_t{0}), rt::Variant(std::int32_t{0})});
        // Table > Editing allowed, off.
        QAction* edits = nullptr;
        for (QAction* a : w.menuBar()->actions()[1]->menu()->actions())
            if (a->text() == "&Editing allowed") edits = a;
        ASSERT_NE(edits, nullptr);
        ASSERT_TRUE(edits->isChecked());
        // Triggering the checked action turns AllowEdits off.
        edits->trigger();
        EXPECT_FALSE(hosting::getProperty(w.control(), "AllowEdits").boolValue());
        w.close();   // saves
    }
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(config) / "Messungen1.properties"));
    std::stringstream bag;
    bag << std::ifstream(std::filesystem::path(config) / "Messungen1.properties").rdbuf();
    EXPECT_NE(bag.str().find("TextMatrix0 = \"Nr.\""), std::string::npos) << bag.str();

    host::MainWindow w(fe, config, "");
    w.show();
    EXPECT_EQ(w.size(), QSize(1010, 690));
    EXPECT_EQ(w.splitter()->sizes()[0], 333);
    EXPECT_EQ(w.circuit(), 100010005);
    EXPECT_EQ(shownCircuit(w), 100010005);
    EXPECT_EQ(w.language(), "English");
    EXPECT_EQ(hosting::getProperty(w.control(), "Sprache").stringValue(), "English");
    EXPECT_EQ(w.menuBar()->actions()[0]->text().toStdString(), "&File");
    EXPECT_EQ(hosting::getProperty(w.control(), "TextMatrix", {rt::Variant(std::int32_t{0}), rt::Variant(std::int32_t{0})}).stringValue(), "Nr.");
    EXPECT_FALSE(hosting::getProperty(w.control(), "AllowEdits").boolValue());
    // Flags that were not toggled keep their default.
    EXPECT_TRUE(hosting::getProperty(w.control(), "AllowDeletions").boolValue());
}

TEST(Window, LimitsRequestStoresAndTheGridEvaluatesAgain) {
    const auto dir = scratch("db");
    host::MainWindow w(sample(dir), (dir / "config").string(), "Deutsch");
    w.show();
    ASSERT_TRUE(w.selectCircuit(kBathroom));
    grid::FlexGrid& g = gridOf(w);
    // Place 002 (grid row 5): loop resistance 3,10 over the B16 limit <2,88.
    ASSERT_EQ(std::string(g.textView(5, 7)), "3,10");
    ASSERT_TRUE(g.fontBoldAt(5, 7) && g.foreColorAt(5, 7) == kRed);

    bool shown = false;
    // The dialog runs modally inside w.event. A zero timer fires in the dialog's event loop, so it
    // can check and accept the dialog there.
    QTimer::singleShot(0, &w, [&] {
        host::LimitsDialog* d = w.limitsDialog();
        ASSERT_NE(d, nullptr);
        shown = true;
        EXPECT_EQ(d->column(), 7);
        ASSERT_EQ(d->table()->rowCount(), 1);
        EXPECT_EQ(d->table()->item(0, 2)->text().toStdString(), "<2,88");
        d->table()->item(0, 2)->setText("<5");
        d->accept();
    });
    // The criteria text and the column; the column comes back through args.
    std::vector<rt::Variant> args{rt::Variant("MessID = 100010005"), rt::Variant(std::int32_t{7})};
    w.event("Messungen1", "Grenzwert", args);
    EXPECT_TRUE(shown);
    EXPECT_EQ(args[1].longValue(), 7);
    // After the limit is raised to <5, the reload no longer marks 3,10 bold.
    QApplication::processEvents();   // the reload after the request
    EXPECT_EQ(std::string(g.textView(5, 7)), "3,10");
    EXPECT_FALSE(g.fontBoldAt(5, 7));

    // A request the host cannot read opens no dialog: the error in a
    // message box, the column handed back as it came.
    std::vector<std::string> boxes;
    w.ui().setAutoAnswer([&](QMessageBox& b) {
        boxes.push_back(b.text().toStdString());
        return tk::mb::OK;
    });
    // The extra SQL makes parsing fail with error 5 before any dialog opens.
    std::vector<rt::Variant> bad{rt::Variant("MessID = 1; DELETE FROM 0100_Grenzwert"), rt::Variant(std::int32_t{9})};
    w.event("Messungen1", "Grenzwert", bad);
    EXPECT_EQ(bad[1].longValue(), 9);
    ASSERT_EQ(boxes.size(), 1u);
    // The message box text starts with the error number.
    EXPECT_EQ(boxes[0].rfind("5 ", 0), 0u) << boxes[0];
}
TEST(Window, EnterOnACircuitLeadsIntoTheGridWhereReadingsAreTyped) {
    const auto dir = scratch("db");
    host::MainWindow w(sample(dir), (dir / "config").string(), "Deutsch");
    w.show();
    std::vector<std::string> boxes;
    w.ui().setAutoAnswer([&](QMessageBox& b) {
        boxes.push_back(b.text().toStdString());
        return tk::mb::OK;
    });
    ASSERT_TRUE(w.selectCircuit(kBathroom));
    grid::FlexGrid& g = gridOf(w);
    ASSERT_LT(g.row(), g.fixedRows());   // the loading leaves the current cell in the headings
    // Return on a circuit moves the current cell from the headings to the first place's first
    // visible reading.
    QTest::keyClick(w.tree(), Qt::Key_Return);
    // The first place's first visible reading (rotation, empty here).
    EXPECT_EQ(g.row(), 4);
    EXPECT_EQ(g.col(), 5);
    QWidget* view = w.findChild<QWidget*>("messungen");
    ASSERT_NE(view, nullptr);
    // Return keeps the empty rotation and moves on to LOW in column 6. The typed 0,42 is committed
    // by the next Return, and Escape ends the entry.
    QTest::keyClick(view, Qt::Key_Return);        // keep it, on to LOW
    QTest::keyClicks(view, "0,42");
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    EXPECT_EQ(std::string(g.textView(4, 6)), "0,42");
    auto rs = w.frontend().openRecordset("SELECT LOW FROM 0100_Messung WHERE MessID = 100010004",
                                         engine::RecordsetType::Snapshot);
    // The typed reading reaches the back-end row of place 001.
    EXPECT_EQ(rs->value(0).stringValue(), "0,42");
}

TEST(Window, EveryMenuHasDistinctAcceleratorsInEveryLanguage) {
    const auto dir = scratch("db");
    host::MainWindow w(sample(dir), (dir / "config").string(), "Deutsch");
    ASSERT_GE(w.captions().languages().size(), 4u);
    // The accelerator is the character after the first '&', lower-cased. It is null when there is
    // no '&' or it comes last, so "&File" gives 'f'.
    auto key = [](const QString& text) {
        const int at = text.indexOf('&');
        return at < 0 || at + 1 >= text.size() ? QChar() : text[at + 1].toLower();
    };
    for (const std::string& language : w.captions().languages()) {
        w.setLanguage(language);
        // The menu bar's own entries form one group and each top menu another. Keys must differ
        // within a group, and separators are skipped.
        std::vector<QList<QAction*>> menus{w.menuBar()->actions()};
        for (QAction* top : w.menuBar()->actions()) menus.push_back(top->menu()->actions());
        for (const auto& actions : menus) {
            std::map<QChar, QString> seen;
            for (QAction* a : actions) {
                if (a->isSeparator()) continue;
                const QChar k = key(a->text());
                EXPECT_FALSE(k.isNull()) << language << ": no accelerator in " << a->text().toStdString();
                if (k.isNull()) continue;
                const auto [it, fresh] = seen.emplace(k, a->text());
                EXPECT_TRUE(fresh) << language << ": " << a->text().toStdString() << " and "
                                   << it->second.toStdString();
            }
        }
    }
}

TEST(Window, UnknownLanguages) {
    const auto dir = scratch("db");
    const std::string fe = sample(dir), config = (dir / "config").string();
    // Asked for on the command line: refused with a numbered error.
    EXPECT_EQ(testsupport::errorNumber([&] { host::MainWindow w(fe, config, "Klingon"); }), 5);
    // Stored from an earlier language database: the first language instead.
    settings::Store(config).saveSetting("pruefgrid", "Hauptfenster", "Sprache", "Klingon");
    host::MainWindow w(fe, config, "");
    EXPECT_EQ(w.language(), "Deutsch");
    EXPECT_EQ(hosting::getProperty(w.control(), "Sprache").stringValue(), "Deutsch");
}

TEST(Window, ASecondStartBringsTheWindowToTheFront) {
    const auto dir = scratch("db");
    const std::string fe = sample(dir);
    // No ActivationService serves the file yet, so the call reports failure.
    EXPECT_FALSE(host::activateRunning(fe));   // nobody serves the file yet
    host::MainWindow w(fe, (dir / "config").string(), "Deutsch");
    desktop::ActivationService activation(&w, fe);
    // A second service for the same file fails with 75.
    EXPECT_EQ(testsupport::errorNumber([&] { desktop::ActivationService again(&w, fe); }), 75);
    w.showMinimized();
    ASSERT_TRUE(w.isMinimized());

    // The second start asks from another thread (as from another process);
    // this thread's event loop answers.
    std::atomic<int> result{-1};
    // activateRunning waits for an answer that only this thread's event loop can give, so it runs
    // on another thread. The loop polls for up to 400 rounds of about 15 ms each.
    std::thread second([&] { result = host::activateRunning(fe) ? 1 : 0; });
    for (int i = 0; i < 400 && result < 0; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    second.join();
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(w.isMinimized());
    EXPECT_TRUE(w.isVisible());
}

TEST(Window, ShowAllColumnsOpensTheHiddenReadingsOnly) {
    const auto dir = scratch("db");
    const std::string config = (dir / "config").string();
    // "Leere Spalten ausblenden" ticked: the control hides empty columns.
    settings::Store(config).saveSetting("measgrid", "GridMessung", "CheSpalten", "1");
    host::MainWindow w(sample(dir), config, "Deutsch");
    ASSERT_TRUE(w.selectCircuit(kBathroom));
    grid::FlexGrid& g = gridOf(w);
    ASSERT_EQ(g.colWidth(5), 0);    // no rotation reading in this circuit
    ASSERT_EQ(g.colWidth(2), 0);
    QAction* show = nullptr;
    for (QAction* a : w.menuBar()->actions()[1]->menu()->actions())
        if (a->text() == "Alle Spalten &zeigen") show = a;
    ASSERT_NE(show, nullptr);
    // Column 5 opens to width 1000, while columns 2 to 4, also hidden, stay at width 0.
    show->trigger();
    EXPECT_EQ(g.colWidth(5), 1000);
    for (int c : {2, 3, 4}) EXPECT_EQ(g.colWidth(c), 0) << c;
}
