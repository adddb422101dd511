/*
 * A container that holds its own size, raises its lifecycle and focus events, routes user input to
 * its focus manager or to the targeted child, and creates menu items among its children. Each
 * event is first traced, then passed to its handler when one is set.
 */
#include "toolkit/UserControl.h"

#include <algorithm>

#include "runtime/Error.h"
#include "toolkit/Keys.h"

namespace tk {

UserControl::UserControl(std::string name) : Container(std::move(name)) {}

void UserControl::resize(int width, int height) {
    // Negative sizes are refused before anything changes, so no Resize is traced.
    if (width < 0 || height < 0) throw rt::Error(rt::err::InvalidPropertyValue, "Invalid property value");
    width_ = width;
    height_ = height;
    traceEvent("Resize");
    if (onResize) onResize();
}

void UserControl::initialize() {
    traceEvent("Initialize");
    if (onInitialize) onInitialize();
}

void UserControl::paint() {
    traceEvent("Paint");
    if (onPaint) onPaint();
}

void UserControl::terminate() {
    traceEvent("Terminate");
    if (onTerminate) onTerminate();
}

void UserControl::raiseEnterFocus() {
    traceEvent("EnterFocus");
    if (onEnterFocus) onEnterFocus();
}

void UserControl::raiseExitFocus() {
    traceEvent("ExitFocus");
    if (onExitFocus) onExitFocus();
}

bool UserControl::input(const Input& in) {
    const bool back = (in.shift & shift::Shift) != 0;
    switch (in.kind) {
    // Tab and Leave need no target; Shift reverses the tab order.
    case InputKind::Tab: return focus().tab(!back);
    case InputKind::Leave:
        if (!focus().active()) return false;
        focus().leave();
        return true;
    default: break;
    }
    // Any other kind needs a target among this control's own children, else error 730.
    const auto& children = controls();
    // Compares pointers only: a target that has ended is never dereferenced.
    if (!in.target || std::find(children.begin(), children.end(), in.target) == children.end())
        throw rt::Error(730, "Control not found: the input's target is not on " + name());
    // A Tab key aimed at any child moves the focus instead of reaching the child.
    if (in.kind == InputKind::Key && in.keyCode == key::Tab) return focus().tab(!back);
    return in.target->input(in);
}

MenuItem& UserControl::addMenu(std::string name, std::string caption, MenuItem* parent) {
    // A parent menu must itself be a child of this control.
    if (parent && parent->parent() != this) throw rt::invalidCallError();
    MenuItem& item = add<MenuItem>(std::move(name), std::move(caption));
    if (parent) parent->appendItem(item);
    return item;
}

MenuItem& UserControl::menu(std::string_view name) const {
    auto* m = dynamic_cast<MenuItem*>(find(name));
    if (!m) throw rt::Error(730, "Control not found: " + std::string(name));
    return *m;
}

} // namespace tk
