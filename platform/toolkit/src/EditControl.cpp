/*
 * Shared editing for text and combo boxes: buffer_ holds text and selection, and each path that
 * may change them compares before and after to send one notice: Text with textChanged and Change
 * when the text changed, else Selection when only the selection moved. Key and Type inputs become
 * keystrokes raising KeyDown, KeyPress and KeyUp in order, with handleKey between.
 */
#include "toolkit/EditControl.h"

#include "runtime/Error.h"
#include "runtime/Text.h"
#include "toolkit/Keys.h"

namespace tk {

namespace {
std::string keyArgs(int keyCode, int shift) { return std::to_string(keyCode) + "," + std::to_string(shift); }

// The character a pressed key types, or 0.
int characterOfKey(int keyCode, int shiftState) {
    // Ctrl or Alt combinations type nothing; Ctrl+Back gives 0, so no KeyPress and no backspace.
    if (shiftState & (shift::Ctrl | shift::Alt)) return 0;
    switch (keyCode) {
    case key::Back: return 8;
    case key::Return: return 13;
    case key::Escape: return 27;
    case key::Space: return 32;
    default: return 0;
    }
}
} // namespace

EditControl::EditControl(std::string name, std::string kind) : Control(std::move(name), std::move(kind)) {}

void EditControl::notifyText() {
    // Counted so keyStroke can tell that a handler already reported new text.
    ++textNotices_;
    notify(Change::Text);
}

void EditControl::setText(std::string_view t) {
    // The selection is saved first because setText may move it even when the text stays the same.
    const long start = buffer_.selStart(), length = buffer_.selLength();
    if (buffer_.setText(t)) {
        textChanged();
        notifyText();
        raiseChange();
    } else if (start != buffer_.selStart() || length != buffer_.selLength()) {
        notify(Change::Selection);
    }
}

void EditControl::setSelText(std::string_view t) {
    const long start = buffer_.selStart(), length = buffer_.selLength();
    if (buffer_.replaceSelection(t)) {
        textChanged();
        notifyText();
        raiseChange();
    } else if (start != buffer_.selStart() || length != buffer_.selLength()) {
        notify(Change::Selection);
    }
}

void EditControl::setSelStart(long s) {
    const long start = buffer_.selStart(), length = buffer_.selLength();
    buffer_.setSelStart(s);
    if (start != buffer_.selStart() || length != buffer_.selLength()) notify(Change::Selection);
}

void EditControl::setSelLength(long l) {
    const long length = buffer_.selLength();
    buffer_.setSelLength(l);
    if (length != buffer_.selLength()) notify(Change::Selection);
}

void EditControl::setLocked(bool l) {
    if (l == locked_) return;
    locked_ = l;
    notify(Change::Look);
}

bool EditControl::input(const Input& in) {
    switch (in.kind) {
    case InputKind::Key: return pressKey(in.keyCode, in.shift);
    case InputKind::Type: return typeText(in.text);
    default: return Control::input(in);
    }
}

void EditControl::setMaxLength(long n) {
    if (n < 0) throw rt::Error(rt::err::InvalidPropertyValue, "Invalid property value");
    // Only keyStroke passes maxLength_ to the buffer; setText and setSelText do not.
    maxLength_ = n;
}

void EditControl::raiseChange() {
    traceEvent("Change");
    if (onChange) onChange();
}

bool EditControl::typeText(std::string_view utf8) {
    if (!acceptsInput()) return false;
    for (std::uint32_t cp : rt::text::toCodePoints(utf8)) {
        // Each code point becomes its own keystroke, with the key code and shift that would type
        // it, so handlers see KeyDown, KeyPress and KeyUp per character.
        KeyStroke ks = keyStrokeFor(static_cast<char32_t>(cp));
        keyStroke(ks.keyCode, ks.shift, static_cast<int>(cp));
    }
    return true;
}

bool EditControl::pressKey(int keyCode, int shift) {
    if (!acceptsInput()) return false;
    keyStroke(keyCode, shift, characterOfKey(keyCode, shift));
    return true;
}

// One keystroke in the classic order; the control keeps receiving the
// keystroke even when a handler hides it or moves the focus, as the
// character of a key is already on its way to the field that had the focus.
void EditControl::keyStroke(int keyCode, int shift, int keyAscii) {
    bool changed = false;
    const unsigned notices = textNotices_;
    const long start = buffer_.selStart(), length = buffer_.selLength();
    // handleKey runs only while code is nonzero after KeyDown; KeyUp reports the original keyCode
    // and shift, not these copies.
    int code = keyCode, sh = shift;
    traceEvent("KeyDown", keyArgs(code, sh));
    if (onKeyDown) onKeyDown(code, sh);
    if (code != 0) changed = handleKey(code, sh);
    if (keyAscii != 0) {
        int ch = keyAscii;
        traceEvent("KeyPress", std::to_string(ch));
        if (onKeyPress) onKeyPress(ch);
        // Character 8 is a backspace done by the buffer; other codes below 32, such as Return 13
        // and Escape 27, change nothing.
        if (ch == 8) {
            if (!locked_) changed = buffer_.backspace() || changed;
        } else if (ch >= 32 && !locked_) {
            changed = buffer_.typeChar(static_cast<std::uint32_t>(ch), maxLength_) || changed;
        }
    }
    if (changed) {
        textChanged();
        notifyText();
        raiseChange();
    } else if (notices == textNotices_ && (start != buffer_.selStart() || length != buffer_.selLength())) {
        notify(Change::Selection);
    }
    int upCode = keyCode, upShift = shift;
    traceEvent("KeyUp", keyArgs(upCode, upShift));
    if (onKeyUp) onKeyUp(upCode, upShift);
}

bool EditControl::handleKey(int keyCode, int shiftState) {
    bool extend = (shiftState & shift::Shift) != 0;
    switch (keyCode) {
    case key::Left: buffer_.caretLeft(extend); return false;
    case key::Right: buffer_.caretRight(extend); return false;
    case key::Home: buffer_.caretHome(extend); return false;
    case key::End: buffer_.caretEnd(extend); return false;
    // Delete edits only when not locked; caret keys return false since they move only the
    // selection, which keyStroke reports.
    case key::Delete: return !locked_ && buffer_.deleteForward();
    default: return false;
    }
}

} // namespace tk
