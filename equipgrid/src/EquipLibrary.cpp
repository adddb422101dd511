/*
 * Builds the type description of the library: one class Betriebsmittel with its default and event
 * interfaces, and its members in the order they are registered here. Each member name is bound to
 * a getter, setter or method of Betriebsmittel. The constructor registers everything, and addClass
 * then hands the built class to the descriptor.
 */
#include "EquipLibrary.h"

#include "Betriebsmittel.h"

namespace equipgrid {

using hosting::byRef;
using hosting::param;
using hosting::ParamType;

EquipLibrary::EquipLibrary() : LibraryDescriptor(kTypeLibraryName, kTypeLibraryId) {
    hosting::ClassBuilder<Betriebsmittel> b(kClassName, kClassId);
    b.defaultInterface(kInterfaceName, kInterfaceId).eventInterface(kEventInterfaceName, kEventInterfaceId);

    // A get and a let under one name are two members with that name. Their order here is the order
    // the member table lists them in.
    b.get("PrüfungID", ParamType::Variant, &Betriebsmittel::pruefungID);
    b.let("PrüfungID", {param("New_PrüfungID", ParamType::Variant)}, &Betriebsmittel::setPruefungID);
    b.get("trelvanReplicaID", ParamType::Variant, &Betriebsmittel::trelvanReplicaID);
    b.let("trelvanReplicaID", {param("S_trelvanReplicaID", ParamType::Variant)},
          &Betriebsmittel::setTrelvanReplicaID);
    // trelvanDB is an Object property, so it is assigned with set rather than let.
    b.get("trelvanDB", ParamType::Object, &Betriebsmittel::trelvanDB);
    b.set("trelvanDB", {param("New_trelvanDB", ParamType::Object)}, &Betriebsmittel::setTrelvanDB);
    b.method("Save", {}, ParamType::Void, &Betriebsmittel::save);
    b.method("SpeicherAlsStandard", {}, ParamType::Void, &Betriebsmittel::speicherAlsStandard);
    // Sprache, AppPath and AllowEdits take their value by reference. For Sprache the let is
    // registered before the get, unlike the other properties.
    b.let("Sprache", {byRef("sSprache", ParamType::String)}, &Betriebsmittel::setSprache);
    b.get("Sprache", ParamType::String, &Betriebsmittel::sprache);
    b.get("AppPath", ParamType::String, &Betriebsmittel::appPath);
    b.let("AppPath", {byRef("sAppPath", ParamType::String)}, &Betriebsmittel::setAppPath);
    // The 16-bit value is kept as given: only -1 is true (1 is not).
    b.let("AllowEdits", {byRef("sAllowEdits", ParamType::Variant)}, &Betriebsmittel::setAllowEdits);
    b.get("AllowEdits", ParamType::Variant, &Betriebsmittel::allowEdits);
    addClass(b.build());
}

} // namespace equipgrid
