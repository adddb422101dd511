#pragma once
// ModuleContext: what the routines of a control library's module work with
// beside the grid and the cursors they are handed - the library-wide state
// of the calling thread, the host's UI services (message boxes, the
// screen's mouse pointer, the clipboard), the per-user settings store and
// the user's regional settings. A control builds one per call; the routines
// keep nothing of it. State is the library's own state type (derived from
// services::SharedState).
#include <functional>
#include <string>

#include "runtime/Error.h"
#include "runtime/Regional.h"

namespace tk { class UiServices; }
namespace settings { class Store; }

namespace services {

template <class State>
struct ModuleContext {
    State& state;
    tk::UiServices& ui;
    settings::Store& settings;
    const rt::Regional& regional;
    // Run before a routine shows a message box. A routine that holds the
    // back-end's write lock (a loading creating limit rows) releases it
    // here, so that nobody waits for the lock while the user reads the box.
    std::function<void()> beforeMessage = {};
};

// The text of a routine's own error message: "<number> <description>".
std::string errorText(const rt::Error& e);

// Shows an error the way the module routines report their own errors: a
// message box with an OK button only, "<number> <description>", after
// beforeMessage.
void reportError(tk::UiServices& ui, const std::function<void()>& beforeMessage, const rt::Error& e);

template <class State>
void reportError(const ModuleContext<State>& ctx, const rt::Error& e) {
    reportError(ctx.ui, ctx.beforeMessage, e);
}

} // namespace services
