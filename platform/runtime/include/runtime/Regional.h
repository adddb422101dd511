#pragma once
// Regional settings: how numbers and dates are written and read in texts
// shown to or typed by the user. Read once from the user's locale and passed
// explicitly to every conversion that depends on it (no hidden global).
#include <string>

namespace rt {

struct Regional {
    std::string decimal = ".";          // decimal separator (one character)
    std::string grouping = ",";         // digit grouping separator (may be empty)
    std::string shortDate = "MM/dd/yyyy"; // d, dd, M, MM, yy, yyyy and literal separators
    // Text of a Boolean ("" & True). Every preset, german() included, keeps
    // the English words "True"/"False", as the classic runtime's "" & True
    // does; toBool() reads these texts and the English ones.
    std::string trueText = "True";
    std::string falseText = "False";
    // What Format() needs besides: the language of month and day names
    // ("de" German, anything else English), the long date and long time in
    // Format's own codes (d, dddd, m, mmmm, yyyy, h, hh, nn, ss, AM/PM), and
    // the currency symbol with its place ("1.234,50 €" / "$1,234.50").
    std::string language = "en";
    std::string longDate = "dddd, mmmm d, yyyy";
    std::string longTime = "h:nn:ss AM/PM";
    std::string currencySymbol = "$";
    bool currencyAfter = false;

    // The date separator of the short date form ("/" in a Format() date
    // stands for it): its first character that is no d, M or y.
    std::string dateSeparator() const;

    // German (decimal comma, "." grouping, dd.MM.yyyy) and English (US) settings.
    static Regional german();
    static Regional english();
    // From LC_ALL, LC_NUMERIC / LC_TIME, LANG (in that order of precedence):
    // the number separators from the first of LC_ALL, LC_NUMERIC, LANG that
    // is set, the date form from the first of LC_ALL, LC_TIME, LANG.
    // Unknown or C/POSIX locales give english().
    static Regional fromEnvironment();
    // From a locale name such as "de_DE.UTF-8", "de_AT", "en_GB", "C" (also
    // "de-DE"). Built-in tables by language and territory; the locales
    // installed on the system play no part. de_CH/de_LI: "." and "'";
    // en_GB/IE/AU/NZ/IN: "dd/MM/yyyy"; fr, it, es, nl, pt, pl, cs, da, sv,
    // nb, fi, ru, ... decimal comma with their grouping and date form;
    // unknown languages, "C", "POSIX" and "" give english().
    static Regional fromLocaleName(const std::string& name);
};

} // namespace rt
