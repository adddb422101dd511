#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <QApplication>
#include <QMenuBar>
#include <QSplitter>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "LimitsDialog.h"
#include "MainWindow.h"
#include "Scratch.h"
#include "engine/Recordset.h"
#include "grid/FlexGrid.h"
#include "hosting/IControl.h"
#include "qtfront/QtUi.h"
#include "toolkit/UiServices.h"
#include "toolkit/UserControl.h"
#include <QMessageBox>

using namespace hosttest;

namespace {

std::int32_t shownCircuit(host::MainWindow& w) {
    return hosting::getProperty(w.control(), "StromkreisID").longValue();
}

grid::FlexGrid& gridOf(host::MainWindow& w) {
    return dynamic_cast<grid::FlexGrid&>(w.control().userControl()->control("fg2"));
}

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
    EXPECT_FALSE(w.selectCircuit(4242));
    EXPECT_EQ(shownCircuit(w), kBathroom);

    // Arrow keys walk the tree; a circuit row sets the key, a test row
    // leaves the grid as it is.
    tree->setFocus();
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
        host::MainWindow w(fe, config, "");
        w.show();
        w.resize(1010, 690);
        w.splitter()->setSizes({333, 600});
        ASSERT_TRUE(w.selectCircuit(100010005));
        w.setLanguage("English");
        EXPECT_EQ(w.menuBar()->actions()[0]->text().toStdString(), "&File");
        hosting::letProperty(w.control(), "TextMatrix", rt::Variant("Nr."), {rt::Variant(std::int32_t{0}), rt::Variant(std::int32_t{0})});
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
    std::vector<rt::Variant> args{rt::Variant("MessID = 100010005"), rt::Variant(std::int32_t{7})};
    w.event("Messungen1", "Grenzwert", args);
    EXPECT_TRUE(shown);
    EXPECT_EQ(args[1].longValue(), 7);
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
    std::vector<rt::Variant> bad{rt::Variant("MessID = 1; DELETE FROM 0100_Grenzwert"), rt::Variant(std::int32_t{9})};
    w.event("Messungen1", "Grenzwert", bad);
    EXPECT_EQ(bad[1].longValue(), 9);
    ASSERT_EQ(boxes.size(), 1u);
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
    QTest::keyClick(w.tree(), Qt::Key_Return);
    // The first place's first visible reading (rotation, empty here).
    EXPECT_EQ(g.row(), 4);
    EXPECT_EQ(g.col(), 5);
    QWidget* view = w.findChild<QWidget*>("messungen");
    ASSERT_NE(view, nullptr);
    QTest::keyClick(view, Qt::Key_Return);        // keep it, on to LOW
    QTest::keyClicks(view, "0,42");
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    EXPECT_EQ(std::string(g.textView(4, 6)), "0,42");
    auto rs = w.frontend().openRecordset("SELECT LOW FROM 0100_Messung WHERE MessID = 100010004",
                                         engine::RecordsetType::Snapshot);
    EXPECT_EQ(rs->value(0).stringValue(), "0,42");
}
