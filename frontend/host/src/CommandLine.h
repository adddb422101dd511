#pragma once
// The host's command line.
//
//   pruefgrid "<file.mde>" /Runtime          (as the launcher starts it)
//   pruefgrid [--data DIR] [--config DIR]    (the sample databases)
//   pruefgrid --screenshot OUT.png [--circuit ID] [--language NAME]
//             [--pdf OUT.pdf] [--dialog limits|message|protocol|equipment]
//
// Without a file the host opens Pruefung.mde in the sample folder
// (--data, else $XDG_DATA_HOME/pruefgrid/Beispiel, else
// ~/.local/share/pruefgrid/Beispiel) and builds the samples there first
// when they are missing. --config names the folder of the host's own
// files (else $XDG_CONFIG_HOME/pruefgrid, else ~/.config/pruefgrid).
// Switches of the classic runtime ("/Runtime", "/Excl", ...; only the
// known names, so an absolute path is a file) are accepted and ignored,
// except that a switch with a value ("/User NAME") takes its value along.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

struct Options {
    std::string frontend;        // the .mde file; "" = the sample databases
    std::string dataDir;         // --data
    std::string configDir;       // --config
    bool runtime = false;        // /Runtime was given
    std::string screenshot;      // --screenshot OUT.png: render and exit
    std::string pdf;             // --pdf OUT.pdf: export the protocol and exit
    std::string dialog;          // --dialog limits|message|protocol|equipment (with --screenshot)
    std::string language;        // --language NAME
    std::int32_t circuit = 0;    // --circuit ID (0 = the last one shown)
    bool help = false;
};

// Raises rt::Error 5 ("Invalid procedure call or argument: ...") naming
// the argument for an unknown option, an option without its value, a
// second file, a circuit that is no positive number, an unknown --dialog,
// or --dialog without --screenshot.
Options parseCommandLine(const std::vector<std::string>& args);

std::string usageText();

// Folders: the option's value when given, else the XDG folder.
std::string sampleFolder(const Options& o);
std::string configFolder(const Options& o);

} // namespace host
