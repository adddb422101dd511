#pragma once
// The errors equipgrid raises of its own, with the engine's numbers their
// callers know (engine/Errors.h), and their factories. Errors of the engine,
// the grid and the runtime pass through unchanged.
#include <string>

#include "engine/Errors.h"
#include "runtime/Error.h"

namespace equipgrid::err {

// No test key (Empty, Null, a blank text): no statement can be built.
inline constexpr int NoTest = engine::err::SyntaxError;                        // 3075
// A test key that is no whole number.
inline constexpr int TestNotNumber = engine::err::TypeMismatchInExpression;    // 3464
// The record identifier allocator failed (it has shown its own message).
inline constexpr int NoRecordId = engine::err::InvalidArgument;                // 3001

rt::Error noTest();
rt::Error testNotNumber(const std::string& shown);
rt::Error noRecordId(const std::string& table);
rt::Error notSet();   // 91, trelvanDB is not set

} // namespace equipgrid::err
