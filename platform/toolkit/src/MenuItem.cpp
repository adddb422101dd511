/*
 * Menu items form a tree through parentMenu_ and items_, holding pointers to items kept alive
 * elsewhere. appendItem refuses cycles and second parents, and canChoose decides whether a Click
 * input or a popup pick may raise the item's Click.
 */
#include "toolkit/MenuItem.h"

#include "runtime/Error.h"
#include "runtime/Text.h"

namespace tk {

MenuItem::MenuItem(std::string name, std::string caption) : Control(std::move(name), "Menu") {
    setCaption(std::move(caption));
    setTabStop(false);
}

void MenuItem::appendItem(MenuItem& child) {
    // Refuses self, an item already placed, and (loop below) any ancestor of this item, so the
    // tree stays acyclic.
    if (&child == this || child.parentMenu_) throw rt::invalidCallError();
    for (const MenuItem* m = this; m; m = m->parentMenu_)
        if (m == &child) throw rt::invalidCallError();
    child.parentMenu_ = this;
    items_.push_back(&child);
}

MenuItem* MenuItem::findItem(std::string_view name) const {
    for (MenuItem* c : items_) {
        // Each child is checked before its own subtree, so the first match in depth-first order
        // wins.
        if (rt::text::equalsNoCase(c->name(), name)) return c;
        if (MenuItem* below = c->findItem(name)) return below;
    }
    return nullptr;
}

bool MenuItem::canChoose() const {
    if (isSeparator() || !items_.empty()) return false;
    // The menu shown as a popup may itself be hidden (the usual case); its
    // items and submenus in between must be enabled and visible.
    for (const MenuItem* m = this; m && m->parentMenu_; m = m->parentMenu_)
        if (!m->enabled() || !m->visible()) return false;
    return true;
}

void MenuItem::setChecked(bool c) {
    if (c == checked_) return;
    checked_ = c;
    notify(Change::Value);
}

void MenuItem::setShortcut(int keyCode, int shift) {
    if (keyCode == shortcutKey_ && shift == shortcutShift_) return;
    shortcutKey_ = keyCode;
    shortcutShift_ = shift;
    // Reported as Caption because the shortcut is shown next to the caption.
    notify(Change::Caption);
}

bool MenuItem::input(const Input& in) {
    if (in.kind != InputKind::Click || !canChoose()) return false;
    raiseClick();
    return true;
}

void MenuItem::raiseClick() {
    traceEvent("Click");
    if (onClick) onClick();
}

} // namespace tk
