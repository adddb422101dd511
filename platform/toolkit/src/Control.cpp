/*
 * Base of every control: each setter reports a Change to the parent container's listener only when
 * the value really differs. Focus requests go through the parent's focus manager, and the only
 * input handled here is a Focus request. Events are traced through trace_ before their handler
 * runs.
 */
#include "toolkit/Control.h"

#include "runtime/Error.h"
#include "toolkit/Container.h"

namespace tk {

Control::Control(std::string name, std::string kind) : name_(std::move(name)), kind_(std::move(kind)) {}

Control::~Control() {
    // forget clears the focus manager's pointers to this control, so it keeps none to a destroyed
    // object.
    if (parent_) parent_->focus().forget(*this);
}

void Control::notify(Change what) {
    // A control with no parent, or a parent without a listener, reports nothing.
    if (parent_)
        if (ControlListener* l = parent_->listener()) l->changed(*this, what);
}

namespace {
// Sets a member and reports the change, when there is one.
template <class T>
void assign(Control& c, T& member, T value, Change what) {
    if (member == value) return;
    member = std::move(value);
    c.notify(what);
}
} // namespace

void Control::setCaption(std::string c) { assign(*this, caption_, std::move(c), Change::Caption); }
void Control::setEnabled(bool e) { assign(*this, enabled_, e, Change::Enabled); }
void Control::setVisible(bool v) { assign(*this, visible_, v, Change::Visible); }
void Control::setLeft(int v) { assign(*this, left_, v, Change::Geometry); }
void Control::setTop(int v) { assign(*this, top_, v, Change::Geometry); }
void Control::setBackColor(Color c) { assign(*this, backColor_, c, Change::Look); }
void Control::setForeColor(Color c) { assign(*this, foreColor_, c, Change::Look); }

void Control::setWidth(int v) {
    if (v < 0) throw rt::Error(rt::err::InvalidPropertyValue, "Invalid property value");
    assign(*this, width_, v, Change::Geometry);
}

void Control::setHeight(int v) {
    if (v < 0) throw rt::Error(rt::err::InvalidPropertyValue, "Invalid property value");
    assign(*this, height_, v, Change::Geometry);
}

void Control::move(int left, int top, int width, int height) {
    if (width < 0 || height < 0) throw rt::Error(rt::err::InvalidPropertyValue, "Invalid property value");
    // One Geometry notice covers all four values, and none is sent when nothing differs.
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    notify(Change::Geometry);
}

bool Control::input(const Input& in) {
    if (in.kind != InputKind::Focus || !canFocus()) return false;
    // A Focus input on a control that already has the focus is still taken (true) but raises
    // nothing.
    if (!hasFocus()) setFocus();
    return true;
}

void Control::setFocus() {
    if (parent_) {
        parent_->focus().setFocus(*this);
        return;
    }
    // A control outside any container has no focus to track; it still
    // refuses as a placed one would and reports the focus it was given.
    if (!canFocus()) throw rt::invalidCallError();
    raiseGotFocus();
}

// Always false without a parent, even right after setFocus raised GotFocus on a parentless
// control.
bool Control::hasFocus() const { return parent_ && parent_->focus().focused() == this; }

void Control::raiseGotFocus() {
    traceEvent("GotFocus");
    if (onGotFocus) onGotFocus();
}

void Control::raiseLostFocus() {
    traceEvent("LostFocus");
    if (onLostFocus) onLostFocus();
}

void Control::traceEvent(std::string_view event, std::string_view args) const {
    // Tracing is off while no trace_ is set.
    if (trace_) trace_->event(name_, event, args);
}

} // namespace tk
