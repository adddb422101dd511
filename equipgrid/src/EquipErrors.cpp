/*
 * Builds the three errors equipgrid raises itself, each with its number from EquipErrors.h, a
 * German message and the source name equipgrid. notSet takes the runtime's object-not-set error,
 * marked with the same source.
 */
#include "EquipErrors.h"

namespace equipgrid::err {

namespace {
constexpr const char* kSource = "equipgrid";
}

rt::Error noTest() {
    return rt::Error(NoTest, "Keine Prüfung gewählt: ohne PrüfungID können die Betriebsmittel nicht gelesen werden.",
                     kSource);
}

// The shown text goes into the message as given, between apostrophes.
rt::Error testNotNumber(const std::string& shown) {
    return rt::Error(TestNotNumber, "PrüfungID '" + shown + "' ist keine Zahl.", kSource);
}

rt::Error noRecordId(const std::string& table) {
    return rt::Error(NoRecordId, "Für " + table + " wurde keine neue ID vergeben; es wurde nichts gespeichert.",
                     kSource);
}

rt::Error notSet() { return rt::objectNotSetError(kSource); }

} // namespace equipgrid::err
