// pgactivationprobe: asks the application that serves a database file for
// its main window through the activation protocol (for tests and scripts;
// not installed).
//
//   pgactivationprobe DATABASE [SHOWCMD]
//
// Prints "window <hwnd> placement <showCmd>" and ends with 0; with SHOWCMD
// it first shows the window with that command. Ends with 1 when no
// application answers for the file, 2 on wrong usage.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/Error.h"
#include "system/Activation.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: pgactivationprobe DATABASE [SHOWCMD]\n");
        return 2;
    }
    try {
        const sys::HWND hwnd = sys::RemoteApplication::bind(argv[1]).hWndAccessApp();
        if (argc == 3 && !sys::ShowWindow(hwnd, std::atoi(argv[2]))) return 1;
        sys::WINDOWPLACEMENT p;
        if (!sys::GetWindowPlacement(hwnd, &p)) return 1;
        std::printf("window %d placement %u\n", static_cast<int>(hwnd), static_cast<unsigned>(p.showCmd));
        return 0;
    } catch (const rt::Error& e) {
        std::fprintf(stderr, "pgactivationprobe: %d %s\n", e.number(), e.description().c_str());
        return 1;
    }
}
