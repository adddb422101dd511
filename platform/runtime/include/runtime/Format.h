#pragma once
// Format() and Str() as the classic runtime has them, under the given
// regional settings.
#include <string>
#include <string_view>

#include "runtime/Regional.h"
#include "runtime/Variant.h"

namespace rt {

// Format(value, format).
//
// Named formats (ignoring case): "General Number", "Currency", "Fixed",
// "Standard", "Percent", "Scientific", "Yes/No", "True/False", "On/Off",
// "General Date", "Long Date", "Medium Date" (dd-mmm-yy), "Short Date",
// "Long Time", "Medium Time" (hh:nn AM/PM), "Short Time" (hh:nn).
//
// Custom formats, up to four sections split by ";" (positive; negative;
// zero; Null for numbers, text; empty text for texts):
//   numbers  0 (digit or 0)  # (digit or nothing)  . (decimal separator)
//            , (grouping between digit places; before the point or at the
//            end it divides by 1000)  % (times 100)  E+ E- e+ e- (exponent)
//   dates    d dd ddd dddd ddddd (short date) dddddd (long date)  w q y
//            m mm mmm mmmm (m after h or before s: minutes)  yy yyyy
//            h hh n nn s ss  AM/PM am/pm A/P a/p AMPM  c (general date)
//            ttttt (long time)  / (the regional date separator)  :
//   texts    @ (character or blank)  & (character or nothing)  < (lower
//            case) > (upper case) ! (fill from the left)
//   literals \x, "text"; other characters stand for themselves.
// "." and "," in the output are the regional decimal and grouping
// separators. As the classic function: a point in the format is always
// shown (Format(5, "#.##") is "5."), a negative number that rounds to zero
// keeps its sign, rounding is half away from zero on the value's 15
// significant digits.
// Numbers given as texts (read with the settings) and date texts (short
// date form or ISO) are formatted as numbers and dates; other texts with a
// number or date format come back unchanged. A number with a date format is
// a date serial. Null gives Null unless a fourth section says otherwise.
// Names of months and days follow Regional::language (German or English);
// Yes/No, True/False and On/Off give the English words, as "" & True does.
Variant format(const Variant& v, std::string_view fmt, const Regional& r);

// Str(n): "." as decimal separator whatever the settings, a leading blank
// for a number that is not negative.
std::string str(double d);

} // namespace rt
