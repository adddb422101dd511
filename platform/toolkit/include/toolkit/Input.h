#pragma once
// Input: one piece of user input as a front-end (or a script) feeds it into
// a user control: a click, a key, typed text, a focus change. It names the
// child control it is meant for; UserControl::input() routes it, and each
// control kind takes the kinds that make sense for it (Control::input).
// Hosts send it through hosting::IControl::input, which runs it inside the
// control library and reports errors to the host instead of throwing.
//
// Kinds and the controls that take them (others ignore them: false):
//   Click       button, check box (the user's click), text box (press and
//               release), menu item (its Click, when it can be chosen),
//               grid (press and release at x, y)
//   DblClick    grid (at x, y)
//   MouseDown, MouseMove, MouseUp   text box, grid (button, shift, x, y)
//   Wheel       grid (value: the wheel delta, 120 a notch; with Shift the
//               columns scroll instead of the rows)
//   Key         text box, combo box, grid (keyCode, shift); Tab (with Shift
//               backwards) moves the focus instead, whatever the target
//   Type        text box, combo box, grid (text: UTF-8, one keystroke each)
//   DropDown, CloseUp   combo box
//   Choose      combo box: the list entry `value` chosen with the mouse
//   Focus       any control that can take the focus (a click into it)
//   Tab         the user control: the next control in tab order (Shift:
//               the previous one); no target needed
//   Leave       the user control: the focus goes to another host control
#include <string>

#include "toolkit/Keys.h"

namespace tk {

class Control;

enum class InputKind {
    Click, DblClick, MouseDown, MouseMove, MouseUp, Wheel,
    Key, Type, DropDown, CloseUp, Choose, Focus, Tab, Leave,
};

struct Input {
    InputKind kind = InputKind::Click;
    Control* target = nullptr;   // the child control; null for Tab and Leave
    int button = button::Left;
    int shift = 0;               // tk::shift mask
    int x = 0, y = 0;            // twips, relative to the target
    int keyCode = 0;             // Key
    long value = 0;              // Choose: list index; Wheel: delta
    std::string text;            // Type

    static Input click(Control& c, int x = 0, int y = 0, int button = button::Left, int shift = 0) {
        Input in;
        in.kind = InputKind::Click;
        in.target = &c;
        in.x = x;
        in.y = y;
        in.button = button;
        in.shift = shift;
        return in;
    }
    static Input mouse(InputKind kind, Control& c, int x, int y, int button = button::Left, int shift = 0) {
        Input in = click(c, x, y, button, shift);
        in.kind = kind;
        return in;
    }
    static Input key(Control& c, int keyCode, int shift = 0) {
        Input in;
        in.kind = InputKind::Key;
        in.target = &c;
        in.keyCode = keyCode;
        in.shift = shift;
        return in;
    }
    static Input type(Control& c, std::string utf8) {
        Input in;
        in.kind = InputKind::Type;
        in.target = &c;
        in.text = std::move(utf8);
        return in;
    }
    static Input of(InputKind kind, Control* c = nullptr, long value = 0) {
        Input in;
        in.kind = kind;
        in.target = c;
        in.value = value;
        return in;
    }
    // The same input with other modifier keys (tk::shift).
    Input withShift(int s) const {
        Input in = *this;
        in.shift = s;
        return in;
    }
};

const char* inputKindName(InputKind k);

} // namespace tk
