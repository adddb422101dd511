#pragma once
// Module1: the start procedure of launchmde.
//
// Start path: starts "<runtime folder>MSAccess.exe" with the ".mde" file of
// the launcher's own name in its own folder and the switch /Runtime, then
// waits in cycles of 100 ms until that process ends. Activation path (another
// instance of the same launcher runs): raises the window of the application
// that has the database file open and ends at once.
//
// Exit status: 0 after the runtime ended or after the activation path; 1
// after an error was reported; 2 when the started process could not be
// opened for waiting or a wait failed (the launcher then ends instead of
// waiting for ever).
namespace launcher {

class Tools;

// The module's Tools instance, made on first use.
Tools& tools();

int Main();

} // namespace launcher
