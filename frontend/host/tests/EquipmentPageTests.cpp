/*
 * Drives the main window's equipment page against a scratch copy of the sample. Selecting a
 * circuit loads its test's stored cells into the grid named GridBetrieb. Cells typed through the
 * view reach 0100_Betriebsmittel. Moving to a circuit of another test commits an open edit to the
 * test it was typed in. The standard-layout command saves the grid's headings for the current
 * language, and the protocol carries the test's table. The fixture opens one window per test, with
 * an auto-answer that records every message box's text instead of blocking.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "EquipmentPage.h"
#include "MainWindow.h"
#include "Protocol.h"
#include "Scratch.h"
#include "engine/Recordset.h"
#include "grid/FlexGrid.h"
#include "qtfront/ControlView.h"
#include "qtfront/QtUi.h"
#include "runtime/Convert.h"
#include "toolkit/UiServices.h"
#include "toolkit/UserControl.h"

using namespace hosttest;

namespace {

constexpr std::int32_t kFirstTest = 100010000;   // the bathroom's test, with the sample's equipment table

grid::FlexGrid& equipmentGrid(host::MainWindow& w) {
    // The reference cast throws std::bad_cast if the control under that name is no FlexGrid, so a
    // mismatch fails the test. The page must exist, because equipment() is dereferenced.
    return dynamic_cast<grid::FlexGrid&>(w.equipment()->control().userControl()->control("GridBetrieb"));
}

// Types text into the view as key presses carrying their characters
// (QTest's own typing knows ASCII only).
void typeInto(QWidget* view, const QString& text) {
    for (const QChar c : text) {
        // Non-ASCII characters such as ü get Key_unknown but still carry their text, which the
        // view reads. ASCII characters are sent with their upper-case code, as Qt's key codes are.
        const int key = c.unicode() < 128 ? static_cast<int>(c.toUpper().unicode()) : static_cast<int>(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(view, &press);
        // The release reuses the press's key code, so each pair matches.
        QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(view, &release);
    }
}

// Variants are converted with German regional settings, the same as the engine's.
std::int32_t num(const rt::Variant& v) { return rt::toLong(v, rt::Regional::german()); }

std::string cellText(host::MainWindow& w, int row, int col) { return std::string(equipmentGrid(w).textView(row, col)); }

// Inhalt of the stored cell of a test; "<none>" without a row.
std::string stored(engine::Database& db, std::int32_t test, int row, int col) {
    auto rs = db.openRecordset("SELECT Inhalt FROM 0100_Betriebsmittel WHERE PrüfungID = " + std::to_string(test) +
                                   " AND Zeile = " + std::to_string(row) + " AND Spalte = " + std::to_string(col),
                               engine::RecordsetType::Snapshot);
    const std::string text = rs->eof() ? "<none>" : rs->value(0).stringValue();
    rs->close();
    return text;
}

std::vector<std::string> standardOf(engine::Database& db, const std::string& language) {
    // The language is spliced in as a quoted literal. Each record becomes "row,col text"; row 0,
    // column 1 with Manufacturer gives "0,1 Manufacturer".
    auto rs = db.openRecordset("SELECT Zeile, Spalte, Inhalt FROM 0100_BetriebsmittelStandard WHERE Sprache = '" +
                                   language + "' ORDER BY Zeile, Spalte",
                               engine::RecordsetType::Snapshot);
    std::vector<std::string> rows;
    for (; !rs->eof(); rs->moveNext())
        rows.push_back(std::to_string(num(rs->value(0))) + "," + std::to_string(num(rs->value(1))) + " " +
                       rs->value(2).stringValue());
    rs->close();
    return rows;
}

// The circuit of another test than the first one: the first circuit of
// the tree whose test differs.
std::int32_t circuitOfAnotherTest(host::MainWindow& w, std::int32_t test) {
    // Tree items whose UserRole data is 0 carry no circuit and are skipped. Returns 0 when no
    // circuit belongs to another test.
    for (QTreeWidgetItemIterator it(w.tree()); *it; ++it) {
        const int circuit = (*it)->data(0, Qt::UserRole).toInt();
        if (circuit != 0 && (*it)->data(0, host::MainWindow::kTestRole).toInt() != test) return circuit;
    }
    return 0;
}

class EquipmentPage : public ::testing::Test {
protected:
    void SetUp() override {
        dir = scratch("db");
        frontend = sample(dir);
        // The config folder lives inside the scratch directory, so a property bag written by one
        // window is read by the next window of the same test.
        config = (dir / "config").string();
    }
    std::unique_ptr<host::MainWindow> open(const std::string& language = "Deutsch") {
        auto w = std::make_unique<host::MainWindow>(frontend, config, language);
        // Every box is answered OK and its text recorded, so a test can assert that none appeared
        // without blocking.
        w->ui().setAutoAnswer([this](QMessageBox& b) {
            boxes.push_back(b.text().toStdString());
            return tk::mb::OK;
        });
        w->show();
        return w;
    }
    std::filesystem::path dir;
    std::string frontend, config;
    std::vector<std::string> boxes;
};

} // namespace

TEST_F(EquipmentPage, ShowsTheStoredCellsOfTheChosenTestBesideTheMeasurements) {
    auto w = open();
    ASSERT_NE(w->equipment(), nullptr);
    ASSERT_TRUE(w->selectCircuit(kBathroom));
    // Selecting the bathroom circuit puts its test, kFirstTest, both on the page and in the
    // control's PrüfungID property.
    EXPECT_EQ(w->equipment()->test(), kFirstTest);
    EXPECT_EQ(num(hosting::getProperty(w->equipment()->control(), "PrüfungID")), kFirstTest);
    // Laid out from the form's (empty) bag, bound, the test loaded.
    EXPECT_EQ(equipmentGrid(*w).rows(), 49);
    EXPECT_EQ(equipmentGrid(*w).cols(), 59);
    EXPECT_EQ(cellText(*w, 0, 1), "Hersteller");
    EXPECT_EQ(cellText(*w, 3, 0), "Stromzange");
    EXPECT_EQ(cellText(*w, 2, 2), "ISO 1000");
    // The flag reads -1 while editing is allowed, and 0 after the menu switch below.
    EXPECT_EQ(num(hosting::getProperty(w->equipment()->control(), "AllowEdits")), -1);

    QTabWidget* pages = w->pages();
    ASSERT_EQ(pages->count(), 2);
    EXPECT_EQ(pages->tabText(0).toStdString(), "Messungen");
    EXPECT_EQ(pages->tabText(1).toStdString(), "Betriebsmittel");
    w->showEquipment();
    EXPECT_EQ(pages->currentWidget(), w->equipment());

    // The language switch reaches the control and the captions.
    w->setLanguage("English");
    EXPECT_EQ(hosting::getProperty(w->equipment()->control(), "Sprache").stringValue(), "English");
    EXPECT_EQ(pages->tabText(1).toStdString(), "Equipment");
    EXPECT_EQ(w->standardAction()->text().toStdString(), "Save as &standard");
    // The table's texts are data: they stay as stored.
    EXPECT_EQ(cellText(*w, 0, 1), "Hersteller");

    // Table > Editing allowed, off: the equipment control follows.
    for (QAction* a : w->menuBar()->actions()[1]->menu()->actions())
        if (a->text() == "&Editing allowed") a->trigger();
    EXPECT_EQ(num(hosting::getProperty(w->equipment()->control(), "AllowEdits")), 0);
    // gtest evaluates the streamed boxes[0] only when the expectation fails, that is when boxes is
    // not empty.
    EXPECT_TRUE(boxes.empty()) << boxes[0];
}

TEST_F(EquipmentPage, ACellTypedThroughTheViewIsStored) {
    auto w = open();
    ASSERT_TRUE(w->selectCircuit(kBathroom));
    w->showEquipment();
    grid::FlexGrid& g = equipmentGrid(*w);
    QWidget* view = w->findChild<QWidget*>("betriebsmittel");
    ASSERT_NE(view, nullptr);
    w->equipment()->focusTable();
    // From the first entry down to the first empty row; arrows open nothing.
    g.setRow(1);
    g.setCol(1);
    for (int i = 0; i < 3; ++i) QTest::keyClick(view, Qt::Key_Down);
    // Three Down presses from row 1 reach row 4, the first empty row, because rows 1 to 3 hold the
    // sample's instruments.
    ASSERT_EQ(g.row(), 4);
    // typeInto is used instead of keyClicks because of the ü.
    typeInto(view, "Prüfkoffer");
    // Return commits the edit. Escape afterwards must leave the committed text in place.
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    EXPECT_EQ(cellText(*w, 4, 1), "Prüfkoffer");
    // The text is checked in the database as well, not only in the grid's display.
    EXPECT_EQ(stored(w->frontend(), kFirstTest, 4, 1), "Prüfkoffer");
}

TEST_F(EquipmentPage, AnotherTestSavesTheOpenEditAndLoadsItsTable) {
    std::int32_t other = 0;
    {
        auto w = open();
        ASSERT_TRUE(w->selectCircuit(kBathroom));
        other = circuitOfAnotherTest(*w, kFirstTest);
        ASSERT_NE(other, 0);
        w->showEquipment();
        grid::FlexGrid& g = equipmentGrid(*w);
        QWidget* view = w->findChild<QWidget*>("betriebsmittel");
        w->equipment()->focusTable();
        g.setRow(2);
        g.setCol(4);
        QTest::keyClicks(view, "12.2025");   // the editor stays open: nothing stored yet
        // 11.2024 is the sample's stored value of that cell.
        EXPECT_EQ(stored(w->frontend(), kFirstTest, 2, 4), "11.2024");

        // Switching to a circuit of another test has to commit the open editor to the old test
        // first.
        ASSERT_TRUE(w->selectCircuit(other));
        const std::int32_t otherTest = w->equipment()->test();
        EXPECT_NE(otherTest, kFirstTest);
        EXPECT_EQ(num(hosting::getProperty(w->equipment()->control(), "PrüfungID")), otherTest);
        // The text went to the test it was typed in, not to the same cell of the next.
        EXPECT_EQ(stored(w->frontend(), kFirstTest, 2, 4), "12.2025");
        EXPECT_EQ(stored(w->frontend(), otherTest, 2, 4), "<none>");
        // The other test has no table, so even the heading cell 0,1 is empty.
        EXPECT_EQ(cellText(*w, 2, 4), "");
        EXPECT_EQ(cellText(*w, 0, 1), "");

        // Going back reloads from the database, which shows both the committed text and the
        // untouched 1,2.
        ASSERT_TRUE(w->selectCircuit(kBathroom));
        EXPECT_EQ(cellText(*w, 2, 4), "12.2025");
        EXPECT_EQ(cellText(*w, 1, 2), "IT 330");
        EXPECT_TRUE(boxes.empty()) << boxes[0];
        // The window is closed and destroyed at the end of the block, before its bag file is read.
        w->close();
    }
    // The property bag is kept like the measurement control's.
    std::stringstream bag;
    bag << std::ifstream(std::filesystem::path(config) / "Betriebsmittel1.properties").rdbuf();
    // The bag keeps the last test id, 100010000, as text.
    EXPECT_NE(bag.str().find(std::to_string(kFirstTest)), std::string::npos) << bag.str();
    // A damaged bag starts the control as a new form (laid out, bound).
    std::ofstream(std::filesystem::path(config) / "Betriebsmittel1.properties", std::ios::trunc) << "\x01 not a bag {{";
    auto w = open();
    EXPECT_EQ(equipmentGrid(*w).rows(), 49);
    // The test and the committed 12.2025 still come back, because the data live in the database
    // and not in the bag.
    EXPECT_EQ(w->equipment()->test(), kFirstTest);
    EXPECT_EQ(cellText(*w, 2, 4), "12.2025");
}

TEST_F(EquipmentPage, StandardLayoutCommandStoresTheHeadingsForTheCurrentLanguage) {
    auto w = open("English");
    ASSERT_TRUE(w->selectCircuit(kBathroom));
    engine::Database& db = w->frontend();
    const std::vector<std::string> german = standardOf(db, "Deutsch");
    // The sample has seven English standard cells. The German set is saved here to compare against
    // afterwards.
    ASSERT_EQ(standardOf(db, "English").size(), 7u);
    ASSERT_EQ(standardOf(db, "English")[0], "0,1 Manufacturer");

    // A heading typed and not yet committed belongs to the layout.
    w->showEquipment();
    grid::FlexGrid& g = equipmentGrid(*w);
    QWidget* view = w->findChild<QWidget*>("betriebsmittel");
    w->equipment()->focusTable();
    g.setRow(0);
    g.setCol(5);
    // The heading is typed into cell 0,5 and left uncommitted, so the command has to read the
    // editor's text.
    QTest::keyClicks(view, "Bemerkung");

    ASSERT_TRUE(w->standardAction()->isEnabled());
    w->standardAction()->trigger();
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    const std::vector<std::string> english = standardOf(db, "English");
    // The grid's current heading row and heading column replace the English set, so German texts
    // saved under English come along. The uncommitted Bemerkung makes eight entries.
    EXPECT_EQ(english, (std::vector<std::string>{"0,1 Hersteller", "0,2 Typ", "0,3 Seriennummer",
                                                 "0,4 Nächste Kalibrierung", "0,5 Bemerkung", "1,0 Installationstester",
                                                 "2,0 Isolationsmessgerät", "3,0 Stromzange"}));
    EXPECT_EQ(standardOf(db, "Deutsch"), german);   // another language untouched
}

TEST_F(EquipmentPage, ProtocolCarriesTheStoredTableOfTheCircuitsTest) {
    engine::Engine engine(rt::Regional::german());
    const rt::Regional& r = rt::Regional::german();
    auto db = engine.defaultWorkspace().openDatabase(frontend);
    // Beside the sample's table: an entry in a column without heading
    // (column 7), a cell stored twice (the later row wins), a row heading
    // kept empty (row 6, left out), a row without position (skipped).
    db->execute("INSERT INTO 0100_Betriebsmittel (BetriebsmittelID, PrüfungID, Zeile, Spalte, Inhalt) VALUES "
                "(900001, 100010000, 5, 7, 'Leihgerät')");
    db->execute("INSERT INTO 0100_Betriebsmittel (BetriebsmittelID, PrüfungID, Zeile, Spalte, Inhalt) VALUES "
                "(900002, 100010000, 3, 2, 'CZ 41')");
    db->execute("INSERT INTO 0100_Betriebsmittel (BetriebsmittelID, PrüfungID, Zeile, Spalte, Inhalt) VALUES "
                "(900003, 100010000, 6, 0, '')");
    db->execute("INSERT INTO 0100_Betriebsmittel (BetriebsmittelID, PrüfungID, Zeile, Spalte, Inhalt) VALUES "
                "(900004, 100010000, Null, 3, 'verloren')");
    // Columns 5 and 6 hold nothing and are dropped, so column 7 becomes the sixth entry with an
    // empty heading. Rows 1, 2, 3 and 5 remain, with row 5 as rows[3]. Row 3 shows CZ 41 from the
    // later insert.
    const host::EquipmentTable t = host::readEquipmentTable(*db, kFirstTest, r);
    using Row = std::vector<std::string>;
    EXPECT_EQ(t.headings, (Row{"", "Hersteller", "Typ", "Seriennummer", "Nächste Kalibrierung", ""}));
    ASSERT_EQ(t.rows.size(), 4u);
    EXPECT_EQ(t.rows[0], (Row{"Installationstester", "Vogt Messtechnik", "IT 330", "A-118274", "03.2025", ""}));
    EXPECT_EQ(t.rows[2], (Row{"Stromzange", "Kessler", "CZ 41", "7731-0093", "06.2025", ""}));
    EXPECT_EQ(t.rows[3], (Row{"", "", "", "", "", "Leihgerät"}));
    // A test without stored cells gives an empty table.
    EXPECT_TRUE(host::readEquipmentTable(*db, 4242, r).empty());
    // This engine's handle is released before the window opens the same front end.
    db.reset();

    // The protocol of a circuit holds its test's table.
    auto w = open();
    ASSERT_TRUE(w->selectCircuit(kBathroom));
    // The protocol is built from the main control's measurement grid, fg2.
    const auto& g = dynamic_cast<grid::FlexGrid&>(w->control().userControl()->control("fg2"));
    const host::CircuitInfo circuit = host::readCircuitInfo(w->frontend(), kBathroom, r);
    EXPECT_EQ(circuit.testId, kFirstTest);
    const host::Protocol p = host::protocolFromGrid(g, w->frontend(), circuit, r);
    EXPECT_EQ(p.equipment.headings, t.headings);
    EXPECT_EQ(p.equipment.rows, t.rows);
    const std::int32_t other = circuitOfAnotherTest(*w, kFirstTest);
    ASSERT_NE(other, 0);
    // The protocol of a circuit from another test gets an empty equipment table.
    EXPECT_TRUE(host::protocolFromGrid(g, w->frontend(), host::readCircuitInfo(w->frontend(), other, r), r).equipment.empty());
}
