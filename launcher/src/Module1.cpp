/*
 * Starts the runtime with the launcher's own .mde file and waits for that process to end, or, when
 * sys::previousInstance reports an earlier launcher, raises the running application's window and
 * returns. Main gets the runtime folder from the shared Tools instance and builds the database
 * path from its own executable path. Any rt::Error raised in Main goes to a message box titled
 * kTitle and gives status 1.
 */
#include "Module1.h"

#include <optional>
#include <string>

#include "Tools.h"
#include "runtime/Error.h"
#include "system/Activation.h"
#include "system/Process.h"

namespace launcher {
namespace {

constexpr const char* kTitle = "launchmde";

// Raises the running application's window. Every step that fails is
// skipped and the next one runs; nothing is reported.
void activate(const std::string& database) {
    std::optional<sys::RemoteApplication> app;
    sys::HWND window = 0;
    sys::WINDOWPLACEMENT placement;
    try {
        app = sys::RemoteApplication::bind(database);
    } catch (...) {
    }
    try {
        if (app) window = app->hWndAccessApp();
    } catch (...) {
    }
    sys::GetWindowPlacement(window, &placement);
    if (placement.showCmd != sys::SW_SHOWMAXIMIZED) sys::ShowWindow(window, sys::SW_SHOWNORMAL);
    try {
        if (app) window = app->hWndAccessApp();
    } catch (...) {
    }
    sys::SetForegroundWindow(window);
}

} // namespace

Tools& tools() {
    static Tools instance;
    return instance;
}

int Main() {
    std::string runtimeExe;
    try {
        runtimeExe = tools().SucheRTAccessPfad() + "MSAccess.exe";
        const auto exe = sys::executablePath();
        // For an executable "/x/app folder/app" this gives "/x/app folder/app.mde".
        const std::string database = exe.parent_path().string() + "/" + exe.stem().string() + ".mde";

        if (sys::previousInstance()) {
            activate(database);
            return 0;
        }

        // Both paths are quoted so that blanks in either folder still reach the runtime as a
        // single argument each.
        const std::string commandLine = "\"" + runtimeExe + "\" \"" + database + "\" /Runtime";
        const std::uint32_t pid = sys::startProgram(commandLine, sys::SW_SHOWNORMAL);
        const sys::HANDLE process = sys::OpenProcess(sys::SYNCHRONIZE, false, pid);
        if (!process) return 2;
        sys::DWORD result;
        do {
            // Waits at most 100 ms at a time and pumps messages between waits; a failed wait
            // leaves result at WAIT_FAILED, so the return below gives 2.
            result = sys::WaitForSingleObject(process, 100);
            if (result == sys::WAIT_FAILED) break;
            sys::pumpMessages();
        } while (result != sys::WAIT_OBJECT_0);
        sys::CloseHandle(process);
        return result == sys::WAIT_OBJECT_0 ? 0 : 2;
    } catch (const rt::Error& e) {
        std::string text = std::to_string(e.number()) + " " + e.description();
        // runtimeExe is set before the start can fail, so error 53 names the executable that was
        // tried; with no registry entry this is the bare "MSAccess.exe".
        if (e.number() == rt::err::FileNotFound) text += ". Access 2000 Runtime Path " + runtimeExe;
        sys::messageBox(text, 0, kTitle);
        return 1;
    }
}

} // namespace launcher
