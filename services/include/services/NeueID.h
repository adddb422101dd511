#pragma once
// NeueID: record identifiers that are unique across the replicas of a
// database. Each replica owns a block of 100,000,000 identifiers chosen by
// its offset factor (the number at the start of its description in
// MSysReplicas); within the block it counts per table in IDIncrement
// (OffsetFaktor, TabelleName, LastID). The first identifier of a table is
// offset factor x 100000000 + 10000, each further one one above the last.
//
// The allocator's state (IdAllocatorState) lives in the library's
// SharedState: one per library and host thread. The counter cursor stays
// open between calls, positioned on its IDIncrement row, so that the next
// call for the same table only edits that row; two empty arguments reset
// the state (a control's end).
//
// Failures (replica not found, Null description, overflow from offset
// factor 22 on, a cursor that cannot be opened or stored) end the call
// with an OK box "<number> <description>"; NeueID then returns the value as
// far as it was set (0 before the new value was read). A caller that must
// not go on with an identifier that was never counted uses
// NeueIDGezaehlt, which says whether the counter row was stored.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/Regional.h"
#include "runtime/Variant.h"
#include "services/ModuleContext.h"
#include "services/SharedState.h"

namespace engine {
class Database;
class Recordset;
}
namespace tk { class UiServices; }

namespace services {

// Identifiers per offset factor and the first identifier of a block.
inline constexpr std::int64_t kIdBlock = 100000000;
inline constexpr std::int64_t kFirstIdInBlock = 10000;

// Step 1 of NeueID for a non-empty source: the table name behind "FROM"
// (any case) up to the next blank, or the whole source without "FROM".
std::string idTableName(std::string_view sQuelle);

// The offset factor of a replica description: the number at its start
// (blanks skipped, "12 word" is 12, no number is 0), rounded halves to
// even. Error 6 beyond the 32-bit range.
std::int32_t offsetFactorOf(std::string_view description);

// offset factor x 100000000 + 10000 in 32-bit arithmetic; error 6 on
// overflow (offset factors beyond -21..21).
std::int32_t firstIdOf(std::int32_t offsetFaktor);

struct NeueIdResult {
    std::int32_t id = 0;    // the value as far as it was set
    bool counted = false;   // the counter row holding id was stored
};

// The non-template core: state is the library's shared state, db the
// library's database.
NeueIdResult neueIdCore(SharedState& state, const rt::Regional& regional, tk::UiServices& ui,
                        const std::function<void()>& beforeMessage, engine::Database& db,
                        std::string_view sTabelle, std::string_view sQuelle);

// What NeueID with two empty arguments does: the cached replica and table
// emptied, the counter cursor released; the offset factor stays.
void NeueIDZuruecksetzen(SharedState& state);

template <class State>
std::int32_t NeueID(const ModuleContext<State>& ctx, engine::Database& db, std::string_view sTabelle,
                    std::string_view sQuelle) {
    return neueIdCore(ctx.state, ctx.regional, ctx.ui, ctx.beforeMessage, db, sTabelle, sQuelle).id;
}

// NeueID that also says whether the identifier was counted (stored).
template <class State>
NeueIdResult NeueIDGezaehlt(const ModuleContext<State>& ctx, engine::Database& db, std::string_view sTabelle,
                            std::string_view sQuelle) {
    return neueIdCore(ctx.state, ctx.regional, ctx.ui, ctx.beforeMessage, db, sTabelle, sQuelle);
}

} // namespace services
