/*
 * Gives the display name of each FieldType, and "Unknown" for a value outside the enumerators.
 */
#include "engine/Errors.h"

#include "engine/Types.h"

namespace engine {

const char* fieldTypeName(FieldType t) {
    switch (t) {
    case FieldType::Boolean: return "Boolean";
    case FieldType::Byte: return "Byte";
    case FieldType::Integer: return "Integer";
    case FieldType::Long: return "Long";
    case FieldType::Currency: return "Currency";
    case FieldType::Single: return "Single";
    case FieldType::Double: return "Double";
    case FieldType::Date: return "Date";
    case FieldType::Binary: return "Binary";
    case FieldType::Text: return "Text";
    case FieldType::Memo: return "Memo";
    }
    return "Unknown";
}

} // namespace engine
