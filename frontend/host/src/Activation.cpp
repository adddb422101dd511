/*
 * Finds the process serving databaseFile through sys::RemoteApplication, restores its window to
 * normal unless it is maximised, and brings it to the foreground. Any rt::Error from binding
 * yields false instead.
 */
#include "Activation.h"

#include "runtime/Error.h"
#include "system/Activation.h"

namespace host {

namespace {
// The classic ShowWindow command and show state.
constexpr int kNormal = 1, kMaximized = 3;
} // namespace

bool activateRunning(const std::string& databaseFile) {
    try {
        const sys::RemoteApplication app = sys::RemoteApplication::bind(databaseFile);
        const sys::HWND w = app.hWndAccessApp();
        sys::WINDOWPLACEMENT p;
        if (sys::GetWindowPlacement(w, &p) && p.showCmd != kMaximized) sys::ShowWindow(w, kNormal);
        sys::SetForegroundWindow(w);
        return true;
    } catch (const rt::Error&) {
        return false;
    }
}

} // namespace host
