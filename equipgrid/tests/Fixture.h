#pragma once
// Test fixtures of equipgrid: a host database pair made with sampledb in a
// scratch folder (the control works on the front-end, whose links reach
// the back-end's tables), a headless UI, a settings store, the module's
// context, and controls made from the library's descriptor.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "Betriebsmittel.h"
#include "EquipErrors.h"
#include "EquipLibrary.h"
#include "ErrorNumber.h"
#include "ModuleContext.h"
#include "engine/Database.h"
#include "engine/Engine.h"
#include "engine/Recordset.h"
#include "grid/FlexGrid.h"
#include "hosting/HostSite.h"
#include "hosting/PropertyBag.h"
#include "runtime/Convert.h"
#include "sampledb/Builder.h"
#include "sampledb/Circuits.h"
#include "settings/Store.h"
#include "toolkit/HeadlessUi.h"

namespace equipgrid::test {

inline std::filesystem::path scratchFolder() { return testsupport::scratchFolder("equipgrid"); }

using Cell = sampledb::CircuitWriter::Cell;

struct DbPair : ::testing::Test {
    std::filesystem::path dir = scratchFolder();
    engine::Engine engine{rt::Regional::german()};
    sampledb::Replica replica = sampledb::sampleReplica();
    std::string backendPath = (dir / "Daten.mdb").string();
    std::string frontendPath = (dir / "Pruefung.mde").string();
    std::shared_ptr<engine::Database> backend =
        sampledb::createBackend(engine.defaultWorkspace(), backendPath, replica);
    std::shared_ptr<engine::Database> frontend =
        sampledb::createFrontend(engine.defaultWorkspace(), frontendPath, backendPath, replica);
    sampledb::CircuitWriter writer{*backend, replica};
    std::int32_t anlage =
        writer.addInstallation(writer.addCustomer("Schneider", "Hauptstr. 1", "12345", "Neustadt"), "Wohnhaus");
    std::int32_t test = writer.addTest(anlage, 2026, 3, 1, "M. Weber");

    // Rows of the back-end, one text per row: "Zeile,Spalte=Inhalt" (Null
    // as <null>), ordered by position.
    std::vector<std::string> cells(const std::string& table, const std::string& where) {
        auto rs = backend->openRecordset("SELECT Zeile, Spalte, Inhalt FROM [" + table + "] WHERE " + where +
                                             " ORDER BY Zeile, Spalte",
                                         engine::RecordsetType::Snapshot);
        std::vector<std::string> out;
        for (; !rs->eof(); rs->moveNext()) {
            const rt::Variant v = rs->value("Inhalt");
            const rt::Regional& r = rt::Regional::german();
            out.push_back(std::to_string(rt::toLong(rs->value("Zeile"), r)) + "," +
                          std::to_string(rt::toLong(rs->value("Spalte"), r)) + "=" +
                          (v.isNull() ? "<null>" : v.stringValue()));
        }
        return out;
    }
    std::vector<std::string> cellsOf(std::int32_t pruefung) {
        return cells("0100_Betriebsmittel", "PrüfungID = " + std::to_string(pruefung));
    }
    std::vector<std::int32_t> ids(const std::string& table, const std::string& where) {
        auto rs = backend->openRecordset("SELECT BetriebsmittelID FROM [" + table + "] WHERE " + where +
                                             " ORDER BY BetriebsmittelID",
                                         engine::RecordsetType::Snapshot);
        std::vector<std::int32_t> out;
        for (; !rs->eof(); rs->moveNext()) out.push_back(rt::toLong(rs->value(0), rt::Regional::german()));
        return out;
    }
};

// The module's routines with a state of their own (no control); the
// database is the front-end, as the host hands it in.
struct ModuleEnv : DbPair {
    tk::HeadlessUi ui;
    settings::Store store{dir / "settings"};
    rt::Regional regional = rt::Regional::german();
    EquipState state;
    ModuleContext ctx{state, ui, store, regional};

    ModuleEnv() {
        state.db = frontend;
        state.replicaId = rt::Variant(replica.sqlLiteral());
    }
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> t;
        for (const auto& b : ui.boxes()) t.push_back(b.prompt);
        return t;
    }
};

// The grid laid out as a control read from its saved properties lays it out.
inline void layOut(grid::FlexGrid& fg) {
    fg.setCols(59);
    fg.setRows(49);
    fg.setColWidth(0, 1800);
    for (int c = 1; c < 59; ++c) fg.setColWidth(c, 1300);
}

// A host of Betriebsmittel controls made from a descriptor linked into the
// test.
struct Host : hosting::IPropertyNotify {
    EquipLibrary library;
    tk::HeadlessUi ui;
    std::filesystem::path dir = scratchFolder();
    settings::Store store{dir / "settings"};
    std::vector<std::string> notices;

    void propertyChanged(std::string_view, std::string_view property) override { notices.emplace_back(property); }
    hosting::HostSite site() {
        hosting::HostSite s;
        s.notify = this;
        s.ui = &ui;
        s.settings = &store;
        s.ambient.regional = rt::Regional::german();
        s.ambient.displayName = "Betriebsmittel1";
        return s;
    }
    struct Terminator {
        void operator()(hosting::IControl* c) const {
            c->terminate();
            delete c;
        }
    };
    using Control = std::unique_ptr<hosting::IControl, Terminator>;
    // A control as the running host has it: created from saved properties.
    Control create() {
        Control c(library.create("Betriebsmittel", site()).release());
        hosting::PropertyBag bag;
        c->readProperties(bag);
        return c;
    }
    static Betriebsmittel& of(const Control& c) { return static_cast<Betriebsmittel&>(*c); }
};

inline rt::Variant object(std::shared_ptr<engine::Database> db) {
    return rt::Variant(std::shared_ptr<rt::Object>(std::move(db)));
}

} // namespace equipgrid::test
