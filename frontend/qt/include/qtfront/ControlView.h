#pragma once
// ControlView: a hosted control (hosting::IControl) as a Qt widget. It draws
// the children of control.userControl() at their model geometry (twips):
//   Label QLabel, CommandButton QPushButton, CheckBox QCheckBox (tristate),
//   TextBox QLineEdit, ComboBox QComboBox, FlexGrid GridView; menu items are
//   shown only by QtUi::popupMenu.
// It listens to the user control (tk::ControlListener) and redraws what
// changed. Every user action goes into the control as a tk::Input through
// control.input() and nothing else: the widgets never change their own
// state; they show what the model holds. Keys go to the child that has the
// model's focus (Tab and Shift+Tab move it); clicks focus their child.
// A Failed input has already gone to the site's IInputErrorSink.
// Resizing the view resizes the control (control.resize in twips).
//
// The view holds plain pointers into the control's models: destroy it
// before the control is released.
#include <map>
#include <memory>
#include <string_view>

#include <QWidget>

#include "hosting/IControl.h"
#include "qtfront/Twips.h"
#include "toolkit/ControlListener.h"
#include "toolkit/Input.h"

namespace tk { class UserControl; }

namespace qtfront {

class QtUi;
class GridView;

class ControlView : public QWidget, private tk::ControlListener {
public:
    ControlView(hosting::IControl& control, QtUi& ui, QWidget* parent = nullptr);
    ~ControlView() override;

    hosting::IControl& control() const { return control_; }
    QtUi& ui() const { return ui_; }
    const Twips& twips() const { return twips_; }

    // The widget drawing the child control `name` (ignoring case); nullptr
    // when there is none (menu items, unknown names).
    QWidget* widgetFor(std::string_view name) const;
    GridView* gridView(std::string_view name) const;

    // Builds the widgets again from the user control's children (after the
    // control added or removed children).
    void rebuild();

    // Sends one input into the control (what every user action goes
    // through); returns the control's result.
    hosting::InputResult send(const tk::Input& in);

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    struct Child;
    void changed(tk::Control& control, tk::Change what) override;
    void menuShown(tk::MenuItem& menu, int x, int y) override;

    void build();
    void sync(Child& c, tk::Change what);
    void syncAll(Child& c);
    void showFocus();
    bool keyEvent(QKeyEvent& e);
    bool mouseEvent(Child& c, QObject* in, QMouseEvent& e);
    void applicationFocusChanged(QWidget* old, QWidget* now);
    Child* childOf(QObject* o);

    hosting::IControl& control_;
    QtUi& ui_;
    tk::UserControl* uc_ = nullptr;
    Twips twips_;
    std::map<const tk::Control*, std::unique_ptr<Child>> children_;
    QMetaObject::Connection focusWatch_;
    bool syncing_ = false;
    bool inside_ = false;   // the Qt focus is on this view or one of its widgets
};

} // namespace qtfront
