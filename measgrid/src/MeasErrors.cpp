/*
 * Builds the module's rt::Error values, each carrying its number, a German message for the user
 * and the source "measgrid".
 */
#include "MeasErrors.h"

namespace measgrid::err {

namespace {
constexpr const char* kSource = "measgrid";
}

rt::Error noCircuit() {
    return rt::Error(NoCircuit, "Kein Stromkreis gewählt: ohne StromkreisID können die Messungen nicht geladen werden.",
                     kSource);
}

rt::Error circuitNotNumber(const std::string& shown) {
    return rt::Error(CircuitNotNumber,
                     "StromkreisID '" + shown + "' ist keine Zahl; die Messungen werden nicht geladen.", kSource);
}

rt::Error rowGone(std::int32_t messId, int gridRow) {
    // The message's row number is the grid row minus 3, so grid row 4 shows as row 1.
    return rt::Error(RowGone,
                     "Messung " + std::to_string(messId) + " (Zeile " + std::to_string(gridRow - 3) +
                         ") gibt es im Stromkreis nicht mehr; ihre Werte wurden nicht gespeichert.",
                     kSource);
}

// Uses the runtime's object-not-set error, tagged with this module as source.
rt::Error notSet() { return rt::objectNotSetError(kSource); }

} // namespace measgrid::err
