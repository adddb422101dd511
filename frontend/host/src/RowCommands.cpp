/*
 * Maps each row command to the control's button, its permission flag and its menu caption, and
 * runs a command as a synthetic click at (10, 10) on that button, sent through the view. A scoped
 * guard holds the wait cursor for the whole send. When a command comes back ignored, the reason
 * comes from reading the permission flag again.
 */
#include "RowCommands.h"

#include <QApplication>
#include <QCursor>

#include "qtfront/ControlView.h"
#include "runtime/Error.h"
#include "toolkit/Input.h"
#include "toolkit/UserControl.h"

namespace host {

const char* rowCommandButton(RowCommand c) {
    switch (c) {
    case RowCommand::Insert: return "ComZeileEinfügen";
    case RowCommand::Delete: return "ComLöschen";
    case RowCommand::Compact: return "ComKomprimieren";
    }
    return "";
}

const char* rowCommandFlag(RowCommand c) {
    switch (c) {
    case RowCommand::Insert: return "AllowAdditions";
    case RowCommand::Delete: return "AllowDeletions";
    // Compaction has no flag of its own, so it hangs on the edit permission.
    case RowCommand::Compact: return "AllowEdits";
    }
    return "";
}

const char* rowCommandCaption(RowCommand c) {
    switch (c) {
    case RowCommand::Insert: return "Zeile ein&fügen";
    case RowCommand::Delete: return "Zeile lösch&en";
    case RowCommand::Compact: return "Plätze &komprimieren";
    }
    return "";
}

hosting::InputResult runRowCommand(qtfront::ControlView& view, RowCommand c) {
    tk::UserControl* surface = view.control().userControl();
    // A view without a user control has no buttons, so the command is ignored before the cursor
    // changes.
    if (!surface) return hosting::InputResult::Ignored;
    tk::Control& button = surface->control(rowCommandButton(c));
    // The guard is built before the send and destroyed on return or on a throw, so the override
    // cursor is always popped.
    struct Busy {
        Busy() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
        ~Busy() { QApplication::restoreOverrideCursor(); }
    } busy;
    return view.send(tk::Input::click(button, 10, 10));
}

std::string ignoredRowCommandReason(hosting::IControl& control, RowCommand c) {
    // If reading the flag raises rt::Error, allowed stays true, and the reason falls to the
    // button's own condition rather than to a missing permission.
    bool allowed = true;
    try {
        allowed = hosting::getProperty(control, rowCommandFlag(c)).boolValue();
    } catch (const rt::Error&) {
    }
    if (!allowed) return "Nicht erlaubt";
    return c == RowCommand::Delete ? "Erst ganze Zeilen markieren" : "Nicht möglich";
}

} // namespace host
