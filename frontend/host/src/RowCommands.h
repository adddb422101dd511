#pragma once
// The measurement control's row commands as the window's Table menu offers
// them: insert a place, delete the selected places, compact the circuit.
// Each is a click on the control's own button (ComZeileEinfügen,
// ComLöschen, ComKomprimieren) through the control's guarded input, so the
// control's rules hold as for a click of the user: a button that is
// disabled (permission flag off; deletion without whole rows selected)
// ignores it, and the control asks its confirmations itself.
#include <string>

#include "hosting/IControl.h"

namespace qtfront { class ControlView; }

namespace host {

enum class RowCommand { Insert, Delete, Compact };

inline constexpr RowCommand kRowCommands[] = {RowCommand::Insert, RowCommand::Delete, RowCommand::Compact};

// The control's button that carries the command.
const char* rowCommandButton(RowCommand c);
// The control's permission flag that enables the button.
const char* rowCommandFlag(RowCommand c);
// The menu caption: a key term of the language data.
const char* rowCommandCaption(RowCommand c);

// Sends the click into the control shown by view. The busy pointer covers
// the whole command (the control's loading resets its own pointer before
// a compaction has begun its work); the control's message boxes show the
// arrow over it (QtUi). Ignored: the button took no click; Failed: the
// error went to the site's input-error sink.
hosting::InputResult runRowCommand(qtfront::ControlView& view, RowCommand c);

// The status line's explanation of an ignored command (a key term): the
// permission flag is off, or for the deletion no whole rows are selected.
std::string ignoredRowCommandReason(hosting::IControl& control, RowCommand c);

} // namespace host
