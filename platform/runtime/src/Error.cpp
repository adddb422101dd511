/*
 * Builds the runtime's Error exceptions: the constructor keeps number, description and source and
 * hands the description to std::runtime_error as what(), and each helper returns an Error with a
 * fixed err:: number and message.
 */
#include "runtime/Error.h"

#include <utility>

namespace rt {

// The base is initialised first, so runtime_error gets its copy of description before the member
// takes it by move.
Error::Error(int number, std::string description, std::string source)
    : std::runtime_error(description),
      number_(number),
      description_(std::move(description)),
      source_(std::move(source)) {}

// The helpers return the Error rather than throw it; callers write throw overflowError().
Error overflowError() { return Error(err::Overflow, "Overflow"); }
Error typeMismatchError() { return Error(err::TypeMismatch, "Type mismatch"); }
Error invalidUseOfNullError() { return Error(err::InvalidUseOfNull, "Invalid use of Null"); }
Error subscriptError() { return Error(err::SubscriptOutOfRange, "Subscript out of range"); }
Error invalidCallError() { return Error(err::InvalidProcedureCall, "Invalid procedure call or argument"); }
Error objectNotSetError(std::string source) {
    return Error(err::ObjectNotSet, "Object variable or With block variable not set", std::move(source));
}

} // namespace rt
