/*
 * MeasView's open() gives each test a fresh scratch folder with sampledb back-end and front-end
 * databases. It inserts circuit 100's rows, loads the "measgrid" library and creates the
 * "Messungen" control on a host site. After setting the control's database and circuit, it shows
 * it through a ControlView in a host window next to a QLineEdit. Helpers then act as the user,
 * clicking cell centres and sending keys or text to the current Qt focus widget, and read back the
 * focused control's name and stored back-end fields. TearDown releases the window first, then the
 * control, the databases, the engine and the library.
 */
#pragma once
// The measurement control in a ControlView over a small host database: the
// host's database pair (no circuits), one circuit 100 with three places,
// German regional settings, the control 12000 x 5000 twips.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "QtHost.h"
#include "engine/Database.h"
#include "engine/Engine.h"
#include "engine/Recordset.h"
#include "grid/FlexGrid.h"
#include "hosting/IControl.h"
#include "qtfront/ControlView.h"
#include "qtfront/GridView.h"
#include "sampledb/Builder.h"
#include "sampledb/Ids.h"
#include "toolkit/UserControl.h"

inline std::filesystem::path scratchFolder(const std::string& name) {
    // The base folder is PG_TEST_TMP when set, otherwise the system temp folder. For example,
    // PG_TEST_TMP=/t and name "edit" give /t/frontend_qt/edit.
    const char* tmp = std::getenv("PG_TEST_TMP");
    std::filesystem::path p = std::filesystem::path(tmp ? tmp : std::filesystem::temp_directory_path().string()) /
                              "frontend_qt" / name;
    // Earlier contents are deleted so that each run starts from fresh database files.
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p;
}

// The rows of circuit 100, as the scenario scripts of the control insert
// them.
inline const char* const kMeasRows[] = {
    "INSERT INTO Stromkreis (StromkreisID, PrüfungID, Nummer, Bezeichnung, SicherungstypID) VALUES (100, 1, 'F1', "
    "'Küche', 4)",
    "INSERT INTO [0100_Messung] (MessID, StromkreisID, EigeneNr, Grenzwerte, Reserve2, DREH, LOW, LoopRS) VALUES "
    "(1001, 100, '001', 'g', 'r', 'rechts', '0,2', '0,5')",
    "INSERT INTO [0100_Messung] (MessID, StromkreisID, EigeneNr, LOW, LoopRS) VALUES (1002, 100, '002', '1,5', "
    "'0,6')",
    "INSERT INTO [0100_Messung] (MessID, StromkreisID, EigeneNr, LOW, LoopRS) VALUES (1003, 100, '003', '0,4', "
    "'0,7')",
};

class MeasView : public ::testing::Test {
protected:
    // Each test must call open first; gv, view and ctl stay null until it does. A failed ASSERT
    // here only returns from open, and the test itself goes on.
    void open(const std::string& name, int width = 12000, int height = 5000) {
        folder = scratchFolder(name);
        lib = QtHost::load("measgrid");
        // The engine uses German settings, which matches the comma decimals such as '0,2' in the
        // inserted rows.
        engine = std::make_unique<engine::Engine>(regional);
        engine::Workspace& ws = engine->defaultWorkspace();
        const std::string back = (folder / "Daten.mdb").string();
        backend = sampledb::createBackend(ws, back, sampledb::sampleReplica());
        frontend = sampledb::createFrontend(ws, (folder / "Pruefung.mde").string(), back, sampledb::sampleReplica());
        // These rows give grid rows 4 to 6, which the tests read as MessIDs 1001 to 1003.
        for (const char* sql : kMeasRows) backend->execute(sql);
        store = std::make_unique<settings::Store>((folder / "settings").string());
        ctl = lib->create("Messungen", host.site("m", regional, store.get()));
        // initProperties runs before the size and the properties are set.
        ctl->initProperties();
        ctl->resize(width, height);
        hosting::setProperty(*ctl, "trelvanDB", rt::Variant(std::shared_ptr<rt::Object>(frontend)));
        // Circuit 100 matches the StromkreisID of every inserted measurement row.
        hosting::letProperty(*ctl, "StromkreisID", rt::Variant(std::int32_t(100)));
        // The host's window: the control and a field of the host beside it.
        window = std::make_unique<QWidget>();
        // The view is a child of window and is deleted with it; view and elsewhere are not owned
        // separately.
        view = new qtfront::ControlView(*ctl, host.ui, window.get());
        elsewhere = new QLineEdit(window.get());
        // The host's field sits 4 pixels below the view, and the window is 30 pixels taller than
        // the view to hold it.
        elsewhere->setGeometry(0, view->height() + 4, 100, 20);
        window->resize(view->width(), view->height() + 30);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // "fg2" is the grid that the tests drive, and its Qt view must exist.
        gv = view->gridView("fg2");
        ASSERT_NE(gv, nullptr);
    }
    void TearDown() override {
        window.reset();   // the view before the control
        // Once the view is gone, the control goes, then the databases, then the engine whose
        // workspace opened them, and finally the library the control was created from.
        ctl.reset();
        frontend.reset();
        backend.reset();
        engine.reset();
        lib.reset();
    }
    grid::FlexGrid& grid() { return gv->grid(); }
    tk::UserControl& uc() { return *ctl->userControl(); }
    std::string focused() {
        tk::Control* c = uc().focus().focused();
        // Returns an empty string when no control in the user control has the focus.
        return c ? c->name() : std::string();
    }
    // A click on the middle of a cell, as the user's mouse.
    void clickCell(int row, int col, Qt::MouseButton b = Qt::LeftButton) {
        const QRect r = gv->cellRect(row, col);
        ASSERT_FALSE(r.isEmpty()) << row << "," << col;
        QTest::mouseClick(gv, b, Qt::NoModifier, r.center());
    }
    void key(int qtKey, Qt::KeyboardModifiers m = Qt::NoModifier) {
        // Keys go to whichever Qt widget holds the focus, so after the edit box opens they reach
        // the box and otherwise the grid or the view.
        QTest::keyClick(target(), static_cast<Qt::Key>(qtKey), m);
    }
    void type(const QString& text) { typeInto(target(), text); }
    QWidget* target() { return QApplication::focusWidget() ? QApplication::focusWidget() : view; }
    // One back-end field as text ("" for Null).
    std::string stored(const std::string& field, int messId) {
        auto rs = backend->openRecordset("SELECT " + field + " FROM [0100_Messung] WHERE MessID = " +
                                         std::to_string(messId));
        rt::Variant v = rs->value(0);
        return v.isNull() ? std::string() : v.stringValue();
    }

    rt::Regional regional = rt::Regional::german();
    std::filesystem::path folder;
    QtHost host;
    std::shared_ptr<hosting::Library> lib;
    std::unique_ptr<engine::Engine> engine;
    std::shared_ptr<engine::Database> backend, frontend;
    std::unique_ptr<settings::Store> store;
    hosting::ControlPtr ctl;
    std::unique_ptr<QWidget> window;
    qtfront::ControlView* view = nullptr;
    QLineEdit* elsewhere = nullptr;
    qtfront::GridView* gv = nullptr;
};
