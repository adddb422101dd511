#pragma once
// Column widths kept in the per-user settings: one entry per grid column,
// key "ColWidth" followed by the column number in decimal, value the width
// in twips as decimal text, in the section a control library names.
//
// StoredWidths reads the section once (on the first width asked for) and
// answers every column from that copy: a loading asks for dozens of
// columns and must not read the store for each. A missing or unreadable
// entry gives the default.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Regional.h"

namespace grid { class FlexGrid; }
namespace settings { class Store; }

namespace services {

class StoredWidths {
public:
    StoredWidths(settings::Store& store, std::string app, std::string section, const rt::Regional& regional,
                 std::int32_t defaultWidth);
    // The stored width of column c; raises the conversion's error when the
    // stored text is no number.
    std::int32_t of(int c);

private:
    settings::Store& store_;
    std::string app_, section_;
    const rt::Regional& regional_;
    std::int32_t default_;
    std::optional<std::vector<std::pair<std::string, std::string>>> entries_;
};

// Stores the width of every column of the grid that is wider than 0, in one
// write of the store; hidden columns keep their stored value.
void saveColumnWidths(const grid::FlexGrid& fg, settings::Store& store, const std::string& app,
                      const std::string& section);

} // namespace services
