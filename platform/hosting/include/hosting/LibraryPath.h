#pragma once
// Where a host finds a control library given by name ("measgrid" ->
// "libmeasgrid.so"). Searched in order:
//   1. the program's own folder (the build tree keeps programs and control
//      libraries side by side in <build>/bin);
//   2. the installed control library folder relative to the program:
//      <prefix>/bin/../lib/<multiarch>/pruefgrid, so an installed package and
//      an unpacked copy of it anywhere on disk work alike.
// A name that holds a '/' or ends in ".so" is a path and is used as given.
#include <filesystem>
#include <string_view>
#include <vector>

namespace hosting {

// The installed control library folder relative to the program folder, as
// configured at build time (for example "../lib/x86_64-linux-gnu/pruefgrid").
std::filesystem::path installedLibraryDir();

// The folder of the running program (from /proc/self/exe).
std::filesystem::path programDir();

// The folders searched for a control library by name, in order.
std::vector<std::filesystem::path> controlLibraryDirs(const std::filesystem::path& programFolder = programDir());

// The file of control library `name`: the first lib<name>.so in the folders
// above, or the path itself. 53 "File not found: lib<name>.so (searched ...)"
// when none of the folders holds it.
std::filesystem::path findControlLibrary(std::string_view name,
                                         const std::filesystem::path& programFolder = programDir());

} // namespace hosting
