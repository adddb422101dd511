/*
 * Keeps grid column widths in one settings section under keys "ColWidth" plus the column index,
 * and reads them back lazily. StoredWidths fetches every entry of its section on the first query
 * and keeps that copy for its lifetime, matching keys without regard to case and falling back to
 * the default width. saveColumnWidths writes all qualifying columns in a single saveSettings call.
 */
#include "services/ColumnWidths.h"

#include "grid/FlexGrid.h"
#include "runtime/Convert.h"
#include "runtime/Text.h"
#include "runtime/Variant.h"
#include "settings/Store.h"

namespace services {

namespace {
std::string keyOf(int c) { return "ColWidth" + std::to_string(c); }
} // namespace

StoredWidths::StoredWidths(settings::Store& store, std::string app, std::string section,
                           const rt::Regional& regional, std::int32_t defaultWidth)
    : store_(store), app_(std::move(app)), section_(std::move(section)), regional_(regional),
      default_(defaultWidth) {}

std::int32_t StoredWidths::of(int c) {
    // The section is read once per object, so a value saved after the first query is not seen by
    // this object.
    if (!entries_) entries_ = store_.getAllSettings(app_, section_);
    const std::string key = keyOf(c);
    for (const auto& [k, v] : *entries_)
        if (rt::text::equalsNoCase(k, key)) return rt::toLong(rt::Variant(v), regional_);
    return default_;
}

void saveColumnWidths(const grid::FlexGrid& fg, settings::Store& store, const std::string& app,
                      const std::string& section) {
    std::vector<std::pair<std::string, std::string>> widths;
    for (int i = 0; i < fg.cols(); ++i) {
        const int w = fg.colWidth(i);
        // Columns of zero or negative width (hidden ones) are not written, so they read back later
        // as the default width; when no column qualifies, nothing is saved at all.
        if (w > 0) widths.emplace_back(keyOf(i), std::to_string(w));
    }
    if (!widths.empty()) store.saveSettings(app, section, widths);
}

} // namespace services
