/*
 * Decides which fields of a place row make up one measurement, from a table of trigger names, each
 * with the span of positions relative to the trigger that its group covers. GruppeVon turns a
 * trigger's position into the group's absolute positions, adding three named fields for LoopRPE.
 * LeerKriterium joins those positions into a Find criterion that matches a row in which all of
 * them are empty.
 */
#include "CompactionRules.h"

#include <algorithm>

#include "engine/Errors.h"

namespace measgrid {

namespace {

struct Rule {
    const char* name;
    // The bounds are inclusive: {"LoopIKRS", -1, 0} at position 7 covers 6 and 7, the field before
    // the trigger and the trigger itself.
    int from, to;   // relative to the trigger
};

// The FI spans describe one block of six fields: FIT at 10 gives 10..15, and FIRE at 15 gives
// 10..15 as well, when the fields stand in that order.
constexpr Rule kRules[] = {
    {"DREH", 0, 0},           {"LOW", 0, 0},           {"ErdRO", 0, 0},      {"I_Zange", 0, 0},
    {"I_ZangePeak", 0, 0},    {"ErdRE", 0, 0},         {"LoopRS", 0, 1},     {"LoopRI", 0, 1},
    {"VISO", 0, 1},           {"SchutzpegelUAC", 0, 1}, {"Energy", 0, 1},    {"LoopIKRS", -1, 0},
    {"LoopIKRI", -1, 0},      {"RISO", -1, 0},         {"SchutzpegelUDC", -1, 0}, {"Power", -1, 0},
    {"FIT", 0, 5},            {"FGRAD", -1, 4},        {"FIIDN", -2, 3},     {"FIIMESS", -3, 2},
    {"FIUB", -4, 1},          {"FIRE", -5, 0},         {"LoopRPE", 0, 2},
};

// A linear search with exact, case-sensitive comparison; nullptr for a name not in the table.
const Rule* ruleOf(std::string_view name) {
    for (const Rule& r : kRules)
        if (name == r.name) return &r;
    return nullptr;
}

} // namespace

bool istAusloeser(std::string_view name) { return ruleOf(name) != nullptr; }

std::vector<int> GruppeVon(const std::vector<std::string>& names, int i) {
    std::vector<int> group;
    if (i < 0 || i >= static_cast<int>(names.size())) throw engine::err::make(engine::err::ItemNotFound);
    const Rule* r = ruleOf(names[i]);
    if (!r) return group;
    // Example: LoopRS at 4 gives {4, 5}; FIRE at 3 would need position -2 and raises ItemNotFound.
    for (int p = i + r->from; p <= i + r->to; ++p) {
        if (p < 0 || p >= static_cast<int>(names.size())) throw engine::err::make(engine::err::ItemNotFound);
        group.push_back(p);
    }
    if (names[i] == "LoopRPE") {
        for (const char* extra : {"Funktion", "Messwert", "Einheit"}) {
            // Found by name anywhere in the list, so these positions need not follow the trigger;
            // the first match counts.
            const auto it = std::find(names.begin(), names.end(), extra);
            if (it == names.end()) throw engine::err::make(engine::err::ItemNotFound, extra);
            group.push_back(static_cast<int>(it - names.begin()));
        }
    }
    return group;
}

std::string LeerKriterium(const std::vector<std::string>& names, const std::vector<int>& group) {
    std::string c;
    for (int p : group) {
        // Conditions are joined with "And " and no blank before it, so fields named A and B give
        // "A = ''And B = ''".
        if (!c.empty()) c += "And ";
        c += names[p] + " = ''";
    }
    return c;
}

} // namespace measgrid
