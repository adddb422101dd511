#pragma once
// Limit values and evaluation of the measurement grid.
//
// Every measurement row of 0100_Messung has one row of limits in
// 0100_Grenzwert. GrenzwerteAnlegen creates it when it is missing (from the
// standard limits, the insulation limit of the test voltage, the circuit's
// protective device and the residual-current device's trip times);
// MesswertBewerten evaluates one field of a measurement row against its
// limit; MarkCell shows the result in the grid's current cell.
//
// Failure handling: each of GrenzwerteAnlegen, SchleifenGrenzwert,
// MesswertBewerten and GrenzwertVergleich catches the errors of its own
// body, shows one message box "<number> <description>" with an OK button
// only and returns its fallback: nothing (a started limit row is cancelled,
// never stored), "", 0 and 0. FaktorErmitteln cannot fail (LimitRules.h).
//
// Databases: the limit tables are read from BackendDB (MeasState::backend);
// a missing BackendDB is error 91, reported like any other.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "LimitRules.h"
#include "ModuleContext.h"
#include "runtime/Error.h"
#include "runtime/Variant.h"

namespace engine { class Database; class Recordset; }
namespace grid { class FlexGrid; }

namespace measgrid {

// The insulation limit query for a test voltage. The voltage is a text
// constant of the statement; an apostrophe in it is doubled, so it cannot
// end the constant early.
std::string GrenzwertIsoSql(std::string_view viso);
// The trip-time limit query for the test factor as entered ('x1/2 S' ->
// "... WHERE Faktor = 1/2 AND Selektive = -1"; '' -> "Faktor = 1 AND
// Selektive = 0"). The factor goes into the statement as it stands, so the
// engine computes '1/2'.
std::string GrenzwertRcdSql(std::string_view fiFaktor);

// The reference rows that new limit rows are made from, looked up once per
// loading: the first row of 0100_GrenzwertStandard, and the result of each
// distinct insulation query (GrenzwertIsoSql) and trip-time query
// (GrenzwertRcdSql), kept by statement text. The statements are those run
// for a single row, so a loading creates exactly the rows that one lookup
// per row would create, and a lookup that fails (no trip-time row for the
// factor, a factor the statement cannot take, an empty standard table)
// fails again with the same error for every row that needs it.
// Valid for one loading: the reference tables are not watched for changes.
class LimitSources {
public:
    // regional: the settings the lookups' texts are read with.
    LimitSources(engine::Database& backend, const rt::Regional& regional) : backend_(backend), regional_(regional) {}
    LimitSources(const LimitSources&) = delete;
    LimitSources& operator=(const LimitSources&) = delete;

    // Name of field i of the standard table (3265 beyond its fields).
    const std::string& standardName(int i);
    // Field i of the standard table's first row (3021 when it has none).
    const rt::Variant& standardValue(int i);
    // "" & Grenzwert of the first row for the test voltage; nullopt when
    // the query yields no row.
    const std::optional<std::string>& isoLimit(const std::string& viso);
    // "fit min" and "fit max" of the first row for the factor as entered
    // (3021 when the query yields no row).
    const std::pair<rt::Variant, rt::Variant>& rcdLimits(const std::string& fiFaktor);

private:
    template <class T> struct Lookup {
        std::optional<T> value;
        std::optional<rt::Error> error;
        const T& get() const {
            if (error) throw *error;
            return *value;
        }
    };
    void readStandard();

    engine::Database& backend_;
    const rt::Regional& regional_;
    bool standardRead_ = false;
    std::vector<std::string> standardNames_;
    std::optional<std::vector<rt::Variant>> standardValues_;
    std::optional<rt::Error> standardError_;
    std::unordered_map<std::string, Lookup<std::optional<std::string>>> iso_;
    std::unordered_map<std::string, Lookup<std::pair<rt::Variant, rt::Variant>>> rcd_;
};

// Positions the limit cursor on the limit row of the measurement row that
// mess stands on, creating that row first when it is missing. legend is
// the circuit's A_StromkreisLegende cursor (its first row is used).
// sources: the loading's lookups; without, the reference tables are read
// for this row alone. Returns true when the limit cursor stands on the
// row's limit row, false after a failure (reported in its message box):
// the cursor then stands anywhere, and the row has no limits to read.
bool GrenzwerteAnlegen(engine::Recordset& limits, engine::Recordset& mess, engine::Recordset& legend,
                       const ModuleContext& ctx, LimitSources* sources = nullptr);

std::string SchleifenGrenzwert(std::string_view limit, const ModuleContext& ctx);
EvalCode GrenzwertVergleich(std::string_view value, std::string_view limit, const ModuleContext& ctx);

// Evaluates field position pos of the measurement row against the limit
// row the limit cursor stands on (GrenzwerteAnlegen positions it).
// DREH compares the words for "Rechts"/"Links" of the current language.
// A null limit cursor stands for a row without limits (its creation
// failed): every limit reads as the empty text, no usable limit, so the
// fields compared with a limit give 2 and nothing else is reported.
EvalCode MesswertBewerten(engine::Recordset& mess, std::int32_t pos, engine::Recordset* limit,
                          const ModuleContext& ctx);
inline EvalCode MesswertBewerten(engine::Recordset& mess, std::int32_t pos, engine::Recordset& limit,
                                 const ModuleContext& ctx) {
    return MesswertBewerten(mess, pos, &limit, ctx);
}

// Cell marks of the evaluation codes (OLE colours).
inline constexpr std::uint32_t kColorFails = 0x0000FFu;          // red
inline constexpr std::uint32_t kColorPasses = 0x80000012u;       // button text
inline constexpr std::uint32_t kColorNotEvaluable = 0xFF0000u;   // blue

// Marks the grid's current cell for code: -1 bold red, 0 plain in the
// button text colour, 2 bold blue; any other code changes nothing. Callers
// mark only while LimitSupport is true.
void MarkCell(grid::FlexGrid& fg, EvalCode code);

} // namespace measgrid
