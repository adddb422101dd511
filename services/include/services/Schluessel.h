#pragma once
// Schluesseltext: the text of a record key (a circuit's StromkreisID, a
// test's PrüfungID) as it goes into a statement - the whole number the key
// stands for, in decimal, and nothing else. A number (Integer, Long, a
// Double without fraction below 1e15) or a text of digits with an optional
// sign and surrounding blanks is taken; "+7" gives "7". Empty, Null and a
// blank text raise missing(); anything else raises notNumber(shown) with
// the value as the user would write it (numbers in the regional settings),
// so no statement is ever built around a key that is not a number.
#include <functional>
#include <string>

#include "runtime/Error.h"
#include "runtime/Regional.h"
#include "runtime/Variant.h"

namespace services {

std::string Schluesseltext(const rt::Variant& key, const rt::Regional& regional,
                           const std::function<rt::Error()>& missing,
                           const std::function<rt::Error(const std::string& shown)>& notNumber);

} // namespace services
