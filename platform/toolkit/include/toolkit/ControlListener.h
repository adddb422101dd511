#pragma once
// ControlListener: how a front-end learns what to redraw on a user control.
// Shaped like the grid's GridListener: the user control holds a plain
// pointer to at most one listener (UserControl::setListener; nullptr
// removes it) and calls it after each change is complete, before the event
// the change raises (a check box's Value notice comes before its Click).
// Without a listener a change costs two pointer tests. Only real changes
// are reported: setting a property to the value it has sends nothing. The
// grid's cells, selection and scrolling go to its own GridListener; the
// properties every control has (below) come here for a grid too.
//
// Which change is reported for which property:
//   Caption    caption of any control, a menu item's shortcut
//   Text       the text of a text or combo box (the caret and selection may
//              have moved with it)
//   Selection  caret or selection of a text or combo box alone
//   Value      a check box's value, a combo box's ListIndex, a menu item's
//              Checked
//   List       the entries of a combo box
//   DroppedDown  a combo box's list opened or closed
//   Visible, Enabled
//   Geometry   Left, Top, Width, Height
//   Look       BackColor, ForeColor, Locked
//   Focus      the control got or lost the focus (old one first); reported
//              when the focus moves, also while the focus events wait in a
//              deferred queue
// menuShown(menu, x, y) comes when UiServices::popupMenu shows a menu of the
// user control, before the user chooses.
namespace tk {

class Control;
class MenuItem;

enum class Change {
    Caption, Text, Selection, Value, List, DroppedDown, Visible, Enabled, Geometry, Look, Focus,
};

const char* changeName(Change c);

class ControlListener {
public:
    virtual ~ControlListener() = default;
    virtual void changed(Control& control, Change what) = 0;
    virtual void menuShown(MenuItem& menu, int x, int y) = 0;
};

} // namespace tk
