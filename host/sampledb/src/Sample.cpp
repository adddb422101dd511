/*
 * Builds the sample back-end and front-end pair: three customers, each with one test and several
 * circuits, chosen so the grid shows passing, failing and unreadable values. Each customer
 * function writes through one CircuitWriter, and a Collector records each circuit's id, label and
 * row count in the SampleSummary returned to the caller. buildSample runs all inserts in one
 * back-end transaction and can add limit rows for every circuit. It creates the front end only
 * after the commit, linked to the back end's absolute path, then counts the rows of each back-end
 * table and times the whole run.
 */
#include "sampledb/Sample.h"

#include <chrono>
#include <filesystem>

#include "sampledb/Builder.h"
#include "sampledb/Circuits.h"
#include "sampledb/Layout.h"
#include "sampledb/Transaction.h"

namespace sampledb {

namespace {

namespace fs = std::filesystem;

// Readings of the generator for one place with some values replaced.
Row placeWith(CircuitWriter& w, const PlaceProfile& profile, const std::string& nr, const Row& overrides)
{
    // Starts from generated readings for the profile, then lets the overrides replace or add
    // fields. EigeneNr is set last, so an override can never change the place number.
    Row r = w.readings().place(profile);
    for (const auto& [k, v] : overrides) r[k] = v;
    r["EigeneNr"] = nr;
    return r;
}

// Builds a profile with an RCD for a device type; by default the rated current is 30 mA and the
// device is not selective.
PlaceProfile rcdProfile(const char* device, const std::string& factor, int ratedMa = 30, bool selective = false)
{
    PlaceProfile p;
    p.device = &deviceType(device);
    p.rcd = true;
    p.rcdFactor = factor;
    p.rcdRatedMa = ratedMa;
    p.rcdSelective = selective;
    return p;
}

// Holds references to the writer and the summary, so it must not outlive either of them.
struct Collector {
    CircuitWriter& w;
    SampleSummary& s;
    std::string customer;

    // The writer generates the places itself; the row count recorded is the number of MessIDs that
    // addCircuit returned.
    std::int32_t circuit(CircuitPlan plan)
    {
        const auto r = w.addCircuit(plan);
        s.circuits.push_back({r.stromkreisId, label(plan), static_cast<int>(r.messIds.size())});
        return r.stromkreisId;
    }
    // A circuit whose rows are given: the Stromkreis row without places,
    // then the rows.
    std::int32_t circuit(CircuitPlan plan, const std::vector<Row>& rows)
    {
        // places is set to zero so addCircuit writes only the circuit row; the given rows then
        // become the circuit's only measurements.
        plan.places = 0;
        const auto r = w.addCircuit(plan);
        w.addMeasurements(r.stromkreisId, rows);
        s.circuits.push_back({r.stromkreisId, label(plan), static_cast<int>(rows.size())});
        return r.stromkreisId;
    }
    std::string label(const CircuitPlan& plan) const
    {
        // Example: customer "X" with plan F4 "Reserve" and no device gives "X / F4 Reserve (ohne
        // Sicherung)"; with device B16 it ends in " (B16)". Tests find circuits by searching these
        // labels.
        return customer + " / " + plan.nummer + " " + plan.bezeichnung +
               (plan.device.empty() ? std::string(" (ohne Sicherung)") : " (" + plan.device + ")");
    }
};

void schneider(CircuitWriter& w, SampleSummary& s)
{
    Collector c{w, s, "Schneider"};
    const auto kunde = w.addCustomer("Familie Schneider", "Lindenstraße 12", "79102", "Freiburg");
    const auto anlage = w.addInstallation(kunde, "Einfamilienhaus, Unterverteilung EG");
    const auto test = w.addTest(anlage, 2024, 3, 12, "M. Weber");
    // Only the first customer's test id is kept in the summary.
    s.firstPruefungId = test;

    CircuitPlan kitchen{test, "F1", "Steckdosen Küche", "B16", "NYM-J 3x2,5", 4, 1, {}};
    kitchen.profile.rcd = true;
    c.circuit(kitchen);

    // The bathroom fails: loop resistance too high for B16 at place 002,
    // the RCD trips far too late.
    const PlaceProfile bath = rcdProfile("B16", "x1");
    PlaceProfile plain;
    plain.device = &deviceType("B16");
    // Each place is given row by row so exact failing values can be set: place 001 uses the RCD
    // profile, 002 and 003 the plain one, and 003 keeps the generated values.
    c.circuit({test, "F2", "Bad", "B16", "NYM-J 3x1,5", 0, 1, {}},
              {placeWith(w, bath, "001", {{"FIT", "342"}, {"FIIMESS", "24"}}),
               placeWith(w, plain, "002", {{"LoopRS", "3,10"}, {"LoopIKRS", "74"}, {"LoopRI", "2,95"},
                                          {"LoopIKRI", "78"}, {"Bemerkung", "Klemmstelle prüfen"}}),
               placeWith(w, plain, "003", {})});

    CircuitPlan stove{test, "F3", "Herd", "B16", "NYM-J 5x2,5", 1, 1, {}};
    stove.profile.threePhase = true;
    c.circuit(stove);

    c.circuit({test, "F4", "Außenbeleuchtung", "B10", "NYM-J 3x1,5", 0, 1, {}});

    // Places measured at different times, several rows each: compaction
    // merges them. 001: LOW only, then DREH and LOW; 002: empty, then a loop
    // pair; 003: one place's readings spread over three rows.
    Row spread = w.readings().place(rcdProfile("B16", "x1"));
    std::vector<Row> rows{
        {{"EigeneNr", "001"}, {"LOW", "0,21"}},
        {{"EigeneNr", "001"}, {"DREH", "rechts"}, {"LOW", "0,24"}},
        {{"EigeneNr", "002"}},
        {{"EigeneNr", "002"}, {"LoopRS", "0,62"}, {"LoopIKRS", "371"}},
    };
    // Divides one generated place over three rows, with each measurement group kept whole in a
    // single row, and relabels each part as place 003.
    for (Row& r : splitOverRows(spread, 3)) {
        r["EigeneNr"] = "003";
        rows.push_back(std::move(r));
    }
    // Seven rows in all: two each for 001 and 002 and three for 003, which the sorted-query test
    // expects in that order.
    c.circuit({test, "F5", "Werkstatt Keller", "B16", "NYM-J 5x2,5", 0, 1, {}}, rows);

    using Cell = CircuitWriter::Cell;
    // These heading cells go into this test's equipment table ahead of the values and are reused
    // unchanged as the German standard. The English standard below uses the same positions with
    // translated texts.
    const std::vector<Cell> headings{
        {0, 1, "Hersteller"}, {0, 2, "Typ"}, {0, 3, "Seriennummer"}, {0, 4, "Nächste Kalibrierung"},
        {1, 0, "Installationstester"}, {2, 0, "Isolationsmessgerät"}, {3, 0, "Stromzange"},
    };
    std::vector<Cell> cells = headings;
    for (const Cell& e : std::vector<Cell>{
             {1, 1, "Vogt Messtechnik"}, {1, 2, "IT 330"}, {1, 3, "A-118274"}, {1, 4, "03.2025"},
             {2, 1, "Vogt Messtechnik"}, {2, 2, "ISO 1000"}, {2, 3, "B-55021"}, {2, 4, "11.2024"},
             {3, 1, "Kessler"}, {3, 2, "CZ 40"}, {3, 3, "7731-0093"}, {3, 4, "06.2025"}})
        cells.push_back(e);
    w.addEquipment(test, cells);
    w.addEquipmentStandard("Deutsch", headings);
    w.addEquipmentStandard("English", {{0, 1, "Manufacturer"}, {0, 2, "Type"}, {0, 3, "Serial number"},
                                       {0, 4, "Next calibration"}, {1, 0, "Installation tester"},
                                       {2, 0, "Insulation tester"}, {3, 0, "Clamp meter"}});
}

void huber(CircuitWriter& w, SampleSummary& s)
{
    Collector c{w, s, "Huber"};
    const auto kunde = w.addCustomer("Bäckerei Huber GmbH", "Marktplatz 3", "79098", "Freiburg");
    const auto anlage = w.addInstallation(kunde, "Backstube, Hauptverteilung");
    const auto test = w.addTest(anlage, 2024, 4, 8, "S. Köhler");

    CircuitPlan oven{test, "F1", "Backofen", "C32", "NYY-J 5x6", 2, 1, {}};
    oven.profile.threePhase = true;
    c.circuit(oven);

    // Damp feeder cable: insulation far below 1 MOhm.
    PlaceProfile feeder;
    feeder.device = &deviceType("gG25");
    feeder.threePhase = true;
    // A single place whose generated readings are kept apart from the overridden insulation value
    // and the remark.
    c.circuit({test, "F2", "Zuleitung UV Laden", "gG25", "NYY-J 5x10", 0, 1, {}},
              {placeWith(w, feeder, "001", {{"RISO", "0,42"}, {"Bemerkung", "Feuchtigkeit im Kabelkanal"}})});

    // Selective 300 mA device of the cold room: in order at 001, tripping
    // faster than 130 ms at 002, a reading out of range at x5 at 003.
    const PlaceProfile sel = rcdProfile("B16", "x1 S", 300, true);
    // Each place overrides only FIT, and 003 the factor as well; every other value comes from the
    // generator.
    c.circuit({test, "F3", "Kühlraum", "B16", "NYM-J 3x2,5", 0, 1, {}},
              {placeWith(w, sel, "001", {{"FIT", "245"}}),
               placeWith(w, sel, "002", {{"FIT", "95"}}),
               placeWith(w, sel, "003", {{"FIFaktor", "x5 S"}, {"FIT", "o.r."}})});

    // With no device and no cable, the label ends in "(ohne Sicherung)", and the legend test
    // expects no limit for this circuit.
    c.circuit({test, "F4", "Reserve", "", "", 0, 1, {}});
}

void kraemer(CircuitWriter& w, SampleSummary& s, const SampleOptions& o)
{
    Collector c{w, s, "Krämer"};
    const auto kunde = w.addCustomer("Autohaus Krämer KG", "Industriestraße 40", "79227", "Schallstadt");
    const auto anlage = w.addInstallation(kunde, "Werkstatthalle");
    const auto test = w.addTest(anlage, 2024, 5, 21, "M. Weber");

    CircuitPlan lift{test, "F1", "Hebebühne", "C16", "NYM-J 5x2,5", 0, 1, {}};
    PlaceProfile liftProfile = rcdProfile("C16", "x5");
    liftProfile.threePhase = true;
    liftProfile.earth = true;
    // The second place uses a separate single-phase profile at factor x1/2 and sets its measured
    // trip current.
    c.circuit(lift, {placeWith(w, liftProfile, "001", {}),
                     placeWith(w, rcdProfile("C16", "x1/2"), "002", {{"FIIMESS", "12"}})});

    CircuitPlan outdoor{test, "F2", "Außensteckdosen", "B16", "NYM-J 3x2,5", 6, 1, {}};
    outdoor.profile.rcd = true;
    c.circuit(outdoor);

    // Built only when the options ask for places; largeCircuitId is set only in that case.
    if (o.largePlaces > 0) {
        CircuitPlan big{test, "F9", "Messreihe Hallenbeleuchtung", "B16", "NYM-J 3x1,5", o.largePlaces, 1, {}};
        big.profile.rcd = true;
        big.profile.fillAllColumns = o.fillAllColumns;
        s.largeCircuitId = c.circuit(big);
    }
}

} // namespace

SampleSummary buildSample(engine::Engine& engine, const std::string& folder, const SampleOptions& o)
{
    const auto started = std::chrono::steady_clock::now();
    fs::create_directories(folder);
    SampleSummary s;
    // Both paths are made absolute and normalized, so the front end's linked tables carry a full
    // back-end path.
    s.backendPath = fs::absolute(fs::path(folder) / o.backendName).lexically_normal().string();
    s.frontendPath = fs::absolute(fs::path(folder) / o.frontendName).lexically_normal().string();

    auto& ws = engine.defaultWorkspace();
    const Replica replica = sampleReplica();
    auto back = createBackend(ws, s.backendPath, replica);
    {
        // Every customer and all optional limit rows are written inside this block, and all of
        // them are committed together.
        Transaction t(ws);
        CircuitWriter w(*back, replica, o.seed);
        schneider(w, s);
        huber(w, s);
        kraemer(w, s, o);
        // Limit rows are added for each recorded circuit after all customers are written. The
        // sample test, built with default options, expects no Grenzwert rows.
        if (o.limitRows)
            for (const auto& c : s.circuits) w.addLimitRows(c.stromkreisId);
        t.commit();
    }
    // The front end is created only after the commit and points at the back end's path.
    auto front = createFrontend(ws, s.frontendPath, s.backendPath, replica);

    // Counts each back-end table once both files exist, then closes both databases before the
    // summary is returned.
    for (const auto& t : backendTables()) s.tableRows.emplace_back(t.name, countRows(*back, t.name));
    front->close();
    back->close();
    s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return s;
}

} // namespace sampledb
