// The Table menu's row commands: captions and keys, and each command
// reaching the control (its confirmations answered as message boxes) with
// its effect in the back-end.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTreeWidget>

#include "MainWindow.h"
#include "Scratch.h"
#include "engine/Recordset.h"
#include "grid/FlexGrid.h"
#include "qtfront/ControlView.h"
#include "qtfront/GridView.h"
#include "qtfront/QtUi.h"
#include "toolkit/UiServices.h"
#include "toolkit/UserControl.h"

using namespace hosttest;
using host::RowCommand;

namespace {

grid::FlexGrid& gridOf(host::MainWindow& w) {
    return dynamic_cast<grid::FlexGrid&>(w.control().userControl()->control("fg2"));
}

// The circuit of the tree shown as "<number> <name>".
std::int32_t circuitNamed(host::MainWindow& w, const QString& text) {
    for (QTreeWidgetItemIterator it(w.tree()); *it; ++it)
        if ((*it)->text(0) == text) return (*it)->data(0, Qt::UserRole).toInt();
    return 0;
}

// The circuit's 0100_Messung rows in the back-end: MessID -> EigeneNr.
std::map<std::int32_t, std::string> places(host::MainWindow& w, std::int32_t circuit) {
    std::map<std::int32_t, std::string> out;
    auto rs = w.frontend().openRecordset("SELECT MessID, EigeneNr FROM 0100_Messung WHERE StromkreisID = " +
                                             std::to_string(circuit),
                                         engine::RecordsetType::Snapshot);
    for (; !rs->eof(); rs->moveNext())
        out[rs->value(0).longValue()] = rs->value(1).isNull() ? "<null>" : rs->value(1).stringValue();
    return out;
}

std::string field(host::MainWindow& w, std::int32_t messId, const std::string& name) {
    auto rs = w.frontend().openRecordset("SELECT " + name + " FROM 0100_Messung WHERE MessID = " + std::to_string(messId),
                                         engine::RecordsetType::Snapshot);
    if (rs->eof()) return "<no row>";
    return rs->value(0).isNull() ? "<null>" : rs->value(0).stringValue();
}

// A window on fresh samples whose message boxes are answered with
// `answer`, recording the prompts and the pointer each box was asked under.
struct Window {
    std::filesystem::path dir = scratch("db");
    host::MainWindow w{sample(dir), (dir / "config").string(), "Deutsch"};
    std::vector<std::string> boxes;
    std::vector<int> boxPointers;
    int answer = tk::mb::Yes;

    Window() {
        w.show();
        w.ui().setAutoAnswer([this](QMessageBox& b) {
            boxes.push_back(b.text().toStdString());
            const QCursor* c = QGuiApplication::overrideCursor();
            boxPointers.push_back(c ? c->shape() : -1);
            return answer;
        });
    }
    hosting::InputResult run(RowCommand c) {
        QAction* a = w.rowCommandAction(c);
        EXPECT_TRUE(a->isEnabled());
        hosting::InputResult r = w.rowCommand(c);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "a busy pointer outlasts the command";
        return r;
    }
    // Rows first..last selected across the readings, as the control wants
    // them for a deletion.
    void selectRows(int first, int last) {
        grid::FlexGrid& g = gridOf(w);
        g.setRow(first);
        g.setCol(2);
        g.setRowSel(last);
        g.setColSel(g.cols() - 1);
    }
};

} // namespace

TEST(RowCommands, TheTableMenuOffersThemTranslatedWithTheirOwnKeys) {
    Window t;
    const struct {
        const char* language;
        const char* menu;
        const char* captions[3];
    } cases[] = {
        {"Deutsch", "&Tabelle", {"Zeile ein&fügen", "Zeile lösch&en", "Plätze &komprimieren"}},
        {"English", "&Table", {"&Insert row", "Dele&te row", "Com&pact places"}},
    };
    for (const auto& c : cases) {
        t.w.setLanguage(c.language);
        for (int i = 0; i < 3; ++i) {
            QAction* a = t.w.rowCommandAction(host::kRowCommands[i]);
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->text().toStdString(), c.captions[i]) << c.language;
            QString menu;
            for (QAction* top : t.w.menuBar()->actions())
                if (top->menu()->actions().contains(a)) menu = top->text();
            EXPECT_EQ(menu.toStdString(), c.menu) << a->text().toStdString();
        }
    }
    // Each has a shortcut, and no other command of the window has it.
    std::map<QString, QString> keys;
    for (QAction* a : t.w.findChildren<QAction*>()) {
        if (a->shortcut().isEmpty()) continue;
        const auto [it, fresh] = keys.emplace(a->shortcut().toString(), a->text());
        EXPECT_TRUE(fresh) << a->shortcut().toString().toStdString() << ": " << a->text().toStdString() << " and "
                           << it->second.toStdString();
    }
    for (RowCommand c : host::kRowCommands) EXPECT_FALSE(t.w.rowCommandAction(c)->shortcut().isEmpty());
}

TEST(RowCommands, InsertionAddsAPlaceAndDeletionAnsweredYesRemovesIt) {
    Window t;
    ASSERT_TRUE(t.w.selectCircuit(kBathroom));
    const auto before = places(t.w, kBathroom);
    ASSERT_EQ(before.size(), 3u);

    // Insertion: no question, a fresh MessID at the end of the grid.
    EXPECT_EQ(t.run(RowCommand::Insert), hosting::InputResult::Taken);
    EXPECT_TRUE(t.boxes.empty()) << t.boxes[0];
    const auto after = places(t.w, kBathroom);
    ASSERT_EQ(after.size(), 4u);
    std::int32_t added = 0;
    for (const auto& [id, nr] : after)
        if (!before.count(id)) added = id;
    ASSERT_NE(added, 0);
    const std::vector<std::int32_t> shown = t.w.shownMessIds();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown.back(), added);

    // Deletion of the new row: No keeps it, Yes removes it; the question
    // is asked under the arrow, the work done under the busy pointer.
    const int row = gridOf(t.w).rows() - 1;
    ASSERT_EQ(gridOf(t.w).rowData(row), added);
    t.selectRows(row, row);
    t.answer = tk::mb::No;
    EXPECT_EQ(t.run(RowCommand::Delete), hosting::InputResult::Taken);
    ASSERT_EQ(t.boxes, std::vector<std::string>{"Sicher Löschen"});
    EXPECT_EQ(places(t.w, kBathroom).size(), 4u);

    t.selectRows(row, row);
    t.answer = tk::mb::Yes;
    EXPECT_EQ(t.run(RowCommand::Delete), hosting::InputResult::Taken);
    EXPECT_EQ(t.boxes.size(), 2u);
    EXPECT_EQ(places(t.w, kBathroom), before);
    EXPECT_EQ(t.w.shownMessIds().size(), 3u);
    EXPECT_EQ(t.boxPointers, (std::vector<int>{Qt::ArrowCursor, Qt::ArrowCursor}));
}

TEST(RowCommands, TheControlsRulesStillHold) {
    // A command whose button is disabled does nothing and asks nothing; the
    // status line says why.
    const struct {
        RowCommand command;
        const char* flag;   // turned off first; null: the permission stays
        const char* reason;
    } cases[] = {
        {RowCommand::Insert, "AllowAdditions", "Nicht erlaubt"},
        {RowCommand::Compact, "AllowEdits", "Nicht erlaubt"},
        {RowCommand::Delete, "AllowDeletions", "Nicht erlaubt"},
        {RowCommand::Delete, nullptr, "Erst ganze Zeilen markieren"},   // one cell, not whole rows
    };
    for (const auto& c : cases) {
        Window t;
        ASSERT_TRUE(t.w.selectCircuit(kBathroom));
        const auto before = places(t.w, kBathroom);
        if (c.flag) hosting::letProperty(t.w.control(), c.flag, rt::Variant(false));
        grid::FlexGrid& g = gridOf(t.w);
        g.setRow(4);
        g.setCol(6);
        EXPECT_EQ(t.run(c.command), hosting::InputResult::Ignored) << c.reason;
        EXPECT_TRUE(t.boxes.empty()) << t.boxes[0];
        EXPECT_EQ(places(t.w, kBathroom), before);
        const std::string status = t.w.statusBar()->currentMessage().toStdString();
        EXPECT_NE(status.find(c.reason), std::string::npos) << status;
    }
}

TEST(RowCommands, CompactionMergesTheRowsOfAPlace) {
    Window t;
    // The sample's circuit of places measured at different times: 001 in
    // two rows (LOW; DREH and LOW), 002 empty and then a loop pair, 003 in
    // three rows.
    const std::int32_t workshop = circuitNamed(t.w, "F5 Werkstatt Keller");
    ASSERT_NE(workshop, 0);
    ASSERT_TRUE(t.w.selectCircuit(workshop));
    const auto before = places(t.w, workshop);
    ASSERT_EQ(before.size(), 7u);
    std::vector<std::int32_t> ids;
    for (const auto& [id, nr] : before) ids.push_back(id);

    // The work is under the busy pointer until the control has shown the
    // result. The grid's own pointer is redrawn when it turns busy, when
    // each loading ends (the one after the compaction resets the control's
    // screen pointer) and when it turns back: each time the window's
    // pointer must be busy.
    qtfront::GridView* gv = t.w.findChild<qtfront::ControlView*>("messungen")->gridView("fg2");
    ASSERT_NE(gv, nullptr);
    struct Watch : QObject {
        std::vector<int> pointers;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::CursorChange) {
                const QCursor* c = QGuiApplication::overrideCursor();
                pointers.push_back(c ? c->shape() : -1);
            }
            return false;
        }
    } watch;
    gv->installEventFilter(&watch);

    // No changes nothing.
    t.answer = tk::mb::No;
    EXPECT_EQ(t.run(RowCommand::Compact), hosting::InputResult::Taken);
    ASSERT_EQ(t.boxes, std::vector<std::string>{"Sicher Komprimieren"});
    EXPECT_EQ(places(t.w, workshop), before);
    EXPECT_TRUE(watch.pointers.empty());

    t.answer = tk::mb::Yes;
    EXPECT_EQ(t.run(RowCommand::Compact), hosting::InputResult::Taken);
    gv->removeEventFilter(&watch);
    EXPECT_EQ(t.boxes.size(), 2u);
    EXPECT_EQ(t.boxPointers, (std::vector<int>{Qt::ArrowCursor, Qt::ArrowCursor}));
    ASSERT_GE(watch.pointers.size(), 3u);
    for (int p : watch.pointers) EXPECT_EQ(p, Qt::WaitCursor);

    const auto after = places(t.w, workshop);
    // 001: DREH moves up beside the first LOW; both rows stay.
    EXPECT_EQ(field(t.w, ids[0], "DREH"), "rechts");
    EXPECT_EQ(field(t.w, ids[0], "LOW"), "0,21");
    EXPECT_EQ(field(t.w, ids[1], "LOW"), "0,24");
    // 002: the pair moves into the empty row, which is all that is left.
    EXPECT_EQ(field(t.w, ids[2], "LoopRS"), "0,62");
    EXPECT_EQ(field(t.w, ids[2], "LoopIKRS"), "371");
    EXPECT_FALSE(after.count(ids[3]));
    // 003: one row holds the place again.
    int rows003 = 0;
    for (const auto& [id, nr] : after) rows003 += nr == "003";
    EXPECT_EQ(rows003, 1);
    EXPECT_EQ(after.size(), 4u);
    // The grid shows the compacted circuit.
    std::vector<std::int32_t> stored;
    for (const auto& [id, nr] : after) stored.push_back(id);
    std::vector<std::int32_t> shown = t.w.shownMessIds();
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, stored);
}
