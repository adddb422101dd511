#pragma once
// The module context of equipgrid: services::ModuleContext over the
// library's own state.
#include "EquipState.h"
#include "services/ModuleContext.h"

namespace equipgrid {

using ModuleContext = services::ModuleContext<EquipState>;
using services::reportError;

} // namespace equipgrid
