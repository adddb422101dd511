#pragma once
// The errors measgrid raises of its own, with the engine's numbers their
// callers know (engine/Errors.h), and their factories. Errors of the engine,
// the grid and the runtime pass through unchanged.
#include <cstdint>
#include <string>

#include "engine/Errors.h"
#include "runtime/Error.h"

namespace measgrid::err {

// No circuit identifier: the statements of a loading cannot be built.
inline constexpr int NoCircuit = engine::err::SyntaxError;                        // 3075
// A circuit identifier that is no whole number.
inline constexpr int CircuitNotNumber = engine::err::TypeMismatchInExpression;    // 3464
// A grid row whose measurement row the circuit's query no longer returns.
inline constexpr int RowGone = engine::err::RecordDeleted;                        // 3167

rt::Error noCircuit();
rt::Error circuitNotNumber(const std::string& shown);
rt::Error rowGone(std::int32_t messId, int gridRow);
rt::Error notSet();   // 91, the front-end or back-end database is not bound

} // namespace measgrid::err
