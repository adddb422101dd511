/*
 * Combo box: an edit control plus an item list and listIndex_ (-1 for none), kept in step with the
 * text. Picking an entry by input, arrow key or setListIndex goes through selectEntry, which
 * copies the item into the text and raises Click but not Change; typed or set text goes through
 * textChanged, which looks the text up in the list.
 */
#include "toolkit/ComboBox.h"

#include "runtime/Error.h"
#include "toolkit/Keys.h"

namespace tk {

ComboBox::ComboBox(std::string name) : EditControl(std::move(name), "ComboBox") { setBackColor(kWindowBackground); }

void ComboBox::addItem(std::string item, long index) {
    // Index -1 appends; with 3 items, 3 also appends and 4 is an invalid call.
    if (index < -1 || index > listCount()) throw rt::invalidCallError();
    if (index == -1) index = listCount();
    items_.insert(items_.begin() + index, std::move(item));
    // Keeps the selection on the same string: inserting at 1 while item 1 is selected moves
    // listIndex_ to 2.
    if (listIndex_ >= index) ++listIndex_;
    notify(Change::List);
}

void ComboBox::removeItem(long index) {
    if (index < 0 || index >= listCount()) throw rt::subscriptError();
    items_.erase(items_.begin() + index);
    // Removing the selected item clears the selection but leaves the text as it was.
    if (listIndex_ == index) listIndex_ = -1;
    else if (listIndex_ > index) --listIndex_;
    notify(Change::List);
}

void ComboBox::clear() {
    const bool hadItems = !items_.empty();
    items_.clear();
    listIndex_ = -1;
    if (hadItems) notify(Change::List);
    // The list is emptied first, so textChanged, if setText runs it, finds nothing to match.
    setText("");
}

const std::string& ComboBox::list(long index) const {
    if (index < 0 || index >= listCount()) throw rt::subscriptError();
    return items_[static_cast<std::size_t>(index)];
}

void ComboBox::setList(long index, std::string item) {
    if (index < 0 || index >= listCount()) throw rt::subscriptError();
    if (items_[static_cast<std::size_t>(index)] == item) return;
    items_[static_cast<std::size_t>(index)] = std::move(item);
    notify(Change::List);
}

void ComboBox::setListIndex(long index) {
    if (index < -1 || index >= listCount()) throw rt::Error(rt::err::InvalidPropertyValue, "Invalid property value");
    if (index == listIndex_) return;
    selectEntry(index);
}

// Selecting an entry writes the text without Change, then raises Click.
void ComboBox::selectEntry(long index) {
    listIndex_ = index;
    // Writing the buffer directly skips EditControl::setText, so neither textChanged nor Change
    // runs; notifyText still reports the new text to the listener.
    buffer().setText(index < 0 ? std::string() : items_[static_cast<std::size_t>(index)]);
    if (index >= 0) buffer().selectAll();
    notify(Change::Value);
    notifyText();
    traceEvent("Click");
    if (onClick) onClick();
}

void ComboBox::setDroppedDown(bool d) {
    if (d == droppedDown_) return;
    droppedDown_ = d;
    notify(Change::DroppedDown);
}

void ComboBox::closeUp() { setDroppedDown(false); }

bool ComboBox::input(const Input& in) {
    switch (in.kind) {
    case InputKind::DropDown: return dropDown();
    case InputKind::CloseUp:
        if (!acceptsInput() || !droppedDown_) return false;
        closeUp();
        return true;
    case InputKind::Choose: return chooseItem(in.value);
    default: return EditControl::input(in);
    }
}

bool ComboBox::dropDown() {
    if (!acceptsInput()) return false;
    setDroppedDown(true);
    traceEvent("DropDown");
    if (onDropDown) onDropDown();
    return true;
}

bool ComboBox::chooseItem(long index) {
    if (!acceptsInput() || locked() || index < 0 || index >= listCount()) return false;
    setDroppedDown(false);
    selectEntry(index);
    return true;
}

void ComboBox::textChanged() {
    std::string t = text();
    const long before = listIndex_;
    listIndex_ = -1;
    for (long i = 0; i < listCount(); ++i) {
        // Exact, case-sensitive match; the first equal item wins, so duplicates resolve to the
        // lowest index.
        if (items_[static_cast<std::size_t>(i)] == t) {
            listIndex_ = i;
            break;
        }
    }
    if (listIndex_ != before) notify(Change::Value);
}

bool ComboBox::handleKey(int keyCode, int shiftState) {
    // F4 or Alt+Down toggles the list; returns false because the text itself did not change.
    if (keyCode == key::F4 || (keyCode == key::Down && (shiftState & shift::Alt))) {
        if (droppedDown_) setDroppedDown(false);
        else dropDown();
        return false;
    }
    if (keyCode == key::Up || keyCode == key::Down) {
        if (locked() || items_.empty()) return false;
        long next = listIndex_;
        // Down stops at the last item and Up at the first; from -1 both Down and Up select 0.
        if (keyCode == key::Down) next = listIndex_ + 1 < listCount() ? listIndex_ + 1 : listIndex_;
        else next = listIndex_ > 0 ? listIndex_ - 1 : 0;
        if (next != listIndex_) selectEntry(next);
        return false;
    }
    return EditControl::handleKey(keyCode, shiftState);
}

} // namespace tk
