/*
 * Tests the sample database pair and the queries the host needs in its front end. SampleTest
 * builds the full sample afresh in a per-test folder and opens its front end. PlaceQueryTest
 * builds a small pair by hand: one circuit whose rows cover empty, Null and blank places, plus a
 * neighbour circuit that reuses place 001. It checks the place queries, updatable cursors,
 * deletion of empty rows and the generated limit rows. The free tests compare the limit layout
 * with the measurement layout and check the reading generator's decimal texts and row splitting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/Engine.h"
#include "engine/QueryDef.h"
#include "engine/Recordset.h"
#include "engine/TableDef.h"
#include "runtime/Error.h"
#include "runtime/Text.h"
#include "sampledb/Builder.h"
#include "sampledb/Circuits.h"
#include "sampledb/Layout.h"
#include "sampledb/Readings.h"
#include "sampledb/Sample.h"

namespace fs = std::filesystem;
using namespace sampledb;

namespace {

fs::path scratch()
{
    // The folder is <PG_TEST_TMP or the temp directory>/sampledb/<suite>.<test>. It is removed
    // first so that a build never meets files left from an earlier run.
    const char* env = std::getenv("PG_TEST_TMP");
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    fs::path p = fs::path(env ? env : fs::temp_directory_path().string()) / "sampledb" /
                 (std::string(info->test_suite_name()) + "." + info->name());
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

std::vector<std::string> fieldNames(engine::Recordset& rs)
{
    std::vector<std::string> names;
    for (int i = 0; i < rs.fields().count(); ++i) names.push_back(rs.fields()[i].name());
    return names;
}

int indexOf(const std::vector<std::string>& names, const std::string& n)
{
    auto it = std::find(names.begin(), names.end(), n);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

// Any value that is not a string, Null included, reads as "", so an expected empty text also
// accepts Null.
std::string text(const rt::Variant& v) { return v.type() == rt::VarType::String ? v.stringValue() : ""; }

// The place parameter is set only when a place is given; circuit-wide queries get only
// paraStromkreisID.
std::shared_ptr<engine::Recordset> openQuery(engine::Database& db, const std::string& name, std::int32_t circuit,
                                             const char* place = nullptr)
{
    auto qd = db.queryDef(name);
    qd->setParameter("paraStromkreisID", circuit);
    if (place) qd->setParameter("paraEigeneNr", place);
    return qd->openRecordset(engine::RecordsetType::Dynaset);
}

// An empty cursor returns 0 without moving. Otherwise it moves to the last row before reading
// recordCount, then back to the first, so the caller can iterate from the start.
long count(engine::Recordset& rs)
{
    if (rs.eof()) return 0;
    rs.moveLast();
    const long n = rs.recordCount();
    rs.moveFirst();
    return n;
}

// The sample pair, built afresh for each test.
class SampleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = scratch();
        // Built with default options, so the large circuit and limit rows depend on those
        // defaults.
        summary_ = buildSample(engine_, folder_.string());
        front_ = engine_.defaultWorkspace().openDatabase(summary_.frontendPath);
    }
    // Returns the first circuit whose label contains the text. Labels look like "<customer> / F1
    // Steckdosen Küche (B16)", so adding the device, as the legend test does, narrows the match. A
    // miss records a failure and returns 0, which no query will find.
    std::int32_t circuit(const std::string& labelPart) const
    {
        for (const auto& c : summary_.circuits)
            if (c.label.find(labelPart) != std::string::npos) return c.stromkreisId;
        ADD_FAILURE() << "no circuit " << labelPart;
        return 0;
    }

    // Declared before the members below, so the engine exists before SetUp opens databases through
    // it.
    engine::Engine engine_{rt::Regional::german()};
    fs::path folder_;
    SampleSummary summary_;
    std::shared_ptr<engine::Database> front_;
};

TEST_F(SampleTest, BuildsBothFilesFromNothing)
{
    EXPECT_TRUE(fs::exists(summary_.backendPath));
    EXPECT_TRUE(fs::exists(summary_.frontendPath));
    // The front end is written with the .mde extension.
    EXPECT_EQ(fs::path(summary_.frontendPath).extension(), ".mde");
    const auto linked = front_->tableDefNames();
    for (const auto& t : backendTables())
        EXPECT_NE(std::find(linked.begin(), linked.end(), t.name), linked.end()) << t.name;
    // Every query the host expects must be defined in the front end.
    for (const auto& q : hostQueries()) EXPECT_NO_THROW(front_->queryDef(q.name)) << q.name;

    // Returns -1 for a table that was not counted, which fails every check below.
    auto rows = [&](const std::string& t) {
        for (const auto& [name, n] : summary_.tableRows)
            if (name == t) return n;
        return -1L;
    };
    EXPECT_EQ(rows(table::Grenzwert), 0);   // the control creates limit rows on first load
    // Fixed counts written by the builder: one standard row, three insulation rows, eight RCD rows
    // and three customers.
    EXPECT_EQ(rows(table::GrenzwertStandard), 1);
    EXPECT_EQ(rows(table::GrenzwertISO), 3);
    EXPECT_EQ(rows(table::GrenzwertRCD), 8);
    EXPECT_EQ(rows(table::Kunde), 3);
    EXPECT_GT(rows(table::Messung), 20);
    EXPECT_GT(rows(table::Betriebsmittel), 0);

    // Building again over existing files fails and leaves them alone.
    EXPECT_THROW(buildSample(engine_, folder_.string()), rt::Error);
}

TEST_F(SampleTest, LinkedKundeCarriesTheBackendPath)
{
    auto kunde = front_->tableDef("Kunde");
    // The link's connect string must end in ";DATABASE=" followed by the absolute back-end path
    // that buildSample computed.
    const std::string suffix = ";DATABASE=" + summary_.backendPath;
    ASSERT_GE(kunde->connect().size(), suffix.size());
    EXPECT_EQ(kunde->connect().substr(kunde->connect().size() - suffix.size()), suffix);
    EXPECT_TRUE(fs::path(summary_.backendPath).is_absolute());
    // Read through the linked table; sorting by name makes the first row predictable.
    auto rs = front_->openRecordset("SELECT * FROM Kunde ORDER BY Name");
    EXPECT_EQ(count(*rs), 3);
    EXPECT_EQ(text(rs->value("Name")), "Autohaus Krämer KG");
}

TEST_F(SampleTest, LoadingQueryHasTheGridLayout)
{
    const std::int32_t sid = circuit("Steckdosen Küche");
    auto rs = openQuery(*front_, query::MessungenVonStromkreis, sid);
    const auto names = fieldNames(*rs);
    // The loading query returns exactly the measurement layout's columns.
    ASSERT_EQ(names.size(), messungColumns().size());
    // Catalog columns 1..43 are fields 0..42.
    const std::pair<int, const char*> catalog[] = {
        {0, "EigeneNr"}, {1, "Grenzwerte"}, {4, "DREH"}, {5, "LOW"}, {6, "LoopRS"}, {9, "LoopIKRI"},
        {10, "VISO"}, {11, "RISO"}, {13, "FIT"}, {14, "FGRAD"}, {15, "FIFaktor"}, {16, "FIIDN"},
        {19, "FIRE"}, {20, "ErdRE"}, {21, "ErdRO"}, {23, "LoopRPE"}, {29, "I_Zange"}, {30, "I_ZangePeak"},
        {31, "Energy"}, {32, "Power"}, {36, "SchutzpegelUAC"}, {37, "SchutzpegelUDC"}, {38, "Funktion"},
        {39, "Messwert"}, {40, "Einheit"}, {41, "Bemerkung"}, {42, "StromkreisID"}, {43, "MessID"},
    };
    // Positions are 0-based field indices, one less than the catalog numbers in the comment above:
    // catalog column 1 is field 0.
    for (const auto& [pos, name] : catalog) EXPECT_EQ(names[pos], name) << pos;
    // Catalog columns 3, 4, 13, 23 and 36 are reserve fields, found at index c - 1.
    for (int c : {3, 4, 13, 23, 36}) EXPECT_TRUE(rt::text::startsWith(names[c - 1], "Reserve")) << c;
    ASSERT_TRUE(rt::text::startsWith(names.back(), "s_"));

    // The loading's column count: the trailing Gen_/s_ block and the two
    // fields before it are not shown.
    int i = 2;
    // Walks back from the second-to-last field over the trailing s_ and Gen_ fields; the last
    // field was already checked above. The loop stops at the first other field, whose index n - i
    // must be 43, which is MessID in the catalog above.
    const int n = static_cast<int>(names.size());
    while (rt::text::startsWith(names[n - i], "s_") || rt::text::startsWith(names[n - i], "Gen_")) ++i;
    EXPECT_EQ(n - i, 43);

    EXPECT_TRUE(rs->updatable());
    // The kitchen circuit must have exactly four rows.
    ASSERT_EQ(count(*rs), 4);
    std::int32_t last = 0;
    // Every row belongs to the circuit, and MessIDs rise strictly, so the query returns rows in
    // MessID order.
    for (; !rs->eof(); rs->moveNext()) {
        EXPECT_EQ(rs->value("StromkreisID").longValue(), sid);
        EXPECT_GT(rs->value("MessID").longValue(), last);
        last = rs->value("MessID").longValue();
    }
}

TEST_F(SampleTest, LegendGivesTheMinimumShortCircuitCurrent)
{
    // The legend's Grenzwert is the minimum short-circuit current text for the circuit's device; a
    // circuit without a device has an empty limit.
    const struct { const char* circuit; std::string limit; } cases[] = {
        {"Steckdosen Küche (B16)", ">80"},
        {"Backofen (C32)", ">320"},
        {"Zuleitung UV Laden (gG25)", ">183"},
        {"Reserve (ohne Sicherung)", ""},
    };
    for (const auto& c : cases) {
        auto rs = front_->openRecordset("SELECT * FROM A_StromkreisLegende WHERE StromkreisID = " +
                                        std::to_string(circuit(c.circuit)));
        ASSERT_FALSE(rs->eof()) << c.circuit;
        EXPECT_EQ(text(rs->value("Grenzwert")), c.limit) << c.circuit;
        const rt::Variant type = rs->value("SicherungstypID");
        // The device id is neither Null nor 0 exactly when a limit text is expected.
        EXPECT_EQ(!type.isNull() && type.longValue() != 0, !c.limit.empty()) << c.circuit;
    }
}

TEST_F(SampleTest, LimitTablesAnswerTheControlsQueries)
{
    auto back = engine_.defaultWorkspace().openDatabase(summary_.backendPath);
    // The RCD limit table is looked up by Faktor and Selektive, and each combination must match
    // exactly one row. The factor 1 selective row gives the ">130" minimum that the cold-room
    // circuit's fast-tripping place falls below.
    const struct { const char* where; const char* field; const char* value; } cases[] = {
        {"Faktor = 1/2 AND Selektive = -1", "fit min", ">500"},
        {"Faktor = 1 AND Selektive = 0", "fit max", "<300"},
        {"Faktor = 5 AND Selektive = 0", "fit max", "<40"},
        {"Faktor = 1 AND Selektive = -1", "fit min", ">130"},
        {"Faktor = 2 AND Selektive = -1", "fit max", "<200"},
    };
    for (const auto& c : cases) {
        auto rs = back->openRecordset(std::string("SELECT * FROM 0100_GrenzwertRCD WHERE ") + c.where);
        ASSERT_EQ(count(*rs), 1) << c.where;
        EXPECT_EQ(text(rs->value(c.field)), c.value) << c.where;
    }
    // Prüfspannung is compared as text, so the literal is quoted.
    auto iso = back->openRecordset("SELECT * FROM 0100_GrenzwertISO WHERE Prüfspannung = '250'");
    ASSERT_FALSE(iso->eof());
    EXPECT_EQ(text(iso->value("Grenzwert")), ">0,5");
}

TEST_F(SampleTest, SortedQueryOrdersByPlace)
{
    auto rs = openQuery(*front_, query::MessVonStromSortiert, circuit("Werkstatt Keller"));
    std::vector<std::string> places;
    for (; !rs->eof(); rs->moveNext()) places.push_back(text(rs->value("EigeneNr")));
    // Places come sorted, and the rows of a place stay together: two, two and three rows, as the
    // sample builder wrote them.
    EXPECT_EQ(places, (std::vector<std::string>{"001", "001", "002", "002", "003", "003", "003"}));
    EXPECT_EQ(rs->fields().count(), static_cast<int>(messungColumns().size()));
}

// A small pair built through the API: one circuit whose places are given
// row by row, and a second circuit with the same place numbers.
class PlaceQueryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The front end is created before any rows exist and links to the back end by path, so
        // rows written afterwards can be seen through it.
        const fs::path dir = scratch();
        auto& ws = engine_.defaultWorkspace();
        const Replica replica = sampleReplica();
        back_ = createBackend(ws, (dir / "be.mdb").string(), replica);
        front_ = createFrontend(ws, (dir / "fe.mde").string(), (dir / "be.mdb").string(), replica);
        CircuitWriter w(*back_, replica);
        // No test row is made here, so the plan's first value is 0, and no places are generated;
        // rows are added next.
        CircuitPlan plan{0, "F1", "Prüfstromkreis", "B16", "", 0, 1, {}};
        sid_ = w.addCircuit(plan).stromkreisId;
        // ids_ holds the new MessIDs in the order the rows are given, so ids_[k] matches row k in
        // the comments.
        ids_ = w.addMeasurements(sid_, {
            {{"EigeneNr", ""}},                                             // 0: empty place, first row
            {{"EigeneNr", ""}, {"LOW", "0,21"}},                            // 1
            {{"LoopRS", "0,5"}, {"VISO", "500"}, {"FIFaktor", "x1"}},       // 2: null place
            {{"EigeneNr", "001"}},                                          // 3: first row of 001, empty
            {{"EigeneNr", "001"}, {"LoopRS", ""}, {"LoopIKRS", ""}},        // 4: empty texts
            {{"EigeneNr", "001"}, {"Bemerkung", "Dose defekt"}},            // 5: remark only
            {{"EigeneNr", "001"}},                                          // 6: empty
        });
        // The neighbour gets two generated places; the tests rely on one of them being 001.
        other_ = w.addCircuit({0, "F2", "Nachbar", "C16", "", 2, 1, {}}).stromkreisId;
        // Limit rows are added only for the first circuit.
        w.addLimitRows(sid_);
    }

    std::vector<std::int32_t> messIds(engine::Recordset& rs)
    {
        std::vector<std::int32_t> ids;
        if (rs.bof() && rs.eof()) return ids;   // empty: MoveFirst raises 3021
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) ids.push_back(rs.value("MessID").longValue());
        return ids;
    }

    engine::Engine engine_{rt::Regional::german()};
    std::shared_ptr<engine::Database> back_, front_;
    std::int32_t sid_ = 0, other_ = 0;
    std::vector<std::int32_t> ids_;
};

TEST_F(PlaceQueryTest, PlacesOfACircuitWithBlankForEmpty)
{
    // Lists the circuit's places. A Null place and an empty-text place both read as "" through
    // text().
    auto places = openQuery(*front_, query::AnzahlPlaetze, sid_);
    ASSERT_EQ(places->fields()[0].name(), "EigeneNr");
    std::vector<std::string> found;
    for (; !places->eof(); places->moveNext()) found.push_back(text(places->value(0)));
    EXPECT_NE(std::find(found.begin(), found.end(), "001"), found.end());
    EXPECT_NE(std::find(found.begin(), found.end(), ""), found.end());

    // A single blank as the place parameter selects the rows whose place is empty or Null: rows 0,
    // 1 and 2.
    auto blank = openQuery(*front_, query::Plaetze, sid_, " ");
    EXPECT_EQ(messIds(*blank), (std::vector<std::int32_t>{ids_[0], ids_[1], ids_[2]}));
    auto first = openQuery(*front_, query::Plaetze, sid_, "001");
    EXPECT_EQ(messIds(*first), (std::vector<std::int32_t>{ids_[3], ids_[4], ids_[5], ids_[6]}));
    // The same place number in the neighbour circuit returns only that circuit's own row.
    EXPECT_EQ(count(*openQuery(*front_, query::Plaetze, other_, "001")), 1);

    // PlaetzeGrenzwert selects the same rows as Plaetze for the same parameters.
    auto limits = openQuery(*front_, query::PlaetzeGrenzwert, sid_, " ");
    EXPECT_EQ(messIds(*limits), (std::vector<std::int32_t>{ids_[0], ids_[1], ids_[2]}));
}

TEST_F(PlaceQueryTest, PlaceQueryKeepsTheGroupsAdjacent)
{
    auto rs = openQuery(*front_, query::Plaetze, sid_, "001");
    const auto names = fieldNames(*rs);
    EXPECT_EQ(names.front(), "EigeneNr");
    EXPECT_EQ(names.back(), "MessID");
    // Each run must appear as consecutive fields in this order. start >= 1 also keeps every run
    // after EigeneNr at index 0.
    const std::vector<std::vector<std::string>> runs = {
        {"LoopRS", "LoopIKRS", "LoopRI", "LoopIKRI", "VISO", "RISO"},
        {"FIT", "FGRAD", "FIIDN", "FIIMESS", "FIUB", "FIRE"},
        {"Energy", "Power"},
        {"SchutzpegelUAC", "SchutzpegelUDC"},
        {"LoopRPE", "LoopRN", "LoopRL"},
    };
    for (const auto& run : runs) {
        const int start = indexOf(names, run[0]);
        ASSERT_GE(start, 1) << run[0];
        for (std::size_t k = 1; k < run.size(); ++k) EXPECT_EQ(indexOf(names, run[k]), start + int(k)) << run[k];
    }
    // Every measurement field is present in the place query, and none of them sits at index 0.
    for (const auto& n : measurementFieldNames()) EXPECT_GE(indexOf(names, n), 1) << n;
}

TEST_F(PlaceQueryTest, PlaceCursorsAreUpdatable)
{
    auto rs = openQuery(*front_, query::Plaetze, sid_, " ");
    ASSERT_TRUE(rs->updatable());
    // edit applies to the current row, the first row of the blank place, which is row 0; the
    // back-end check below reads DREH there.
    rs->edit();
    rs->field("DREH") = "rechts";
    rs->update();

    auto limits = openQuery(*front_, query::PlaetzeGrenzwert, sid_, " ");
    ASSERT_TRUE(limits->updatable());
    // Moves the limit cursor to row 2, then writes one limit field to an empty text and sets
    // LoopRS; the check below reads LoopRS from the limit table.
    limits->findFirst("[MessID]= " + std::to_string(ids_[2]));
    ASSERT_FALSE(limits->noMatch());
    limits->edit();
    limits->field("fit min") = "";
    limits->field("LoopRS") = "<1,44";
    limits->update();

    // Compaction searches a clone of the place cursor for a row whose group
    // fields are empty texts (Null is not empty text there).
    auto place = openQuery(*front_, query::Plaetze, sid_, "001");
    auto target = place->clone();
    // Matches row 4, whose LoopRS and LoopIKRS are empty texts, and not rows 3, 5 or 6, which
    // never set them.
    target->findFirst("LoopRS = ''And LoopIKRS = ''");
    ASSERT_FALSE(target->noMatch());
    EXPECT_EQ(target->value("MessID").longValue(), ids_[4]);

    auto check = back_->openRecordset("SELECT LoopRS FROM 0100_Grenzwert WHERE MessID = " + std::to_string(ids_[2]));
    EXPECT_EQ(text(check->value(0)), "<1,44");
    auto m = back_->openRecordset("SELECT DREH FROM 0100_Messung WHERE MessID = " + std::to_string(ids_[0]));
    EXPECT_EQ(text(m->value(0)), "rechts");
}

TEST_F(PlaceQueryTest, EmptyRowsOfAPlaceAreDeletableExceptTheFirst)
{
    const struct { const char* place; std::vector<std::int32_t> empty; } cases[] = {
        {" ", {}},                     // row 0 is the place's first row; 1 and 2 hold values
        {"001", {ids_[4], ids_[6]}},   // empty texts count as empty; a remark does not
    };
    for (const auto& c : cases) {
        auto rs = openQuery(*front_, query::LeerezeilenLoeschen, sid_, c.place);
        EXPECT_EQ(messIds(*rs), c.empty) << c.place;
    }
    auto rs = openQuery(*front_, query::LeerezeilenLoeschen, sid_, "001");
    // Deleting every listed row leaves 001 with its first row and the remark row.
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) rs->deleteRecord();
    auto left = openQuery(*front_, query::Plaetze, sid_, "001");
    EXPECT_EQ(messIds(*left), (std::vector<std::int32_t>{ids_[3], ids_[5]}));
}

TEST_F(PlaceQueryTest, LimitRowsFollowDeviceVoltageAndFactor)
{
    // Limit row of row 2, a B16 circuit; the texts expected below are what addLimitRows produced
    // for it.
    auto rs = back_->openRecordset("SELECT * FROM 0100_Grenzwert WHERE MessID = " + std::to_string(ids_[2]));
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(text(rs->value("LoopIKRS")), ">80");
    EXPECT_EQ(text(rs->value("LoopRS")), "<2,88");
    EXPECT_EQ(text(rs->value("RISO")), ">1");
    EXPECT_EQ(text(rs->value("fit max")), "<300");
    EXPECT_EQ(text(rs->value("DREH")), "1");
    EXPECT_EQ(rs->value("StromkreisID").longValue(), sid_);

    CircuitWriter w(*back_, sampleReplica());
    // Every row already has its limit row, so a second call adds none; addLimitRows can be
    // repeated.
    EXPECT_EQ(w.addLimitRows(sid_), 0);   // nothing missing any more
}

TEST_F(PlaceQueryTest, IdentifiersComeFromTheReplicaBlock)
{
    EXPECT_EQ(ids_.front(), 1 * 100000000 + 10000);   // offset factor 1, first MessID
    // The LastID kept for the measurement table at offset factor 1 must equal the highest MessID
    // written.
    auto rs = back_->openRecordset("SELECT LastID FROM IDIncrement WHERE OffsetFaktor = 1 And TabelleName = '0100_Messung'");
    ASSERT_FALSE(rs->eof());
    auto max = back_->openRecordset("SELECT Max(MessID) AS M FROM 0100_Messung");
    EXPECT_EQ(rs->value(0).longValue(), max->value(0).longValue());
    // The sample replica must be registered in the front end under its description.
    auto rep = front_->openRecordset("SELECT Description FROM MSysReplicas WHERE ReplicaID = " +
                                     sampleReplica().sqlLiteral());
    ASSERT_FALSE(rep->eof());
    EXPECT_EQ(text(rep->value(0)), sampleReplica().description);
}

TEST(LimitLayout, LimitFieldsMatchMeasurementFields)
{
    const auto& cols = grenzwertColumns();
    ASSERT_GE(cols.size(), 4u);
    // The first limit column is a counter, and MessID and StromkreisID are the last two.
    EXPECT_TRUE(cols.front().counter);
    EXPECT_EQ(cols[cols.size() - 2].name, "MessID");
    EXPECT_EQ(cols.back().name, "StromkreisID");
    // Every column between the counter and MessID must also be a measurement field, except "fit
    // min" and "fit max", which both stand for FIT.
    for (std::size_t i = 1; i + 2 < cols.size(); ++i) {
        const std::string& n = cols[i].name;
        if (n == "fit min" || n == "fit max") continue;
        EXPECT_GE(messungIndex(n), 0) << n;
    }
    // Every field that compaction moves and every evaluated column has a limit.
    auto has = [&](const std::string& n) {
        return std::any_of(cols.begin(), cols.end(), [&](const Column& c) { return c.name == n; });
    };
    for (const auto& group : measurementGroups())
        for (const auto& f : group) EXPECT_TRUE(has(f == "FIT" ? "fit min" : f)) << f;
}

TEST(Readings, DecimalCommaTexts)
{
    // decimalText rounds to d places and writes a decimal comma: 0.005 becomes "0,01", 49.95
    // becomes "50,0", and -1.25 becomes "-1,3", so halves round away from zero.
    const struct { double v; int d; const char* want; } cases[] = {
        {0.4, 2, "0,40"}, {3.1, 2, "3,10"}, {0.005, 2, "0,01"}, {231, 0, "231"}, {49.95, 1, "50,0"}, {-1.25, 1, "-1,3"},
    };
    for (const auto& c : cases) EXPECT_EQ(decimalText(c.v, c.d), c.want) << c.v;
    // Place numbers are zero-padded to three digits; longer numbers stay as they are.
    EXPECT_EQ(placeNumber(7), "007");
    EXPECT_EQ(placeNumber(1234), "1234");
}

TEST(Readings, SplitKeepsGroupsTogether)
{
    ReadingGenerator gen(7);
    PlaceProfile p;
    p.device = &deviceType("B16");
    p.rcd = true;
    p.threePhase = true;
    const Row place = gen.place(p);
    // Each measurement group must lie wholly in one row or be absent from it. The three row sizes
    // must add up to the place's field count, so no field is lost or repeated.
    const auto rows = splitOverRows(place, 3);
    ASSERT_EQ(rows.size(), 3u);
    std::size_t fields = 0;
    for (const auto& r : rows) {
        EXPECT_FALSE(r.empty());
        fields += r.size();
        for (const auto& group : measurementGroups()) {
            const auto in = std::count_if(group.begin(), group.end(), [&](const std::string& f) { return r.count(f) != 0; });
            const auto total = std::count_if(group.begin(), group.end(), [&](const std::string& f) { return place.count(f) != 0; });
            EXPECT_TRUE(in == 0 || in == total) << group[0];
        }
    }
    EXPECT_EQ(fields, place.size());
    EXPECT_EQ(text(place.at("DREH")), "rechts");
    // Loop resistance within the B16 device's range, written with a comma.
    const std::string rs = text(place.at("LoopRS"));
    // The value must use a comma, not a point. It is turned back into a point so stod can check
    // that it is below 2.3.
    ASSERT_EQ(rs.find('.'), std::string::npos);
    EXPECT_LT(std::stod(rs.substr(0, rs.find(',')) + "." + rs.substr(rs.find(',') + 1)), 2.3);
}

} // namespace
