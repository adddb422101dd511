#pragma once
// What the host reads from its databases itself, through the engine layer:
// the customers with their tests and circuits (the tree of the main
// window), the texts of one circuit for the protocol, the sample folder
// and the host's own captions from the language database.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Database.h"
#include "engine/Engine.h"
#include "runtime/Regional.h"

namespace host {

struct CircuitEntry {
    std::int32_t id = 0;
    std::string number, name;           // "F1", "Steckdosen Küche"
};
struct TestEntry {
    std::int32_t id = 0;
    std::string date, kind, installation;   // short date, Prüfungsart, Anlage.Bezeichnung
    std::vector<CircuitEntry> circuits;
};
struct CustomerEntry {
    std::int32_t id = 0;
    std::string name, place;
    std::vector<TestEntry> tests;
};

// Customers by name, their tests by date, the circuits by number; a
// customer without tests and a test without circuits are listed too.
std::vector<CustomerEntry> readCatalog(engine::Database& frontend, const rt::Regional& regional);

// The texts of one circuit for the protocol and the status bar.
struct CircuitInfo {
    std::int32_t id = 0;
    std::int32_t testId = 0;                    // the circuit's PrüfungID
    std::string customer, street, town;         // "12345 Musterstadt"
    std::string installation, testDate, testKind, examiner;
    std::string number, name, device;           // "F1", "Steckdosen Bad", "B16"
};
// Raises 3021 ("No current record.") for an unknown circuit.
CircuitInfo readCircuitInfo(engine::Database& frontend, std::int32_t circuit, const rt::Regional& regional);

// The folder that holds the package's data (Language.MDB): beside the
// program's bin folder, ../share/pruefgrid.
std::string packageDataFolder();

// Makes sure folder holds the sample databases and the language database:
// builds Pruefung.mde and Daten.mdb with the sample builder when
// Pruefung.mde is missing and copies Language.MDB from the package's data
// folder when missing. Returns the front-end's path.
std::string ensureSample(engine::Engine& engine, const std::string& folder);

// The application folder handed to the control as AppPath: the front-end's
// folder when it holds Language.MDB, else the package's data folder.
std::string applicationFolder(const std::string& frontendPath);

// The host's captions from the language database (table Sprache, one
// column per language). text(key) is the key itself for a key the table
// lacks or a cell that is empty; German columns read as the key.
class Captions {
public:
    Captions() = default;
    // Reads Language.MDB in folder; a missing file leaves no languages.
    void load(engine::Engine& engine, const std::string& folder);
    const std::vector<std::string>& languages() const { return languages_; }
    void setLanguage(const std::string& language);
    const std::string& language() const { return language_; }
    std::string text(const std::string& key) const;

private:
    std::vector<std::string> languages_;
    std::map<std::string, std::vector<std::string>> rows_;   // key -> one text per language
    std::string language_;
    int column_ = -1;
};

} // namespace host
