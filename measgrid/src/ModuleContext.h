#pragma once
// The module context of measgrid: services::ModuleContext over the
// library's state, and the per-user settings of the library.
#include "MeasState.h"
#include "services/ModuleContext.h"

namespace measgrid {

// Per-user settings of the library: application name and section.
inline constexpr const char* kSettingsApp = "measgrid";
inline constexpr const char* kSettingsSection = "GridMessung";

using ModuleContext = services::ModuleContext<MeasState>;
using services::reportError;

} // namespace measgrid
