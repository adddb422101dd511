/*
 * Builds number, date and currency conventions (Regional records) from a POSIX-style locale name
 * or from the process environment, using fixed per-language tables instead of the locales
 * installed on the machine. fromEnvironment picks the numeric and time locale names separately,
 * and each is parsed by fromLocaleName, which splits off language and territory and hands them to
 * forLanguage. The result takes its number fields from the numeric locale and its date fields from
 * the time locale. make and the german/english presets supply the base records that forLanguage
 * adjusts per territory.
 */
#include "runtime/Regional.h"

#include <cstdlib>
#include <cstring>

namespace rt {

namespace {

// Sets only the two separators and the short date; every other field keeps the Regional default.
Regional make(const char* decimal, const char* grouping, const char* shortDate) {
    Regional r;
    r.decimal = decimal;
    r.grouping = grouping;
    r.shortDate = shortDate;
    return r;  // trueText/falseText stay "True"/"False"
}

std::string lowerAscii(std::string s) {
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string upperAscii(std::string s) {
    for (auto& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Exact, case-sensitive match, so callers must normalise case first; fromLocaleName lowers the
// language and uppers the territory before forLanguage uses this.
bool in(const std::string& v, std::initializer_list<const char*> list) {
    for (auto* x : list)
        if (v == x) return true;
    return false;
}

// Settings for a language ("de") and territory ("CH", may be empty). These are
// fixed tables, so the result never depends on the locales installed.
Regional forLanguage(const std::string& lang, const std::string& terr) {
    const char* nbsp = " ";  // plain blank; parseNumber also takes U+00A0/U+202F
    if (lang == "de") {
        if (in(terr, {"CH", "LI"})) {
            Regional r = Regional::german();
            r.decimal = ".";
            r.grouping = "'";
            r.currencySymbol = "CHF";
            return r;
        }
        return Regional::german();
    }
    if (lang == "en") {
        if (in(terr, {"GB", "IE", "AU", "NZ", "IN", "SG", "MT"})) {
            Regional r = make(".", ",", "dd/MM/yyyy");
            r.longDate = "dd mmmm yyyy";
            r.longTime = "hh:nn:ss";
            // GB gets the pound sign, IE and MT the euro sign, and the other listed territories a
            // dollar sign.
            r.currencySymbol = terr == "GB" ? "\u00a3" : terr == "IE" || terr == "MT" ? "\u20ac" : "$";
            return r;
        }
        // ZA and CA keep the English separators and change only the date order; US, an empty
        // territory and any unlisted one fall through to english().
        if (terr == "ZA") return make(".", ",", "yyyy/MM/dd");
        if (terr == "CA") return make(".", ",", "yyyy-MM-dd");
        return Regional::english();
    }
    if (lang == "fr") {
        if (terr == "CH") return make(".", "'", "dd.MM.yyyy");
        if (terr == "CA") return make(",", nbsp, "yyyy-MM-dd");
        return make(",", nbsp, "dd/MM/yyyy");
    }
    if (lang == "it") {
        if (terr == "CH") return make(".", "'", "dd.MM.yyyy");
        return make(",", ".", "dd/MM/yyyy");
    }
    if (lang == "es") {
        if (in(terr, {"MX", "US", "PR", "DO", "GT", "HN", "NI", "PA", "SV", "PE"}))
            return make(".", ",", "dd/MM/yyyy");
        return make(",", ".", "dd/MM/yyyy");
    }
    if (lang == "nl") {
        if (terr == "BE") return make(",", ".", "dd/MM/yyyy");
        return make(",", ".", "dd-MM-yyyy");
    }
    if (lang == "pt") return make(",", ".", "dd/MM/yyyy");
    if (lang == "da") return make(",", ".", "dd-MM-yyyy");
    if (lang == "sv") return make(",", nbsp, "yyyy-MM-dd");
    if (in(lang, {"nb", "no", "nn", "fi", "pl", "cs", "sk", "ru", "uk", "be", "bg", "et", "lv", "lt"}))
        return make(",", nbsp, "dd.MM.yyyy");
    if (lang == "hu") return make(",", nbsp, "yyyy.MM.dd.");
    if (in(lang, {"tr", "ro", "hr", "sl", "sr", "bs", "mk", "id"})) return make(",", ".", "dd.MM.yyyy");
    if (in(lang, {"el", "ca", "gl", "eu"})) return make(",", ".", "dd/MM/yyyy");
    if (in(lang, {"ja", "zh"})) return make(".", ",", "yyyy/MM/dd");
    if (lang == "ko") return make(".", ",", "yyyy-MM-dd");
    return Regional::english();
}

// A variable that is set but empty counts as unset, so an empty LC_ALL does not hide LC_NUMERIC,
// LC_TIME or LANG.
const char* env(const char* name) {
    const char* v = std::getenv(name);
    return (v && *v) ? v : nullptr;
}

} // namespace

Regional Regional::german() {
    Regional r = make(",", ".", "dd.MM.yyyy");
    r.language = "de";
    r.longDate = "dddd, d. mmmm yyyy";
    r.longTime = "hh:nn:ss";
    r.currencySymbol = "\u20ac";
    r.currencyAfter = true;
    return r;
}

// Example: "dd.MM.yyyy" gives "." and "yyyy-MM-dd" gives "-"; a format made only of d, M and y
// gives "/".
std::string Regional::dateSeparator() const {
    for (char c : shortDate)
        if (c != 'd' && c != 'M' && c != 'y') return std::string(1, c);
    return "/";
}

Regional Regional::english() {
    return make(".", ",", "MM/dd/yyyy");
}

// Example: "de_CH.UTF-8@euro" is cut to "de_CH", giving language "de" and territory "CH"; "en-gb"
// gives "en" and "GB".
Regional Regional::fromLocaleName(const std::string& name) {
    // language[_territory][.codeset][@modifier]; "-" is taken for "_" too.
    std::string n = name.substr(0, name.find_first_of(".@"));
    const auto sep = n.find_first_of("_-");
    std::string lang = lowerAscii(n.substr(0, sep));
    std::string terr = sep == std::string::npos ? std::string() : upperAscii(n.substr(sep + 1));
    // "C" has been lowered to "c" by this point; an empty name also ends here.
    if (lang.empty() || lang == "c" || lang == "posix") return english();
    return forLanguage(lang, terr);
}

// Each category takes LC_ALL first, then its own variable, then LANG, and finally "C".
Regional Regional::fromEnvironment() {
    const char* all = env("LC_ALL");
    const char* numeric = all ? all : env("LC_NUMERIC");
    const char* time = all ? all : env("LC_TIME");
    const char* lang = env("LANG");
    if (!numeric) numeric = lang;
    if (!time) time = lang;
    const Regional num = fromLocaleName(numeric ? numeric : "C");
    const Regional dates = fromLocaleName(time ? time : "C");
    // Separators and currency come from the numeric locale. Example: LC_NUMERIC=de_DE with
    // LANG=en_US gives decimal "," and shortDate "MM/dd/yyyy".
    Regional r = num;
    r.shortDate = dates.shortDate;
    r.language = dates.language;
    r.longDate = dates.longDate;
    r.longTime = dates.longTime;
    return r;
}

} // namespace rt
