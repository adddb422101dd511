#pragma once
// The one place the front-end reads regional settings: the system locale
// (QLocale::system()) turned into rt::Regional. The date form, language and
// currency come from the built-in table of the locale's name
// (rt::Regional::fromLocaleName); the decimal and grouping separators from
// the system locale itself, so a user's own separators win.
#include "runtime/Regional.h"

class QLocale;

namespace qtfront {

rt::Regional regionalOf(const QLocale& locale);
rt::Regional systemRegional();

} // namespace qtfront
