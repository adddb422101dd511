// pgimport: imports a database file of the classic format (Jet 3 / Jet 4)
// into a new database file of the engine layer.
//
//   pgimport [--quiet] SOURCE TARGET
//
// Prints the progress on stderr (unless --quiet) and the summary on
// stdout. Failures print "Error <number>: <description>" to stderr and exit
// 1 (nothing is written then); wrong usage exits 2.
#include <cstring>
#include <iostream>
#include <string>

#include "Import.h"
#include "runtime/Error.h"

int main(int argc, char** argv) {
    bool quiet = false;
    std::string paths[2];
    int n = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quiet") == 0) quiet = true;
        else if (n < 2 && argv[i][0] != '-') paths[n++] = argv[i];
        else n = 3;
    }
    if (n != 2) {
        std::cerr << "usage: pgimport [--quiet] SOURCE TARGET\n";
        return 2;
    }
    try {
        auto progress = [&](const engine::import::Progress& p) {
            if (!quiet) std::cerr << p.step << ": " << p.object << "\n";
        };
        const auto summary = engine::import::importFile(paths[0], paths[1], progress);
        std::cout << engine::import::formatSummary(summary);
        return 0;
    } catch (const rt::Error& e) {
        std::cerr << "Error " << e.number() << ": " << e.description() << "\n";
        return 1;
    }
}
