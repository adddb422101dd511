// The change listener a front-end redraws from, and the routing of user
// input by the user control. Notices and events land in one log, so the
// tables show their order: "=name What" is a notice, "name.Event" an event.
#include <gtest/gtest.h>

#include <functional>

#include "Recorder.h"
#include "runtime/Error.h"
#include "toolkit/CheckBox.h"
#include "toolkit/ComboBox.h"
#include "toolkit/CommandButton.h"
#include "toolkit/HeadlessUi.h"
#include "toolkit/Label.h"
#include "toolkit/TextBox.h"
#include "toolkit/UserControl.h"
#include "ErrorNumber.h"

using namespace tk;
using Log = std::vector<std::string>;

namespace {

// Writes each change notice and each menu popup into the shared log, prefixed "=", so notices
// interleave with the recorder's traced events.
struct Listener : ControlListener {
    explicit Listener(Log& log) : log(log) {}
    Log& log;
    void changed(Control& c, Change what) override { log.push_back("=" + c.name() + " " + changeName(what)); }
    void menuShown(MenuItem& m, int x, int y) override {
        log.push_back("=" + m.name() + " shown at " + std::to_string(x) + "," + std::to_string(y));
    }
};

// A user control with one child of each kind, listened to and traced.
struct Surface {
    // Items are added and the menu hidden before trace and listener are attached, so a new surface
    // starts with an empty log.
    Surface() {
        cbo.addItem("A");
        cbo.addItem("B");
        menu.setVisible(false);
        uc.setTrace(&rec);
        uc.setListener(&listener);
    }
    UserControl uc{"uc"};
    // Declared before listener, which is bound to its log, and after uc, which the child members
    // below are added to.
    Recorder rec;
    Listener listener{rec.log};
    Label& lbl = uc.add<Label>("lbl");
    CommandButton& btn = uc.add<CommandButton>("btn");
    CheckBox& chk = uc.add<CheckBox>("chk");
    TextBox& txt = uc.add<TextBox>("txt");
    ComboBox& cbo = uc.add<ComboBox>("cbo");
    MenuItem& menu = uc.addMenu("mnu", "Menu");
    // Passes the parent check in addMenu because mnu was added by uc.
    MenuItem& item = uc.addMenu("mnuItem", "Item", &menu);
};

} // namespace

// Each case asserts what a notice is raised for, that repeating an unchanged value raises none,
// and that notices come before the events they cause, e.g. "=chk Value" before "chk.Click(1)".
TEST(Listener, WhatIsReportedForWhichChangeAndInWhichOrder) {
    struct Case {
        const char* name;
        std::function<void(Surface&)> arrange;   // runs before the log is cleared
        std::function<void(Surface&)> act;
        Log expected;
    };
    auto none = [](Surface&) {};
    const Case cases[] = {
        {"caption", none, [](Surface& t) { t.lbl.setCaption("Messungen"); }, {"=lbl Caption"}},
        {"same caption", [](Surface& t) { t.lbl.setCaption("x"); },
         [](Surface& t) { t.lbl.setCaption("x"); }, {}},
        {"visible, enabled", none,
         [](Surface& t) { t.btn.setVisible(false); t.btn.setEnabled(false); t.btn.setEnabled(false); },
         {"=btn Visible", "=btn Enabled"}},
        {"move once, same size nothing", none,
         [](Surface& t) { t.btn.move(10, 20, 300, 200); t.btn.setWidth(300); },
         {"=btn Geometry"}},
        {"colours and Locked", none,
         [](Surface& t) { t.txt.setBackColor(0xFF); t.txt.setForeColor(0xFF00); t.txt.setLocked(true); },
         {"=txt Look", "=txt Look", "=txt Look"}},
        {"check box click: focus, value, then Click", [](Surface& t) { t.txt.setFocus(); },
         [](Surface& t) { t.chk.click(); },
         {"=txt Focus", "=chk Focus", "txt.LostFocus", "chk.GotFocus", "=chk Value", "chk.Click(1)"}},
        {"typing: text before Change", [](Surface& t) { t.txt.setFocus(); },
         [](Surface& t) { t.txt.typeText("a"); },
         {"txt.KeyDown(65,0)", "txt.KeyPress(97)", "=txt Text", "txt.Change", "txt.KeyUp(65,0)"}},
        {"caret keys: selection only", [](Surface& t) { t.txt.setText("ab"); t.txt.setSelStart(2); },
         [](Surface& t) { t.txt.pressKey(key::Left, shift::Shift); t.txt.pressKey(key::Home); t.txt.pressKey(key::Home); },
         {"txt.KeyDown(37,1)", "=txt Selection", "txt.KeyUp(37,1)", "txt.KeyDown(36,0)", "=txt Selection",
          "txt.KeyUp(36,0)", "txt.KeyDown(36,0)", "txt.KeyUp(36,0)"}},
        {"text from code: once, never for the same text", [](Surface& t) { t.txt.setText("ab"); },
         [](Surface& t) { t.txt.setText("ab"); t.txt.setText("abc"); },
         {"=txt Text", "txt.Change"}},
        {"combo: list, selection by code", none,
         [](Surface& t) { t.cbo.addItem("C"); t.cbo.setListIndex(1); t.cbo.setListIndex(1); },
         {"=cbo List", "=cbo Value", "=cbo Text", "cbo.Click"}},
        {"combo: typing an entry selects it", none, [](Surface& t) { t.cbo.setText("B"); },
         {"=cbo Value", "=cbo Text", "cbo.Change"}},
        {"combo: open and choose", none, [](Surface& t) { t.cbo.dropDown(); t.cbo.chooseItem(0); },
         {"=cbo DroppedDown", "cbo.DropDown", "=cbo DroppedDown", "=cbo Value", "=cbo Text", "cbo.Click"}},
        {"menu item", none,
         [](Surface& t) { t.item.setChecked(true); t.item.setShortcut(key::Delete); t.item.setChecked(true); },
         {"=mnuItem Value", "=mnuItem Caption"}},
        {"leave: focus notice, then the events", [](Surface& t) { t.btn.setFocus(); },
         [](Surface& t) { t.uc.focus().leave(); },
         {"=btn Focus", "btn.LostFocus", "uc.ExitFocus"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a fresh surface, so focus, text and list state never carry over.
        Surface t;
        c.arrange(t);
        t.rec.log.clear();
        c.act(t);
        EXPECT_EQ(t.rec.log, c.expected);
    }
}

// The owner's listener hears of the popup before the queued choice is clicked; no clear is needed
// since setup logs nothing.
TEST(Listener, PopupMenuIsReportedBeforeTheChoice) {
    Surface s;
    HeadlessUi ui;
    ui.queueMenuChoice("mnuItem");
    EXPECT_EQ(ui.popupMenu(s.menu, 300, 400), &s.item);
    EXPECT_EQ(s.rec.log, (Log{"=mnu shown at 300,400", "mnuItem.Click"}));
}

TEST(Listener, DeferredFocusIsReportedAtOnceItsEventsLater) {
    Surface s;
    EventQueue queue;
    // With a deferred queue, focus notices are logged at once, each change reporting both the
    // control losing and the one gaining focus, while the events wait for doEvents and come out in
    // the order they arose.
    s.uc.focus().setDeferred(&queue);
    s.txt.setFocus();
    s.btn.setFocus();
    EXPECT_EQ(s.rec.log, (Log{"=txt Focus", "=txt Focus", "=btn Focus"}));
    s.rec.log.clear();
    queue.doEvents();
    // The user control's EnterFocus precedes the first child's GotFocus.
    EXPECT_EQ(s.rec.log, (Log{"uc.EnterFocus", "txt.GotFocus", "txt.LostFocus", "btn.GotFocus"}));
}

// Without a listener, or for a control outside any container, setters still take effect but
// nothing is logged.
TEST(Listener, WithoutListenerOrContainerNothingIsReported) {
    Surface s;
    s.uc.setListener(nullptr);
    s.lbl.setCaption("still works");
    TextBox loose("loose");
    loose.setText("no container");
    EXPECT_TRUE(s.rec.log.empty());
    EXPECT_EQ(s.lbl.caption(), "still works");
    EXPECT_EQ(loose.text(), "no container");
}

// Input with a target goes to that child; Tab and Leave go to the focus manager; targets outside
// uc and missing targets raise 730.
TEST(Listener, InputIsRoutedToItsTargetOrToTheFocusManager) {
    Surface s;
    UserControl other{"other"};
    CommandButton& stranger = other.add<CommandButton>("stranger");
    struct Case {
        const char* name;
        Input in;
        // Whether uc.input reports the input as handled.
        bool taken;
        Log expected;
    };
    // A Tab with Shift and no target moves backwards; on a fresh surface it lands on the last
    // child, cbo.
    Input tabBack = Input::of(InputKind::Tab);
    tabBack.shift = shift::Shift;
    const Case cases[] = {
        {"click on a button", Input::click(s.btn), true, {"=btn Focus", "uc.EnterFocus", "btn.GotFocus", "btn.Click"}},
        {"Tab key on any child moves the focus", Input::key(s.lbl, key::Tab), true,
         {"=btn Focus", "uc.EnterFocus", "btn.GotFocus"}},
        {"Tab backwards", tabBack, true, {"=cbo Focus", "uc.EnterFocus", "cbo.GotFocus"}},
        {"a label takes no click", Input::click(s.lbl), false, {}},
        {"typing into a combo box", Input::type(s.cbo, "B"), true,
         {"cbo.KeyDown(66,1)", "cbo.KeyPress(66)", "=cbo Value", "=cbo Text", "cbo.Change", "cbo.KeyUp(66,1)"}},
        {"choosing a combo entry", Input::of(InputKind::Choose, &s.cbo, 1), true, {"=cbo Value", "=cbo Text", "cbo.Click"}},
        {"a menu item that can be chosen", Input::click(s.item), true, {"mnuItem.Click"}},
        {"leave without focus", Input::of(InputKind::Leave), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface t;
        Input in = c.in;
        // Aimed at the fresh surface's control of the same name.
        if (in.target) in.target = &t.uc.control(in.target->name());
        t.rec.log.clear();
        EXPECT_EQ(t.uc.input(in), c.taken);
        EXPECT_EQ(t.rec.log, c.expected);
    }
    // stranger is a child of other, not of uc, so the pointer search fails.
    EXPECT_RT_ERROR(s.uc.input(Input::click(stranger)), 730);
    // An input of kind Click with no target fails the same way.
    EXPECT_RT_ERROR(s.uc.input(Input::of(InputKind::Click)), 730);
    // A disabled button neither takes the click nor gets the focus.
    s.btn.setEnabled(false);
    EXPECT_FALSE(s.uc.input(Input::click(s.btn)));
    EXPECT_FALSE(s.btn.hasFocus());
}
