#include "sql/SqlError.h"

#include "runtime/Text.h"

namespace engine::sql {

namespace {
// The engine's description with every placeholder replaced by the detail
// (an empty detail leaves the quotes empty: the translator always names
// what it refers to).
std::string describe(int number, const std::string& d) {
    // A statement form without support is described by what was refused.
    if (number == code::NotSupported && !d.empty()) return d;
    const char* text = err::text(number);
    if (!text) return d.empty() ? "Syntax error." : d;
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p == '|') out += d;
        else out += *p;
    }
    return out;
}
} // namespace

rt::Error sqlError(int number, const std::string& detail) {
    return rt::Error(number, describe(number, detail), "engine");
}

void checkObjectName(const std::string& name) {
    bool bad = name.empty() || name.front() == ' ' || rt::text::len(name) > 64;
    for (unsigned char c : name) bad = bad || c < 0x20 || c == 0x7F || c == '.' || c == '!' || c == '`' || c == '[' || c == ']';
    if (bad) throw sqlError(code::InvalidName, name);
}

} // namespace engine::sql
