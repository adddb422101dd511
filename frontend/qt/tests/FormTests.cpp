// ControlView with check boxes and combo boxes, on a small form hosted
// in-process: the user control behind an IControl whose input entry guards
// errors as a control library's does.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "QtHost.h"
#include "qtfront/ControlView.h"
#include "runtime/Error.h"
#include "toolkit/CheckBox.h"
#include "toolkit/ComboBox.h"
#include "toolkit/UserControl.h"

namespace {

// Form builds a user control that holds one check box and one combo box with three entries. Each
// control's Click is recorded as a string in events, and Form is the IControl that the FormView
// fixture hands to a ControlView. Input goes to the user control: true maps to Taken, false to
// Ignored, and an rt::Error becomes Failed after "error N" is logged. The fixture shows the view,
// waits until its window is active and looks up the Qt widgets made for "chkLeer" and
// "cboSprache". The tests drive those widgets with QTest and compare them against the model.
class Form : public hosting::IControl {
public:
    Form() {
        chk = &uc.add<tk::CheckBox>("chkLeer");
        chk->setCaption("Leere Spalten");
        // The combo box's top of 480 lies below the check box, which ends at 60 + 300 = 360, so
        // the two widgets do not overlap.
        chk->move(60, 60, 2400, 300);
        cbo = &uc.add<tk::ComboBox>("cboSprache");
        cbo->move(60, 480, 2400, 315);
        for (const char* s : {"Deutsch", "English", "Français"}) cbo->addItem(s);
        // The value is appended as a number, so a click that checks the box records "chk Click 1".
        chk->onClick = [this] { events.push_back("chk Click " + std::to_string(chk->value())); };
        cbo->onClick = [this] { events.push_back("cbo Click " + cbo->text()); };
        uc.resize(3000, 1200);
    }
    // Both reflection entries throw error 438 for every call, so nothing here can be reached by
    // name.
    const hosting::ControlClass& controlClass() const override { throw rt::Error(438, "no class"); }
    rt::Variant invoke(std::string_view, hosting::MemberKind, std::vector<rt::Variant>&) override {
        throw rt::Error(438, "Object doesn't support this property or method");
    }
    void initProperties() override {}
    void readProperties(const hosting::PropertyBag&) override {}
    void writeProperties(hosting::PropertyBag&) override {}
    void resize(int w, int h) override { uc.resize(w, h); }
    void paint() override {}
    void terminate() override {}
    tk::UserControl* userControl() override { return &uc; }
    // Only rt::Error is caught; any other exception leaving this noexcept function ends the
    // program.
    hosting::InputResult input(const tk::Input& in) noexcept override {
        try {
            return uc.input(in) ? hosting::InputResult::Taken : hosting::InputResult::Ignored;
        } catch (const rt::Error& e) {
            events.push_back("error " + std::to_string(e.number()));
            return hosting::InputResult::Failed;
        }
    }

    // uc is declared before chk and cbo and is built before the constructor body runs, so the
    // pointers taken from add() refer to children that live exactly as long as uc.
    tk::UserControl uc{"frm"};
    tk::CheckBox* chk;
    tk::ComboBox* cbo;
    // Click strings are kept in the order they happened; the tests compare the whole vector.
    std::vector<std::string> events;
};

class FormView : public ::testing::Test {
protected:
    void SetUp() override {
        // view is declared last, so it is destroyed before form and host, which it was built from.
        view = std::make_unique<qtfront::ControlView>(form, host.ui);
        view->show();
        // The window must be active, or QTest clicks and focus changes would not reach the
        // widgets.
        QApplication::setActiveWindow(view.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        // qobject_cast yields null when the widget is missing or of another type, and the
        // assertion below then stops the test.
        check = qobject_cast<QCheckBox*>(view->widgetFor("chkLeer"));
        combo = qobject_cast<QComboBox*>(view->widgetFor("cboSprache"));
        ASSERT_TRUE(check && combo);
    }
    QtHost host;
    Form form;
    std::unique_ptr<qtfront::ControlView> view;
    QCheckBox* check = nullptr;
    QComboBox* combo = nullptr;
};

} // namespace

TEST_F(FormView, CheckBoxShowsTheValueAndClicksGoToTheModel) {
    EXPECT_EQ(check->text(), "Leere Spalten");
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_EQ(form.chk->value(), 1);
    EXPECT_EQ(check->checkState(), Qt::Checked);
    EXPECT_TRUE(form.chk->hasFocus());
    QTest::mouseClick(check, Qt::RightButton);   // only the left button clicks
    EXPECT_EQ(form.chk->value(), 1);
    form.chk->setValue(2);
    // A value set in the model must reach the Qt widget: 2 shows as the third, partial state.
    EXPECT_EQ(check->checkState(), Qt::PartiallyChecked);
    form.chk->setEnabled(false);
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_EQ(form.chk->value(), 2) << "a disabled box takes no clicks";
    // The second entry comes from setValue(2), because neither the right click nor the click on
    // the disabled box changes anything.
    EXPECT_EQ(form.events, (std::vector<std::string>{"chk Click 1", "chk Click 2"}));
}

TEST_F(FormView, ComboBoxListOpensFromTheModelAndTheChoiceGoesBack) {
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(2), "Français");
    QTest::mouseClick(combo, Qt::LeftButton);
    ASSERT_TRUE(form.cbo->droppedDown());
    ASSERT_TRUE(combo->view()->isVisible()) << "the model's open list is shown";
    QAbstractItemView* list = combo->view();
    // This clicks the centre of the row for item 2 in the open popup list, as a user would.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(list->model()->index(2, 0)).center());
    // Lets the popup close and its selection signal run before the model is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(form.cbo->listIndex(), 2);
    EXPECT_EQ(form.cbo->text(), "Français");
    EXPECT_FALSE(form.cbo->droppedDown());
    EXPECT_EQ(combo->currentText(), "Français");
    EXPECT_EQ(form.events, (std::vector<std::string>{"cbo Click Français"}));

    // Closed without a choice: the model's list closes too.
    QTest::mouseClick(combo, Qt::LeftButton);
    ASSERT_TRUE(form.cbo->droppedDown());
    // Closing the popup without a choice must leave listIndex at its previous value of 2.
    combo->hidePopup();
    QCoreApplication::processEvents();
    EXPECT_FALSE(form.cbo->droppedDown());
    EXPECT_EQ(form.cbo->listIndex(), 2);

    // A click into the text part focuses without opening the list.
    form.chk->setFocus();
    QTest::mouseClick(combo->lineEdit(), Qt::LeftButton);
    EXPECT_TRUE(form.cbo->hasFocus());
    EXPECT_FALSE(form.cbo->droppedDown());

    // Typed text goes to the model; the list entry follows the text.
    form.cbo->setText("");
    typeInto(combo->lineEdit(), "English");
    EXPECT_EQ(form.cbo->text(), "English");
    // "English" is item 1 of the three, so typing its full text selects that entry.
    EXPECT_EQ(form.cbo->listIndex(), 1);
    EXPECT_EQ(combo->lineEdit()->text(), "English");
}
