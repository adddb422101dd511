/*
 * Translates Qt keyboard and mouse events into toolkit values: keyCodeOf maps Qt key codes to
 * numeric key codes, shiftOf and buttonOf map modifier and button flags to toolkit bits, and
 * inputOf decides whether a key event becomes a key stroke, typed text or nothing. inputOf relies
 * on the other three and on the two local helpers.
 */
#include "qtfront/Keys.h"

#include <QKeyEvent>

#include "toolkit/Keys.h"

namespace qtfront {

int keyCodeOf(int k) {
    // Letters map to upper-case character codes and digits to digit characters whatever the Shift
    // state; Shift travels separately in the shift bits.
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return 'A' + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return '0' + (k - Qt::Key_0);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return 112 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return tk::key::Back;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return tk::key::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return tk::key::Return;
    case Qt::Key_Escape: return tk::key::Escape;
    case Qt::Key_Space: return tk::key::Space;
    case Qt::Key_PageUp: return tk::key::PageUp;
    case Qt::Key_PageDown: return tk::key::PageDown;
    case Qt::Key_End: return tk::key::End;
    case Qt::Key_Home: return tk::key::Home;
    case Qt::Key_Left: return tk::key::Left;
    case Qt::Key_Up: return tk::key::Up;
    case Qt::Key_Right: return tk::key::Right;
    case Qt::Key_Down: return tk::key::Down;
    case Qt::Key_Insert: return tk::key::Insert;
    case Qt::Key_Delete: return tk::key::Delete;
    case Qt::Key_Menu: return tk::key::Apps;
    // Punctuation keys of the US layout (VK_OEM_*), as tk::keyStrokeFor.
    case Qt::Key_Semicolon: case Qt::Key_Colon: return 186;
    case Qt::Key_Equal: case Qt::Key_Plus: return 187;
    case Qt::Key_Comma: case Qt::Key_Less: return 188;
    case Qt::Key_Minus: case Qt::Key_Underscore: return 189;
    case Qt::Key_Period: case Qt::Key_Greater: return 190;
    case Qt::Key_Slash: case Qt::Key_Question: return 191;
    // 0 means no key code; inputOf treats it as no key.
    default: return 0;
    }
}

int shiftOf(Qt::KeyboardModifiers m) {
    int s = 0;
    if (m & Qt::ShiftModifier) s |= tk::shift::Shift;
    if (m & Qt::ControlModifier) s |= tk::shift::Ctrl;
    if (m & Qt::AltModifier) s |= tk::shift::Alt;
    return s;
}

int buttonOf(Qt::MouseButtons b) {
    int r = 0;
    if (b & Qt::LeftButton) r |= tk::button::Left;
    if (b & Qt::RightButton) r |= tk::button::Right;
    if (b & Qt::MiddleButton) r |= tk::button::Middle;
    return r;
}

namespace {

// These keys always go as key strokes, even where Qt also supplies text for them.
bool typesNoCharacter(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Backspace: case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Escape:
    case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_End: case Qt::Key_Home:
    case Qt::Key_Left: case Qt::Key_Up: case Qt::Key_Right: case Qt::Key_Down:
    case Qt::Key_Insert: case Qt::Key_Delete: case Qt::Key_Menu: return true;
    default: return qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12;
    }
}

// Empty text, or text with any control character below 0x20 or DEL, is not typed.
bool printable(const QString& text) {
    if (text.isEmpty()) return false;
    for (QChar ch : text)
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7F) return false;
    return true;
}

} // namespace

std::optional<tk::Input> inputOf(const QKeyEvent& e, tk::Control& target) {
    const int k = e.key();
    int shift = shiftOf(e.modifiers());
    if (k == Qt::Key_Tab || k == Qt::Key_Backtab) {
        // Qt reports Shift+Tab as Backtab, so Shift is added back and both arrive as Tab.
        if (k == Qt::Key_Backtab) shift |= tk::shift::Shift;
        return tk::Input::key(target, tk::key::Tab, shift);
    }
    const int code = keyCodeOf(k);
    if (typesNoCharacter(k)) return tk::Input::key(target, code, shift);
    // With Ctrl or Alt held the event is only ever a key stroke, dropped when the key has no code,
    // so such combinations never type their text.
    if (shift & (tk::shift::Ctrl | tk::shift::Alt)) {
        if (code) return tk::Input::key(target, code, shift);
        return std::nullopt;
    }
    // Printable text is typed as it is, so Space and layout-dependent characters arrive as text
    // rather than key codes.
    if (printable(e.text())) return tk::Input::type(target, e.text().toStdString());
    if (code) return tk::Input::key(target, code, shift);
    return std::nullopt;
}

} // namespace qtfront
