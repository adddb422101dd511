#pragma once
// EquipLibrary: the descriptor of the control library equipgrid (type
// library "trelvan") with its one class Betriebsmittel and the library-wide
// state, one EquipState per host thread.
#include "EquipState.h"
#include "hosting/LibraryDescriptor.h"
#include "hosting/PerThreadState.h"

namespace equipgrid {

inline constexpr const char* kTypeLibraryName = "trelvan";
inline constexpr const char* kTypeLibraryId = "E61B692D-DEF7-490E-A623-89059C866170";
inline constexpr const char* kClassName = "Betriebsmittel";
inline constexpr const char* kClassId = "98044432-25E1-4532-8780-1EF60AE134D0";
inline constexpr const char* kInterfaceName = "_Betriebsmittel";
inline constexpr const char* kInterfaceId = "A2EA029F-6E07-447D-8D6D-D81357A8502F";
inline constexpr const char* kEventInterfaceName = "__Betriebsmittel";
inline constexpr const char* kEventInterfaceId = "62A4CBFC-B232-48E7-81AF-1D1068CE6F88";

class EquipLibrary : public hosting::LibraryDescriptor {
public:
    EquipLibrary();
    hosting::PerThreadState<EquipState> state;
};

} // namespace equipgrid
