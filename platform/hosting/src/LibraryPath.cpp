/*
 * Turns a control library name into a file. A name with a slash, or one ending in .so, is taken as
 * a path without checking it. Any other name becomes lib<name>.so, which is looked for first in
 * the program folder and then in the installed folder beneath it.
 */
#include "hosting/LibraryPath.h"

#include <string>

#include "runtime/Error.h"

#ifndef PG_CONTROL_LIBRARY_RELDIR
#error "PG_CONTROL_LIBRARY_RELDIR must name the installed control library folder relative to the program folder"
#endif

namespace hosting {

namespace fs = std::filesystem;

fs::path installedLibraryDir() { return fs::path(PG_CONTROL_LIBRARY_RELDIR); }

fs::path programDir() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // Without a readable /proc/self/exe, the current folder is used as the program folder.
    if (ec) return fs::current_path();
    return self.parent_path();
}

std::vector<fs::path> controlLibraryDirs(const fs::path& programFolder) {
    return {programFolder, (programFolder / installedLibraryDir()).lexically_normal()};
}

fs::path findControlLibrary(std::string_view name, const fs::path& programFolder) {
    const std::string text(name);
    const bool isPath = text.find('/') != std::string::npos ||
                        (text.size() > 3 && text.compare(text.size() - 3, 3, ".so") == 0);
    if (isPath) return fs::path(text);
    const std::string file = "lib" + text + ".so";
    std::string searched;
    for (const fs::path& dir : controlLibraryDirs(programFolder)) {
        fs::path candidate = dir / file;
        std::error_code ec;
        // An error while checking counts as not found, and the search goes on to the next folder.
        if (fs::is_regular_file(candidate, ec)) return candidate;
        searched += (searched.empty() ? "" : ", ") + dir.string();
    }
    throw rt::Error(rt::err::FileNotFound, "File not found: " + file + " (searched " + searched + ")");
}

} // namespace hosting
