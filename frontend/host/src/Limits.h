#pragma once
// The limit values of measurement places (table 0100_Grenzwert, one row per
// measurement row, reached through the front-end's link) for one grid
// column of the measurement control, as the limits dialog shows and
// stores them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Database.h"
#include "runtime/Regional.h"

namespace host {

// The MessIDs of the control's limits request, "MessID = 17 OR MessID =
// 18 ...". The text is parsed, never put into a statement as it stands;
// anything else raises 5.
std::vector<std::int32_t> parseMessIdCriteria(std::string_view criteria);

// The measurement field shown in grid column col (field col - 1 of
// 0100_Messung); "" outside the catalog.
std::string measurementField(int col);

// The limit fields of a measurement field: "fit min" and "fit max" for FIT,
// else the field of the same name; none for a field without limits.
std::vector<std::string> limitFieldsOf(const std::string& measurementField);

// Whether text can be stored as a limit of field: empty (no limit), "<" or
// ">" followed by a number in the regional settings, and for DREH "1" or
// "2". Returns the reason when it cannot.
std::optional<std::string> limitProblem(const std::string& field, const std::string& text, const rt::Regional& r);

struct LimitRow {
    std::int32_t messId = 0;
    std::string place;                  // EigeneNr of the measurement row
    std::string value;                  // the measured value of the column
    bool hasLimits = false;             // a 0100_Grenzwert row exists
    std::vector<std::string> limits;    // one per limit field
};

class LimitsStore {
public:
    LimitsStore(engine::Database& frontend, rt::Regional regional) : db_(frontend), regional_(std::move(regional)) {}

    // Rows in the order of ids; a MessID without a measurement row is left out.
    std::vector<LimitRow> read(const std::vector<std::int32_t>& ids, int col) const;

    // Checks every limit first (380 "Invalid property value" naming the
    // place and the text; nothing is written then), then writes them in one
    // transaction (an engine error rolls all back). Rows without a limit
    // row are skipped.
    void write(const std::vector<LimitRow>& rows, int col);

private:
    engine::Database& db_;
    rt::Regional regional_;
};

} // namespace host
