#pragma once
// The test protocol of one circuit, as the host prints it: the circuit's
// texts and, per measurement place, the readings the grid shows with their
// limits and verdicts. Built from the measurement control's grid (texts and
// marks as the user sees them) and the limit rows of the database.
#include <cstdint>
#include <string>
#include <vector>

#include "Catalog.h"
#include "engine/Database.h"
#include "runtime/Regional.h"

namespace grid { class FlexGrid; }

namespace host {

enum class Verdict { None, Passed, Failed, NotEvaluable };

struct Reading {
    std::string heading;     // "Widerstand Riso MOhm"
    std::string value;       // as shown
    std::string limit;       // "" when the field has none
    Verdict verdict = Verdict::None;
};

struct PlaceReadings {
    std::int32_t messId = 0;
    std::string place;       // grid column 1
    std::vector<Reading> readings;
};

// The equipment table of a test as stored in 0100_Betriebsmittel: the
// headings are row 0 (the corner cell, then the column headings), each row
// begins with its row heading. Rows and columns without any text are left
// out; rows are as wide as the headings.
struct EquipmentTable {
    std::vector<std::string> headings;
    std::vector<std::vector<std::string>> rows;
    bool empty() const { return rows.empty() && headings.size() <= 1 && (headings.empty() || headings[0].empty()); }
};

// The stored cells of test testId (a later row of the same cell wins, as
// the control loads them; cells with a position that is Null or negative
// are skipped).
EquipmentTable readEquipmentTable(engine::Database& frontend, std::int32_t testId, const rt::Regional& regional);

struct Protocol {
    CircuitInfo circuit;
    std::vector<PlaceReadings> places;
    EquipmentTable equipment;   // of the circuit's test
    std::string date;        // the day of printing, short date
};

// Reads the grid's data rows (row 4 on, with their MessID): every visible
// column 2 to 42 with a value; columns 1 to 21 get the verdict of their
// mark (bold red failed, bold blue not evaluable, else passed when a limit
// is set) and the limit of their field. The equipment table is that of
// the circuit's test.
Protocol protocolFromGrid(const grid::FlexGrid& grid, engine::Database& frontend, const CircuitInfo& circuit,
                          const rt::Regional& regional);

// Writes the protocol as a PDF file (A4). texts translates the captions.
// Raises 75 ("Path/File access error") when the file cannot be written.
void writeProtocolPdf(const Protocol& protocol, const Captions& texts, const std::string& path);
// The first page as a PNG image (A4 at 100 dpi), for a look without a PDF
// viewer. Raises 75 when the file cannot be written.
void writeProtocolImage(const Protocol& protocol, const Captions& texts, const std::string& path);

} // namespace host
