/*
 * Turns the host's argument list into Options in one left-to-right pass and raises rt::Error 5 for
 * anything it cannot place. It also derives the sample and configuration folders from the options,
 * or else from the XDG variables with home-folder fallbacks.
 */
#include "CommandLine.h"

#include <cstdlib>

#include "runtime/Error.h"

namespace host {

namespace {

[[noreturn]] void bad(const std::string& what) {
    throw rt::Error(5, "Invalid procedure call or argument: " + what);
}

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string xdgFolder(const char* variable, const char* fallback) {
    std::string base = env(variable);
    if (base.empty() || base[0] != '/') {   // relative XDG values are to be ignored
        const std::string home = env("HOME");
        // An unset HOME falls back to ".". Example: HOME=/home/u with no XDG_DATA_HOME gives
        // /home/u/.local/share/pruefgrid.
        base = (home.empty() ? std::string(".") : home) + fallback;
    }
    return base + "/pruefgrid";
}

std::int32_t circuitNumber(const std::string& text) {
    // Refusing more than ten characters keeps n far from long long overflow. The range check below
    // then rejects, for example, "2147483648", as well as "0".
    if (text.empty() || text.size() > 10) bad("--circuit " + text);
    long long n = 0;
    for (char c : text) {
        // Signs are not digits, so "+5" and "-5" are refused here.
        if (c < '0' || c > '9') bad("--circuit " + text);
        n = n * 10 + (c - '0');
    }
    if (n <= 0 || n > 2147483647LL) bad("--circuit " + text);
    return static_cast<std::int32_t>(n);
}

// The name of a switch of the runtime's command line ("/Runtime" ->
// "runtime"); "" for anything else, so "/home/a b/x.mde" is a file.
std::string switchName(const std::string& a) {
    // Only these names count as switches, so a path such as "/home/x.mde" falls through to the
    // file case.
    static const char* const known[] = {"runtime", "excl", "ro", "user", "pwd", "wrkgrp", "profile", "cmd", "x",
                                        "compact", "repair", "convert", "nostartup", "decompile"};
    if (a.size() < 2 || a[0] != '/') return {};
    std::string s;
    // ASCII lowercasing lets "/RUNTIME", "/Runtime" and "/runtime" all match.
    for (char c : a.substr(1)) s += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (const char* k : known)
        if (s == k) return s;
    return {};
}

} // namespace

Options parseCommandLine(const std::vector<std::string>& args) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // value() advances i past the consumed argument, so the loop skips it. The next argument
        // is taken as-is, even when it starts with "-".
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size()) bad(a + " without its value");
            return args[++i];
        };
        if (a == "--data") o.dataDir = value();
        else if (a == "--config") o.configDir = value();
        else if (a == "--screenshot") o.screenshot = value();
        else if (a == "--pdf") o.pdf = value();
        else if (a == "--language") o.language = value();
        else if (a == "--circuit") o.circuit = circuitNumber(value());
        else if (a == "--dialog") {
            o.dialog = value();
            if (o.dialog != "limits" && o.dialog != "message" && o.dialog != "protocol" &&
                o.dialog != "equipment") bad("--dialog " + o.dialog);
        } else if (a == "--help" || a == "-h") o.help = true;
        else if (const std::string s = switchName(a); !s.empty()) {
            if (s == "runtime") o.runtime = true;
            else if (s == "user" || s == "pwd" || s == "wrkgrp" || s == "profile" || s == "cmd" || s == "x")
                value();
        } else if (a.size() > 1 && a[0] == '-') bad(a);
        else if (a.empty()) bad("an empty file name");
        else if (!o.frontend.empty()) bad("a second file " + a);
        else o.frontend = a;
    }
    // This is checked after the loop, so --dialog and --screenshot may come in either order.
    if (!o.dialog.empty() && o.screenshot.empty()) bad("--dialog without --screenshot");
    return o;
}

std::string usageText() {
    return "usage: pruefgrid [\"FILE.mde\" [/Runtime]] [--data DIR] [--config DIR]\n"
           "       pruefgrid --screenshot OUT.png [--circuit ID] [--language NAME]\n"
           "                 [--pdf OUT.pdf] [--dialog limits|message|protocol|equipment]\n";
}

std::string sampleFolder(const Options& o) {
    // Example: with no --data and XDG_DATA_HOME=/d, the folder is /d/pruefgrid/Beispiel.
    return o.dataDir.empty() ? xdgFolder("XDG_DATA_HOME", "/.local/share") + "/Beispiel" : o.dataDir;
}

std::string configFolder(const Options& o) {
    return o.configDir.empty() ? xdgFolder("XDG_CONFIG_HOME", "/.config") : o.configDir;
}

} // namespace host
