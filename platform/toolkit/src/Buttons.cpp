/*
 * Command button and check box: a Click input goes to click(), which refuses (false) while
 * disabled or hidden, gives a placed control the focus first, then raises Click.
 */
#include "runtime/Error.h"
#include "toolkit/CheckBox.h"
#include "toolkit/CommandButton.h"

namespace tk {

CommandButton::CommandButton(std::string name) : Control(std::move(name), "CommandButton") {}

bool CommandButton::click() {
    if (!enabled() || !visible()) return false;
    // Without a parent there is no focus manager, so the focus step is skipped.
    if (parent() && !hasFocus()) setFocus();
    raiseClick();
    return true;
}

void CommandButton::raiseClick() {
    traceEvent("Click");
    if (onClick) onClick();
}

bool CommandButton::input(const Input& in) {
    if (in.kind == InputKind::Click) return click();
    return Control::input(in);
}

CheckBox::CheckBox(std::string name) : Control(std::move(name), "CheckBox") {}

void CheckBox::setValue(int v) {
    if (v < 0 || v > 2) throw rt::Error(rt::err::InvalidPropertyValue, "Invalid property value");
    if (v == value_) return;
    value_ = v;
    notify(Change::Value);
    traceEvent("Click", std::to_string(v));
    if (onClick) onClick();
}

bool CheckBox::click() {
    if (!enabled() || !visible()) return false;
    if (parent() && !hasFocus()) setFocus();
    // Toggles only between 0 and 1; from 2 it goes to 1, and setValue raises Click.
    setValue(value_ == 1 ? 0 : 1);
    return true;
}

} // namespace tk

namespace tk {

bool CheckBox::input(const Input& in) {
    if (in.kind == InputKind::Click) return click();
    return Control::input(in);
}

} // namespace tk
