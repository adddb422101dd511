// ControlView on the test control Probe (label, button, text box, grid,
// menu), loaded from its shared object: the widgets follow the models, and
// the user's clicks and keys reach the control through its input entry.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QKeyEvent>
#include <QImage>

#include "QtHost.h"
#include "grid/FlexGrid.h"
#include "hosting/IControl.h"
#include "qtfront/ControlView.h"
#include "qtfront/GridView.h"
#include "toolkit/TextBox.h"
#include "toolkit/UserControl.h"

using namespace qtfront;

namespace {

class ProbeView : public ::testing::Test {
protected:
    void SetUp() override {
        // Loads the test control library and creates Probe on a host site named Probe1, whose
        // events and errors go to host.log.
        lib = QtHost::load("pgtestcontrol");
        ctl = lib->create("Probe", host.site("Probe1"));
        ctl->initProperties();
        // The control's size is in twips; the view takes its pixel size from it.
        ctl->resize(3000, 2000);
        view = std::make_unique<ControlView>(*ctl, host.ui);
        view->show();
        // Keys and focus changes only reach the view once its window is active.
        QApplication::setActiveWindow(view.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    }
    void TearDown() override {
        // The GridView destructor calls into its grid, so the view must go while the control that
        // owns the grid still exists.
        view.reset();   // before the control
        ctl.reset();
    }
    tk::UserControl& uc() { return *ctl->userControl(); }
    // Converts a twips rectangle exactly as the view lays out its widgets.
    QRect pixels(int l, int t, int w, int h) { return view->twips().toPixels(l, t, w, h); }

    QtHost host;
    std::shared_ptr<hosting::Library> lib;
    hosting::ControlPtr ctl;
    std::unique_ptr<ControlView> view;
};

} // namespace

TEST_F(ProbeView, WidgetsShowTheModelsAndFollowTheirChanges) {
    auto* label = qobject_cast<QLabel*>(view->widgetFor("lblCaption"));
    auto* button = qobject_cast<QPushButton*>(view->widgetFor("cmdGo"));
    auto* edit = qobject_cast<QLineEdit*>(view->widgetFor("txtInput"));
    ASSERT_TRUE(label && button && edit);
    ASSERT_NE(view->gridView("fgData"), nullptr);
    EXPECT_EQ(view->widgetFor("mnuProbe"), nullptr) << "menus are shown only as popup menus";
    EXPECT_EQ(view->size(), QSize(view->twips().toPixelsX(3000), view->twips().toPixelsY(2000)));
    EXPECT_EQ(label->text(), "Probe");
    EXPECT_EQ(button->text(), "Go");
    EXPECT_EQ(button->geometry(), pixels(1920, 60, 900, 315));
    EXPECT_EQ(view->gridView("fgData")->geometry(), pixels(60, 780, 2760, 960));

    // Property and model changes update the widgets without any explicit refresh.
    hosting::letProperty(*ctl, "Caption", rt::Variant("Prüfstand"));
    hosting::letProperty(*ctl, "Active", rt::Variant(false));
    EXPECT_EQ(label->text(), "Prüfstand");
    EXPECT_FALSE(button->isEnabled());
    uc().control("cmdGo").move(100, 1800, 600, 150);
    uc().control("txtInput").setVisible(false);
    EXPECT_EQ(button->geometry(), pixels(100, 1800, 600, 150));
    EXPECT_FALSE(edit->isVisible());
    auto& txt = uc().get<tk::TextBox>("txtInput");
    txt.setText("Schleifenimpedanz");
    // Start 2, length 4 of "Schleifenimpedanz" covers indexes 2 to 5, "hlei".
    txt.setSelStart(2);
    txt.setSelLength(4);
    EXPECT_EQ(edit->text(), "Schleifenimpedanz");
    EXPECT_EQ(edit->selectedText(), "hlei");
}

TEST_F(ProbeView, ClicksTypingAndTabGoIntoTheControl) {
    QTest::mouseClick(view->widgetFor("cmdGo"), Qt::LeftButton);
    EXPECT_EQ(host.log, (std::vector<std::string>{"Probe1.Clicked()"}));
    EXPECT_TRUE(uc().control("cmdGo").hasFocus());
    EXPECT_TRUE(view->widgetFor("cmdGo")->hasFocus()) << "the Qt focus follows the model's";

    QTest::mouseClick(view->widgetFor("txtInput"), Qt::LeftButton);
    ASSERT_TRUE(uc().control("txtInput").hasFocus());
    typeInto(view->focusWidget(), "Größe 2,5");
    // Typing "Größe 2,5", then Backspace removes the 5; Home and Shift+Right then select the
    // single character "G".
    QTest::keyClick(view->focusWidget(), Qt::Key_Backspace);
    QTest::keyClick(view->focusWidget(), Qt::Key_Home);
    QTest::keyClick(view->focusWidget(), Qt::Key_Right, Qt::ShiftModifier);
    auto& txt = uc().get<tk::TextBox>("txtInput");
    EXPECT_EQ(txt.text(), "Größe 2,");
    EXPECT_EQ(txt.selStart(), 0);
    EXPECT_EQ(txt.selLength(), 1);
    auto* edit = qobject_cast<QLineEdit*>(view->widgetFor("txtInput"));
    EXPECT_EQ(edit->text(), "Größe 2,");
    EXPECT_EQ(edit->selectedText(), "G");

    // Tab order: txtInput 0, cmdGo 1, fgData 2.
    QTest::keyClick(view->focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(uc().control("cmdGo").hasFocus());
    QTest::keyClick(view->focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(uc().control("fgData").hasFocus());
    EXPECT_TRUE(view->gridView("fgData")->hasFocus());
    // inputOf turns Backtab into Tab with Shift, which moves the focus back.
    QTest::keyClick(view->focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(uc().control("cmdGo").hasFocus());
}

TEST_F(ProbeView, AFailingHandlerReachesTheSiteAndTheViewGoesOn) {
    // Makes the click handler fail with this error number; the failure is logged through the site
    // and the next click still works.
    hosting::letProperty(*ctl, "ClickError", rt::Variant(std::int32_t(380)));
    QTest::mouseClick(view->widgetFor("cmdGo"), Qt::LeftButton);
    hosting::letProperty(*ctl, "ClickError", rt::Variant(std::int32_t(0)));
    QTest::mouseClick(view->widgetFor("cmdGo"), Qt::LeftButton);
    EXPECT_EQ(host.log, (std::vector<std::string>{"error Probe1.cmdGo 380: Click failed", "Probe1.Clicked()"}));
}

TEST_F(ProbeView, ResizingTheViewResizesTheControlInTwips) {
    view->resize(400, 300);
    // Resizing in pixels sets the control's size in twips through the same conversion.
    EXPECT_EQ(uc().width(), view->twips().toTwipsX(400));
    EXPECT_EQ(uc().height(), view->twips().toTwipsY(300));
}

TEST_F(ProbeView, PopupMenuOpensWhereTheControlAsksAndHandsBackTheChoice) {
    // The host's menu answerer picks these names in turn; mnuZwei is disabled, so pickFromMenu
    // drops that choice and the first call returns "".
    host.choices = {"mnuZwei", "mnuEins"};
    std::vector<rt::Variant> none;
    EXPECT_EQ(hosting::callMethod(*ctl, "Popup", none).stringValue(), "") << "mnuZwei is disabled";
    EXPECT_EQ(hosting::callMethod(*ctl, "Popup", none).stringValue(), "mnuEins");

    // Shown for real: at (300, 400) twips of the control, closed with Escape.
    host.ui.setMenuAutoAnswer(nullptr);
    QPoint shownAt;
    // The zero timer runs inside the menu's own event loop, records where it opened and closes it
    // with Escape, so exec returns no choice.
    QTimer::singleShot(0, [&] {
        QWidget* menu = QApplication::activePopupWidget();
        ASSERT_NE(menu, nullptr);
        shownAt = menu->pos();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(menu, &esc);
    });
    EXPECT_EQ(hosting::callMethod(*ctl, "Popup", none).stringValue(), "");
    EXPECT_EQ(shownAt, view->mapToGlobal(QPoint(view->twips().toPixelsX(300), view->twips().toPixelsY(400))));
}

TEST_F(ProbeView, TheGridShowsItsFocusAndItsBusyPointer) {
    GridView* gv = view->gridView("fgData");
    auto& grid = uc().get<grid::FlexGrid>("fgData");
    ASSERT_EQ(grid.row(), 1);
    ASSERT_EQ(grid.col(), 1);
    ASSERT_TRUE(grid.textView(1, 1).empty());
    auto inkInCurrentCell = [&] {
        const QImage img = gv->grab().toImage();
        // The grid lines sit on the cell's last column and row of pixels.
        const QRect cell = gv->cellRect(1, 1).adjusted(0, 0, -1, -1);   // without the grid lines
        int ink = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) ink += img.pixel(x, y) != img.pixel(cell.center());
        return ink;
    };
    EXPECT_EQ(inkInCurrentCell(), 0) << "no focus, no frame";
    view->send(tk::Input::of(tk::InputKind::Focus, &grid));
    EXPECT_GT(inkInCurrentCell(), 0) << "the focus frame";
    // paintEvent draws the frame only while FocusRect is above 0.
    grid.setFocusRect(0);
    EXPECT_EQ(inkInCurrentCell(), 0) << "FocusRect 0 shows none";

    // A Look repaint sets the wait cursor and clears it again when the pointer changes back.
    grid.setMousePointer(11);
    EXPECT_EQ(gv->cursor().shape(), Qt::WaitCursor);
    grid.setMousePointer(0);
    EXPECT_NE(gv->cursor().shape(), Qt::WaitCursor);
}

TEST_F(ProbeView, MouseOnTheGridArrivesInThePlatformsOrder) {
    struct Trace : tk::EventTrace {
        std::vector<std::string> events;
        void event(std::string_view control, std::string_view name, std::string_view) override {
            events.push_back(std::string(control) + " " + std::string(name));
        }
    } trace;
    auto& grid = uc().get<grid::FlexGrid>("fgData");
    grid.setTrace(&trace);
    GridView* gv = view->gridView("fgData");
    const QPoint at = gv->cellRect(2, 1).center();
    // Through the window system's path: press, release, press, double
    // click, release, as a real double click arrives.
    QTest::mouseDClick(view->windowHandle(), Qt::LeftButton, Qt::NoModifier, gv->mapTo(view.get(), at));
    grid.setTrace(nullptr);
    EXPECT_EQ(grid.row(), 2);
    EXPECT_EQ(grid.col(), 1);
    std::vector<std::string> mouse;
    for (const std::string& e : trace.events)
        if ((e.find("Mouse") != std::string::npos || e.find("Click") != std::string::npos ||
             e.find("Focus") != std::string::npos) &&
            e.find("MouseMove") == std::string::npos)   // the pointer arriving
            mouse.push_back(e);
    // GotFocus comes first because a left press sends Focus before MouseDown; the second press
    // gives DblClick and only one more MouseUp.
    EXPECT_EQ(mouse, (std::vector<std::string>{"fgData GotFocus", "fgData MouseDown", "fgData MouseUp", "fgData Click",
                                               "fgData DblClick", "fgData MouseUp"}));
}
