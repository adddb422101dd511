// pglanguage: writes the language database from the terms file.
//
//   pglanguage TERMS.tsv OUT.MDB [--password P] [--version TEXT]
//
// The default password is the one the controls open it with ("mavo"); an
// existing OUT is replaced.
#include <filesystem>
#include <iostream>
#include <string>

#include "engine/Engine.h"
#include "languagedb/LanguageDb.h"
#include "runtime/Error.h"

int main(int argc, char** argv) {
    std::string terms, out, password = "mavo", version = "pruefgrid";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--password" && i + 1 < argc) password = argv[++i];
        else if (a == "--version" && i + 1 < argc) version = argv[++i];
        else if (!a.empty() && a[0] != '-' && terms.empty()) terms = a;
        else if (!a.empty() && a[0] != '-' && out.empty()) out = a;
        else {
            std::cerr << "usage: pglanguage TERMS.tsv OUT.MDB [--password P] [--version TEXT]\n";
            return 2;
        }
    }
    if (out.empty()) {
        std::cerr << "usage: pglanguage TERMS.tsv OUT.MDB [--password P] [--version TEXT]\n";
        return 2;
    }
    try {
        const languagedb::Terms t = languagedb::readTermsFile(terms);
        std::error_code ec;
        std::filesystem::remove(out, ec);
        const auto parent = std::filesystem::path(out).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent);
        engine::Engine engine(rt::Regional::english());
        languagedb::buildLanguageDb(engine.defaultWorkspace(), out, t, password, version);
        std::cout << out << ": " << t.rows.size() << " terms, " << t.languages.size() << " languages\n";
        return 0;
    } catch (const rt::Error& e) {
        std::cerr << "pglanguage: error " << e.number() << ": " << e.description() << "\n";
        return 1;
    }
}
