// The entry point of the shared library libequipgrid.so.
#include "EquipLibrary.h"

PG_CONTROL_LIBRARY_ENTRY(equipgrid::EquipLibrary)
