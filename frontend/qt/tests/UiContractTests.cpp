// The UI services' contract, run on both implementations: the headless one
// of the tests and tools (tk::HeadlessUi) and the desktop's (QtUi). Each
// driver plays the user: it answers the next message box (0 = Enter, the
// default button) and picks the next menu item ("" = none).
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QMessageBox>
#include <QTimer>

#include "qtfront/QtUi.h"
#include "runtime/Error.h"
#include "toolkit/HeadlessUi.h"
#include "toolkit/MenuItem.h"
#include "toolkit/UserControl.h"

using namespace tk;

namespace {

// Both UI implementations are driven through this interface, so one test body runs on each.
// `answerNext` and `chooseNext` queue the reply that the next message box or popup menu consumes,
// in order.
class Driver {
public:
    virtual ~Driver() = default;
    virtual UiServices& ui() = 0;
    // An answer of 0 means the box is closed with its default button.
    virtual void answerNext(int answer) = 0;
    virtual void chooseNext(std::string item) = 0;
};

// A zero answer is never passed to `queueAnswer`. The next box then finds nothing queued for it,
// and the contract tests expect its default button in that case.
class HeadlessDriver : public Driver {
public:
    UiServices& ui() override { return ui_; }
    void answerNext(int answer) override {
        if (answer) ui_.queueAnswer(answer);
    }
    // Unlike answers, an empty item name is queued as it stands and stands for "no choice".
    void chooseNext(std::string item) override { ui_.queueMenuChoice(std::move(item)); }

private:
    HeadlessUi ui_;
};

// Keeps its own queues for `QtUi`, whose auto-answer callbacks pop one entry per box or menu
// shown, so no window waits for a real user.
class QtDriver : public Driver {
public:
    QtDriver() {
        // Takes the front answer, if any. An empty queue or a 0 falls back to the answer that
        // `answerOf` gives for the box's default button.
        ui_.setAutoAnswer([this](QMessageBox& box) {
            int a = answers_.empty() ? 0 : answers_.front();
            if (!answers_.empty()) answers_.pop_front();
            return a ? a : qtfront::QtUi::answerOf(box, box.defaultButton());
        });
        // An empty queue or an empty name returns nullptr, meaning no item was picked. Otherwise
        // the action is looked up by the item's name.
        ui_.setMenuAutoAnswer([this](QMenu& menu) -> QAction* {
            std::string want = choices_.empty() ? std::string() : choices_.front();
            if (!choices_.empty()) choices_.pop_front();
            return want.empty() ? nullptr : qtfront::QtUi::findAction(menu, want);
        });
    }
    UiServices& ui() override { return ui_; }
    void answerNext(int answer) override { answers_.push_back(answer); }
    void chooseNext(std::string item) override { choices_.push_back(std::move(item)); }

private:
    qtfront::QtUi ui_;
    std::deque<int> answers_;
    std::deque<std::string> choices_;
};

using Factory = std::function<std::unique_ptr<Driver>()>;

// A value-parameterised fixture: `SetUp` calls the factory, so every test starts with a fresh
// driver and fresh UI state.
class UiContract : public ::testing::TestWithParam<Factory> {
protected:
    void SetUp() override { d = GetParam()(); }
    std::unique_ptr<Driver> d;
};

// The popup menu of the tests: visible items, a separator, a disabled
// item, a hidden one, a submenu with a checked item.
struct Menu {
    // Owns every menu item. `root` and the pointers that `show` returns stay valid only while this
    // `Menu` lives.
    UserControl uc{"uc"};
    MenuItem* root;
    std::vector<std::string> clicks;
    // Stays false while `popupMenu` runs and becomes true once it returns. Each click copies it
    // into `returnedAtClick`, which shows whether `onClick` ran before the call returned.
    bool returned = false;
    std::vector<bool> returnedAtClick;
    Menu() {
        // The root itself is hidden, yet the tests expect its children to pop up all the same.
        root = &uc.addMenu("mnuTabelle", "&Tabelle");
        root->setVisible(false);
        // Adds five children under the root, in the order the Qt test expects to see them. The "-"
        // caption is the one the desktop shows with empty text, as a separator.
        for (auto [name, caption] : {std::pair{"mnuKopieren", "&Kopieren"}, {"mnuTrennung", "-"},
                                     {"mnuGrenzwerte", "&Grenzwerte..."}, {"mnuVersteckt", "Versteckt"},
                                     {"mnuAnsicht", "&Ansicht"}})
            add(name, caption, root);
        // Adding a child makes `mnuAnsicht` a submenu, which the Qt test sees as an action with a
        // menu.
        add("mnuSpalten", "&Leere Spalten", &uc.menu("mnuAnsicht"));
        uc.menu("mnuSpalten").setChecked(true);
        uc.menu("mnuGrenzwerte").setEnabled(false);
        uc.menu("mnuVersteckt").setVisible(false);
    }
    void add(const char* name, const char* caption, MenuItem* parent) {
        // The lambda captures `this`, so the `Menu` must not be copied or moved after
        // construction. The name is copied into a `std::string` so each handler keeps its own.
        uc.addMenu(name, caption, parent).onClick = [this, n = std::string(name)] {
            clicks.push_back(n);
            returnedAtClick.push_back(returned);
        };
    }
    // Pops up at (100, 200) and returns the chosen item, or nullptr when nothing was chosen.
    MenuItem* show(UiServices& ui) {
        returned = false;
        MenuItem* m = ui.popupMenu(*root, 100, 200);
        returned = true;
        return m;
    }
};

} // namespace

// Each case queues the pressed answer (0 for the default) and then asks. For example, Yes/No with
// `DefaultButton2` and nothing pressed yields No, while OK/Cancel with `DefaultButton3` has no
// third button and yields OK, its first.
TEST_P(UiContract, MessageBoxesAnswerWithTheButtonPressedOrTheirDefault) {
    struct Case {
        int style, pressed, answer;
    };
    const Case cases[] = {
        {mb::OKOnly, 0, mb::OK},
        {mb::YesNo + mb::DefaultButton2 + mb::Question, 0, mb::No},
        {mb::YesNo + mb::DefaultButton2, mb::Yes, mb::Yes},
        {mb::YesNoCancel + mb::DefaultButton3, 0, mb::Cancel},
        {mb::YesNoCancel, mb::No, mb::No},
        {mb::AbortRetryIgnore + mb::DefaultButton2 + mb::Critical, 0, mb::Retry},
        {mb::AbortRetryIgnore, mb::Ignore, mb::Ignore},
        {mb::RetryCancel + mb::Exclamation, 0, mb::Retry},
        {mb::OKCancel + mb::DefaultButton3 + mb::Information, 0, mb::OK},   // no third button: the first
        {mb::OKCancel, mb::Cancel, mb::Cancel},
    };
    for (const Case& c : cases) {
        d->answerNext(c.pressed);
        // Streams the style so a failure names its case.
        EXPECT_EQ(d->ui().msgBox("Sicher Löschen?", c.style, "Inhalte Löschen"), c.answer) << c.style;
    }
    // A queued answer that the box's buttons cannot give must make `msgBox` throw `rt::Error`.
    d->answerNext(mb::Yes);   // no Yes on an OK box
    EXPECT_THROW(d->ui().msgBox("x", mb::OKOnly), rt::Error);
}

TEST_P(UiContract, PopupMenuRaisesClickBeforeReturningAndRefusesWhatCannotBeChosen) {
    Menu m;
    d->chooseNext("mnuKopieren");
    EXPECT_EQ(m.show(d->ui()), &m.uc.menu("mnuKopieren"));
    // An item inside the submenu is chosen directly by its name and returned as it is.
    d->chooseNext("mnuSpalten");   // in the submenu
    EXPECT_EQ(m.show(d->ui()), &m.uc.menu("mnuSpalten"));
    EXPECT_EQ(m.clicks, (std::vector<std::string>{"mnuKopieren", "mnuSpalten"}));
    // Both clicks were raised while `popupMenu` was still running, never after it returned.
    EXPECT_EQ(m.returnedAtClick, (std::vector<bool>{false, false}));

    // A disabled item cannot be chosen: `show` returns nullptr and no click is recorded.
    d->chooseNext("mnuGrenzwerte");   // disabled
    EXPECT_EQ(m.show(d->ui()), nullptr);
    d->chooseNext("");
    EXPECT_EQ(m.show(d->ui()), nullptr);
    // Once the item is enabled, the same choice goes through.
    m.uc.menu("mnuGrenzwerte").setEnabled(true);
    d->chooseNext("mnuGrenzwerte");
    EXPECT_EQ(m.show(d->ui()), &m.uc.menu("mnuGrenzwerte"));
    // Three clicks in all confirms that the two refused choices raised none.
    EXPECT_EQ(m.clicks.size(), 3u);
}

// A tab and non-ASCII characters survive the round trip. After `clearClipboard` there is no text,
// and reading it still gives an empty string.
TEST_P(UiContract, ClipboardHoldsTextRoundTrip) {
    UiServices& ui = d->ui();
    ui.setClipboardText("0,35\tPrüfung ✓");
    EXPECT_TRUE(ui.clipboardHasText());
    EXPECT_EQ(ui.clipboardText(), "0,35\tPrüfung ✓");
    ui.setClipboardText("");
    EXPECT_EQ(ui.clipboardText(), "");
    ui.clearClipboard();
    EXPECT_FALSE(ui.clipboardHasText());
    EXPECT_EQ(ui.clipboardText(), "");
}

// The pointer starts as `Default` and reads back each shape exactly as set.
TEST_P(UiContract, MousePointerKeepsTheShapeSet) {
    UiServices& ui = d->ui();
    EXPECT_EQ(ui.mousePointer(), pointer::Default);
    ui.setMousePointer(pointer::Hourglass);
    EXPECT_EQ(ui.mousePointer(), pointer::Hourglass);
    ui.setMousePointer(pointer::Default);
    EXPECT_EQ(ui.mousePointer(), pointer::Default);
}

// `doEvents` returns how many queued events it ran. Here that is 3, because it also runs the event
// posted during the first one.
TEST_P(UiContract, DoEventsRunsQueuedEventsInOrderOnceEach) {
    UiServices& ui = d->ui();
    std::vector<int> ran;
    ui.events().post([&] {
        ran.push_back(1);
        ui.events().post([&] { ran.push_back(3); });   // posted while running: runs in this call
    });
    ui.events().post([&] { ran.push_back(2); });
    EXPECT_EQ(ui.doEvents(), 3u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    // With the queue drained, a second call runs nothing and returns 0.
    EXPECT_EQ(ui.doEvents(), 0u);

    ran.clear();
    ui.events().post([&] {
        ran.push_back(1);
        // The nested call runs event 2. The outer call must not run event 1 or event 2 again, and
        // nothing is left pending.
        ui.doEvents();   // nested: runs the rest, nothing twice
    });
    ui.events().post([&] { ran.push_back(2); });
    ui.doEvents();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(ui.events().pending(), 0u);
}

// Runs every `UiContract` test once per factory. Names come from the factory's index: 0 is
// Headless, 1 is Qt, in the order given to `Values`.
INSTANTIATE_TEST_SUITE_P(Ui, UiContract,
                         ::testing::Values(Factory([] { return std::unique_ptr<Driver>(new HeadlessDriver); }),
                                           Factory([] { return std::unique_ptr<Driver>(new QtDriver); })),
                         [](const ::testing::TestParamInfo<Factory>& info) {
                             return info.index == 0 ? std::string("Headless") : std::string("Qt");
                         });

// What only the desktop shows: the box's buttons, icon and caption, the
// menu's entries, the override cursor, and the real modal paths.
TEST(QtUi, MessageBoxShowsTheStylesButtonsIconDefaultAndCaption) {
    qtfront::QtUi ui("Prüfprogramm");
    QStringList buttons;
    QMessageBox::Icon icon{};
    QString title, text, defaultText;
    // Records what the box shows at the moment it is asked. Button answers are compared as sorted
    // strings, so the layout order of the buttons does not matter.
    ui.setAutoAnswer([&](QMessageBox& box) {
        buttons.clear();
        for (QAbstractButton* b : box.buttons()) buttons << QString::number(qtfront::QtUi::answerOf(box, b));
        buttons.sort();
        icon = box.icon();
        title = box.windowTitle();
        text = box.text();
        defaultText = QString::number(qtfront::QtUi::answerOf(box, box.defaultButton()));
        // Returns Cancel without any button being pressed.
        return mb::Cancel;
    });
    EXPECT_EQ(ui.msgBox("Zeile löschen?", mb::YesNoCancel + mb::Exclamation + mb::DefaultButton2), mb::Cancel);
    EXPECT_EQ(buttons, (QStringList{"2", "6", "7"}));
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(title, "Prüfprogramm");
    EXPECT_EQ(text, "Zeile löschen?");
    EXPECT_EQ(defaultText, "7");
    // A title passed to `msgBox` replaces the caption, and the icon follows the style.
    ui.msgBox("x", mb::OKCancel + mb::Critical, "Fehler");
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(title, "Fehler");
}

// `msgBox` and the popup block in their own modal loops, so each zero-delay timer fires inside
// that loop and acts on the window then showing.
TEST(QtUi, ModalBoxAndMenuAnswerTheUsersChoice) {
    qtfront::QtUi ui;
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A failing `ASSERT` here only leaves the lambda, not the test.
        ASSERT_NE(box, nullptr);
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(ui.msgBox("Speichern?", mb::YesNoCancel), mb::No);
    QTimer::singleShot(0, [] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(box, &esc);
    });
    // Escape gives Cancel even though the first button is the default.
    EXPECT_EQ(ui.msgBox("Speichern?", mb::YesNoCancel + mb::DefaultButton1), mb::Cancel) << "Escape is Cancel";
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // On a Yes/No box, neither Escape nor `close()` dismisses it. A second timer checks the
        // box is still visible and then answers Yes.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(box, &esc);
        box->close();
        QTimer::singleShot(0, [box] {
            EXPECT_TRUE(box->isVisible()) << "a Yes/No box stays until answered";
            box->button(QMessageBox::Yes)->click();
        });
    });
    EXPECT_EQ(ui.msgBox("Löschen?", mb::YesNo + mb::DefaultButton2), mb::Yes);

    Menu m;
    QStringList shown;
    // Reads the open popup. The hidden item is absent, the separator has empty text, the disabled
    // item is marked, and the submenu ends in ">". The checked item is found inside the submenu,
    // and Enter then picks the active item, `mnuKopieren`.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions())
            shown << a->text() + (a->isEnabled() ? "" : " (disabled)") + (a->menu() ? " >" : "");
        QAction* spalten = qtfront::QtUi::findAction(*menu, "mnuSpalten");
        ASSERT_NE(spalten, nullptr);
        shown << spalten->text() + (spalten->isChecked() ? " (checked)" : "");
        QAction* kopieren = qtfront::QtUi::findAction(*menu, "mnuKopieren");
        menu->setActiveAction(kopieren);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(menu, &enter);
    });
    EXPECT_EQ(m.show(ui), &m.uc.menu("mnuKopieren"));
    EXPECT_EQ(m.clicks, (std::vector<std::string>{"mnuKopieren"}));
    EXPECT_EQ(shown,
              (QStringList{"&Kopieren", "", "&Grenzwerte... (disabled)", "&Ansicht >", "&Leere Spalten (checked)"}));
}

// Expects no override cursor at the start. Setting the hourglass twice pushes one cursor only, so
// a single `Default` removes it.
TEST(QtUi, HourglassIsTheOverrideCursorUntilRestored) {
    qtfront::QtUi ui;
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    ui.setMousePointer(pointer::Hourglass);
    ui.setMousePointer(pointer::Hourglass);   // once, not stacked
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    ui.setMousePointer(pointer::Default);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(QtUi, AMessageBoxIsAskedUnderTheArrowNotTheBusyPointer) {
    qtfront::QtUi ui;
    int during = -1;
    // Records the shape under which the box is asked, or -2 when no override cursor is set.
    ui.setAutoAnswer([&](QMessageBox&) {
        const QCursor* c = QGuiApplication::overrideCursor();
        during = c ? c->shape() : -2;
        return mb::Yes;
    });
    ui.msgBox("Ohne Arbeit davor?", mb::YesNo);
    EXPECT_EQ(during, -2) << "no pointer set when none was";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // The control's busy pointer and a host's own (QApplication) alike.
    for (bool host : {false, true}) {
        // The busy pointer is set either by the UI or by the host directly. The box must be asked
        // under the arrow either way, the wait cursor must be back afterwards, and each side
        // restores its own.
        if (host) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        else ui.setMousePointer(pointer::Hourglass);
        ui.msgBox("Sicher Komprimieren", mb::YesNo);
        EXPECT_EQ(during, Qt::ArrowCursor) << host;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor) << "busy again after the box";
        if (host) QGuiApplication::restoreOverrideCursor();
        else ui.setMousePointer(pointer::Default);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

// `sendPostedEvents` starts Qt's zero timer. `doEvents` must let it fire before running the
// control's queued event.
TEST(QtUi, DoEventsLetsQtRunItsPendingEventsFirst) {
    qtfront::QtUi ui;
    std::vector<std::string> ran;
    QTimer::singleShot(0, [&] { ran.push_back("qt"); });
    ui.events().post([&] { ran.push_back("control"); });
    QCoreApplication::sendPostedEvents();   // the timer is started
    ui.doEvents();
    EXPECT_EQ(ran, (std::vector<std::string>{"qt", "control"}));
}
