#pragma once
// The pure rules of compaction: which fields form one measurement (a group,
// recognised from its trigger field) and the Find criterion of a row in
// which the whole group is empty. Positions are those of the fields of the
// place query A_PlätzeVonStromkreis, from 0.
#include <string>
#include <string_view>
#include <vector>

namespace measgrid {

// Whether a field of this name starts a group (exact names).
bool istAusloeser(std::string_view name);

// The positions of the group whose trigger stands at position i of names,
// in the order the group is moved; empty when names[i] is no trigger. For
// LoopRPE the fields Funktion, Messwert and Einheit follow i .. i + 2, at
// their positions by name. A position outside the field list, or a
// missing named field, raises 3265 (item not found).
std::vector<int> GruppeVon(const std::vector<std::string>& names, int i);

// "<f1> = ''And <f2> = ''...": every field of the group empty.
std::string LeerKriterium(const std::vector<std::string>& names, const std::vector<int>& group);

} // namespace measgrid
