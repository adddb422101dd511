/*
 * Turns a key value into the text of a whole number, or throws an error built by the caller.
 * notNumber receives the text the user would see for a value that is not a whole number. missing
 * covers Empty, Null and text that is blank after trimming.
 */
#include "services/Schluessel.h"

#include <cmath>

#include "runtime/Convert.h"
#include "runtime/Text.h"

namespace services {

std::string Schluesseltext(const rt::Variant& key, const rt::Regional& regional,
                           const std::function<rt::Error()>& missing,
                           const std::function<rt::Error(const std::string& shown)>& notNumber) {
    switch (key.type()) {
    case rt::VarType::Integer: return std::to_string(key.integerValue());
    case rt::VarType::Long: return std::to_string(key.longValue());
    case rt::VarType::Double: {
        const double d = key.doubleValue();
        // The value must be finite, integral and below 1e15 in magnitude, so the cast to long long
        // is exact: 42.0 gives "42", while 2.5 throws with its regional text.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return std::to_string(static_cast<long long>(d));
        throw notNumber(rt::numberToText(d, regional));
    }
    case rt::VarType::String: {
        const std::string s = rt::text::trim(key.stringValue());
        if (s.empty()) break;
        // At most one leading sign is allowed. A lone "+" or "-" leaves digits false and throws;
        // "+12" returns "12"; "-007" comes back unchanged.
        const std::size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
        bool digits = i < s.size();
        for (std::size_t k = i; k < s.size(); ++k)
            if (s[k] < '0' || s[k] > '9') digits = false;
        if (!digits) throw notNumber(s);
        return s[0] == '+' ? s.substr(1) : s;
    }
    case rt::VarType::Empty:
    case rt::VarType::Null: break;
    case rt::VarType::Object: throw notNumber(rt::typeName(key.type()));
    default: throw notNumber(rt::textOf(key, regional));   // a Boolean, a date: as the user writes them
    }
    throw missing();
}

} // namespace services
