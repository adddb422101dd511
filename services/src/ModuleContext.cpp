/*
 * Formats a runtime error as its number, a blank and its description, and shows it in an OK-only
 * box after the optional callback has run.
 */
#include "services/ModuleContext.h"

#include "toolkit/UiServices.h"

namespace services {

std::string errorText(const rt::Error& e) { return std::to_string(e.number()) + " " + e.description(); }

void reportError(tk::UiServices& ui, const std::function<void()>& beforeMessage, const rt::Error& e) {
    if (beforeMessage) beforeMessage();
    ui.msgBox(errorText(e), tk::mb::OKOnly);
}

} // namespace services
