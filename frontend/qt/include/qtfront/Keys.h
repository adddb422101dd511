#pragma once
// Qt's keys, modifiers and mouse buttons as the toolkit's codes (tk::key,
// tk::shift, tk::button: the classic virtual key codes and masks).
#include <optional>

#include <Qt>

#include "toolkit/Input.h"

class QKeyEvent;

namespace qtfront {

// The classic key code of a Qt key: letters A..Z 65..90, digits 48..57,
// F1..F12 112..123, the navigation and editing keys (tk::key), Enter and
// the keypad's Enter 13; 0 for keys without one (and for lone modifiers).
int keyCodeOf(int qtKey);
// Shift 1, Ctrl 2, Alt 4.
int shiftOf(Qt::KeyboardModifiers m);
// Left 1, Right 2, Middle 4 (a mask for several buttons).
int buttonOf(Qt::MouseButtons b);

// What a key press means for the model control `target`:
//   Tab / Backtab                 Key 9 (Shift for Backtab): the focus moves
//   keys with a code that type no character (Enter, Escape, Backspace,
//   Delete, arrows, Home, End, PageUp/Down, Insert, F1..F12, Apps), and
//   any key held with Ctrl or Alt  Key (code, shift)
//   typed text (Space included)   Type (the text, UTF-8)
// Nothing for lone modifiers and keys without a code or text.
std::optional<tk::Input> inputOf(const QKeyEvent& e, tk::Control& target);

} // namespace qtfront
