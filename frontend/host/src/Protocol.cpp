/*
 * Builds the printable protocol of one circuit from the measurement grid as the user sees it and
 * from the database. readEquipmentTable turns the stored equipment cells of a test into a dense
 * table that keeps only rows and columns with text. protocolFromGrid walks the grid's visible data
 * rows and columns and makes one Reading of each shown value. It adds the limit texts from the
 * Grenzwert recordset and takes the verdict from the cell's bold and colour marks. heading joins a
 * column's three heading rows.
 */
#include "Protocol.h"

#include <ctime>
#include <map>
#include <set>

#include "Limits.h"
#include "engine/Recordset.h"
#include "grid/FlexGrid.h"
#include "runtime/Convert.h"
#include <algorithm>
#include "sampledb/Layout.h"

namespace host {

namespace {

// Grid rows 0 to 3 are headings. Columns up to kLastEvaluated get a limit and a verdict, and
// columns up to kLastShown are printed.
constexpr int kFirstDataRow = 4;
constexpr int kLastEvaluated = 21;
constexpr int kLastShown = 42;            // Bemerkung; 43 is the circuit key
constexpr tk::Color kRed = 0x0000FF, kBlue = 0xFF0000;   // BGR

// Columns whose values are settings of the test, never judged.
bool judged(const std::string& field) {
    return field != "EigeneNr" && field != "VISO" && field != "FGRAD" && field != "FIFaktor" && field != "FIIDN";
}

// The heading rows 1 to 3 of a column on one line. The grid breaks long
// words as "Kurzschluß- strom"; on one line they are whole again.
std::string heading(const grid::FlexGrid& g, int col) {
    std::string out;
    for (int r = 1; r <= 3; ++r) {
        std::string t(g.textView(r, col));
        if (t.empty()) continue;
        if (!out.empty()) out += ' ';
        out += t;
    }
    // Rejoins words broken with a hyphen: in "Kurzschluß- strom" the '-' follows a non-space and
    // is followed by a space and a lowercase 's', so two characters are erased and
    // "Kurzschlußstrom" is left. A free-standing " - " and a dash before a capital letter stay.
    for (std::size_t i = 1; i + 2 < out.size(); ++i)
        if (out[i] == '-' && out[i + 1] == ' ' && out[i - 1] != ' ' && out[i + 2] >= 'a' && out[i + 2] <= 'z')
            out.erase(i, 2);
    return out;
}

} // namespace

EquipmentTable readEquipmentTable(engine::Database& db, std::int32_t testId, const rt::Regional& regional) {
    // Keyed by (row, column), so a later record of the same position overwrites an earlier one,
    // and iteration runs row by row, column by column.
    std::map<std::pair<int, int>, std::string> cells;
    auto rs = db.openRecordset(std::string("SELECT Zeile, Spalte, Inhalt FROM ") + sampledb::table::Betriebsmittel +
                                   " WHERE PrüfungID = " + std::to_string(testId),
                               engine::RecordsetType::Snapshot);
    for (; !rs->eof(); rs->moveNext()) {
        const rt::Variant row = rs->value("Zeile"), col = rs->value("Spalte"), text = rs->value("Inhalt");
        if (row.isNull() || col.isNull()) continue;
        const int r = rt::toLong(row, regional), c = rt::toLong(col, regional);
        if (r < 0 || c < 0) continue;
        cells[{r, c}] = text.isNull() ? std::string() : rt::textOf(text, regional);
    }
    rs->close();

    // A text in row 0 adds its column and a text in column 0 adds its row; cells from row 0 and
    // column 0 are fetched through cell. Example: "Typ" at (0,0), "Nr" at (0,3) and "Zange" at
    // (5,0) give cols {3} and rows {5}, so headings ["Typ","Nr"] and one row ["Zange",""].
    std::set<int> rows, cols;
    for (const auto& [at, text] : cells) {
        if (text.empty()) continue;
        if (at.first > 0) rows.insert(at.first);
        if (at.second > 0) cols.insert(at.second);
    }
    auto cell = [&](int r, int c) {
        const auto it = cells.find({r, c});
        return it == cells.end() ? std::string() : it->second;
    };
    EquipmentTable t;
    t.headings.push_back(cell(0, 0));
    for (int c : cols) t.headings.push_back(cell(0, c));
    for (int r : rows) {
        std::vector<std::string> line{cell(r, 0)};
        for (int c : cols) line.push_back(cell(r, c));
        t.rows.push_back(std::move(line));
    }
    return t;
}

Protocol protocolFromGrid(const grid::FlexGrid& g, engine::Database& db, const CircuitInfo& circuit,
                          const rt::Regional& regional) {
    Protocol p;
    p.circuit = circuit;
    p.equipment = readEquipmentTable(db, circuit.testId, regional);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    p.date = rt::shortDateText(rt::dateSerial(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday), regional);

    auto limits = db.openRecordset(sampledb::table::Grenzwert, engine::RecordsetType::Snapshot);
    const bool anyLimits = !(limits->eof() && limits->bof());
    const int lastCol = std::min(g.cols() - 1, kLastShown);
    for (int r = kFirstDataRow; r < g.rows(); ++r) {
        const std::int32_t messId = g.rowData(r);
        // A MessID of 0 marks a non-data row and height 0 a hidden row; neither is printed.
        if (messId == 0 || g.rowHeight(r) == 0) continue;
        PlaceReadings place;
        place.messId = messId;
        place.place = std::string(g.textView(r, 1));
        bool hasLimitRow = false;
        if (anyLimits) {
            // Moves the recordset to the first limit row of this MessID. noMatch tells whether
            // there is one, and the value reads below come from that row.
            limits->findFirst("MessID = " + std::to_string(messId));
            hasLimitRow = !limits->noMatch();
        }
        for (int c = 2; c <= lastCol; ++c) {
            if (g.colWidth(c) == 0) continue;
            Reading reading;
            reading.value = std::string(g.textView(r, c));
            if (reading.value.empty()) continue;
            reading.heading = heading(g, c);
            const std::string field = measurementField(c);
            if (c <= kLastEvaluated && judged(field)) {
                std::string limit;
                if (hasLimitRow) {
                    for (const auto& f : limitFieldsOf(field)) {
                        const rt::Variant v = limits->value(f);
                        const std::string t = v.isNull() ? std::string() : rt::textOf(v, regional);
                        if (t.empty()) continue;
                        limit += (limit.empty() ? "" : " ") + t;
                    }
                }
                reading.limit = limit;
                const bool bold = g.fontBoldAt(r, c);
                const tk::Color colour = g.foreColorAt(r, c);
                // The marks win over the limits. Passed needs a limit text, except FIIMESS, which
                // passes without one. No mark and no limit leaves Verdict::None.
                if (bold && colour == kRed) reading.verdict = Verdict::Failed;
                else if (bold && colour == kBlue) reading.verdict = Verdict::NotEvaluable;
                else if (!limit.empty() || field == "FIIMESS") reading.verdict = Verdict::Passed;
            }
            place.readings.push_back(std::move(reading));
        }
        p.places.push_back(std::move(place));
    }
    limits->close();
    return p;
}

} // namespace host
