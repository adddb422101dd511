#pragma once
// The text order of the dialect: one collation for every comparison of
// texts (ORDER BY, <, =, BETWEEN, IN, Min/Max, DISTINCT, GROUP BY, LIKE
// ranges, Find and its hash index).
//
// ICU's collator for German at secondary strength: case is ignored,
// diacritics count for equality, and a letter with a diacritic sorts
// beside its base letter (a < ä < b). Texts are UTF-8; an ill-formed byte
// counts as U+FFFD.
//
// The collation is registered with each connection as JETNOCASE and
// applied in the SQL the translator emits (never declared in a file's
// schema, so the files stay readable for any SQLite tool).
#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;

namespace engine::sql {

inline constexpr const char* kCollationName = "JETNOCASE";

// <0, 0, >0 in the collation's order.
int collate(std::string_view a, std::string_view b);
inline bool collateEqual(std::string_view a, std::string_view b) { return collate(a, b) == 0; }

// ICU's sort key at the collation's strength: collate(a, b) == 0 exactly
// when the keys are equal, and keys compare (memcmp) as the texts do.
std::string collationKey(std::string_view s);

// A hash of the sort key: texts that collate equal hash equal.
std::uint64_t collationHash(std::string_view s);

// Registers JETNOCASE with a connection.
void registerCollation(sqlite3* db);

} // namespace engine::sql
