#pragma once
// A second start of the host on a file that a running host has open: the
// running one's window comes to the front (platform/system: Activation.h).
// The serving side is desktop::ActivationService (parts/).
#include <string>

namespace host {

// Brings the window of the process serving databaseFile to the front as
// the launcher does (normal unless maximised, then foreground). False when
// no process serves it.
bool activateRunning(const std::string& databaseFile);

} // namespace host
