// Connect strings: "MS Access;pwd=secret;DATABASE=C:\x\be.mdb".
#include <string>

#include "runtime/Text.h"
#include "sql/Translator.h"

namespace engine::sql {

namespace {

// Only spaces are removed, not tabs or other whitespace, so a key written as " pwd " still
// matches.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

} // namespace

// Only the keys pwd and database are kept, compared case-insensitively. Any other pair is skipped,
// and a later duplicate overwrites an earlier one. In "MS Access;pwd=x" the first '=' lies behind
// the first ';', so "MS Access" is passed over as a segment without a value.
ConnectString parseConnect(std::string_view connect) {
    ConnectString out;
    std::size_t i = 0;
    while (i < connect.size()) {
        // key=value up to the next ";"; a value in braces may hold ";"
        // ("}}" inside stands for "}").
        std::size_t eq = connect.find('=', i);
        std::size_t semi = connect.find(';', i);
        // A segment with no '=' before its ';' is skipped. When no '=' follows at all, the rest of
        // the string is ignored.
        if (eq == std::string_view::npos || (semi != std::string_view::npos && semi < eq)) {
            if (semi == std::string_view::npos) break;
            i = semi + 1;
            continue;
        }
        const std::string key(trimmed(connect.substr(i, eq - i)));
        std::size_t v = eq + 1;
        while (v < connect.size() && connect[v] == ' ') ++v;
        std::string value;
        // Without a closing brace the value runs to the end of the string. Anything between the
        // closing brace and the next ';' is dropped, because the next key starts after that ';'.
        if (v < connect.size() && connect[v] == '{') {
            std::size_t k = v + 1;
            for (; k < connect.size(); ++k) {
                if (connect[k] == '}') {
                    if (k + 1 < connect.size() && connect[k + 1] == '}') {
                        value += '}';
                        ++k;
                        continue;
                    }
                    break;
                }
                value += connect[k];
            }
            semi = connect.find(';', k);
        } else {
            semi = connect.find(';', v);
            // Leading spaces were skipped above, but trailing spaces stay part of an unbraced
            // value.
            value = std::string(connect.substr(v, (semi == std::string_view::npos ? connect.size() : semi) - v));
        }
        if (rt::text::equalsNoCase(key, "pwd")) {
            out.password = value;
        } else if (rt::text::equalsNoCase(key, "database")) {
            out.database = value;
            out.hasDatabase = true;
        }
        if (semi == std::string_view::npos) break;
        i = semi + 1;
    }
    return out;
}

// This is the counterpart of parseConnect: a value that would not read back unchanged is put in
// braces, with each '}' doubled, so "a}b" becomes "{a}}b}". An empty value stays empty.
std::string quoteConnectValue(std::string_view value) {
    const bool plain = value.find(';') == std::string_view::npos && value.find('}') == std::string_view::npos &&
                       (value.empty() || (value.front() != '{' && value.front() != ' ' && value.back() != ' '));
    if (plain) return std::string(value);
    std::string out = "{";
    for (char c : value) {
        out += c;
        if (c == '}') out += '}';
    }
    out += '}';
    return out;
}

} // namespace engine::sql
