/*
 * Loads registry data in the .reg export text format and answers Windows-style key and value
 * queries from it. parse fills keys_, which maps each lowercased full key path to a Key with its
 * display name and its values keyed by lowercased name. openKey turns a path into a numeric handle
 * recorded in open_, which queryValue and closeKey look up, so a handle belongs to the instance
 * that issued it. The process-wide instance is built lazily from the file the environment names,
 * and RegOpenKeyA, RegQueryValueExA and RegCloseKey all go through it.
 */
#include "system/Registry.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "runtime/Text.h"

namespace sys {
namespace {

// The predefined root handles with their names; they need no openKey, and closing them does
// nothing.
const struct {
    HKEY handle;
    const char* name;
} kRoots[] = {
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},
    {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"},
    {HKEY_USERS, "HKEY_USERS"},
};

// Names compare ignoring case in every script, as the registry's do.
std::string lower(std::string_view s) { return rt::text::lower(s); }

// Strips spaces and tabs at both ends and a carriage return at the end, so files with CRLF line
// ends parse like LF ones.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Joins the key path's parts with single backslashes (no empty parts).
std::string normalizeKeyPath(std::string_view path) {
    std::string out;
    std::size_t i = 0;
    while (i < path.size()) {
        std::size_t j = path.find('\\', i);
        if (j == std::string_view::npos) j = path.size();
        if (j > i) {
            if (!out.empty()) out += '\\';
            out.append(path.substr(i, j - i));
        }
        i = j + 1;
    }
    return out;
}

// Compares one path part with the four root names, ignoring case, so the file may spell them in
// any case.
bool isRootName(std::string_view name) {
    for (const auto& r : kRoots)
        if (lower(name) == lower(r.name)) return true;
    return false;
}

// A quoted name or text: returns the unescaped text and moves pos past the
// closing quote; false when it does not close.
bool readQuoted(std::string_view line, std::size_t& pos, std::string& out) {
    if (pos >= line.size() || line[pos] != '"') return false;
    ++pos;
    out.clear();
    while (pos < line.size()) {
        char c = line[pos++];
        if (c == '"') return true;
        // A backslash makes the next character literal, so an escaped quote or backslash becomes
        // part of the text.
        if (c == '\\' && pos < line.size()) c = line[pos++];
        out += c;
    }
    return false;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Parses comma-separated two-digit hex bytes, with blanks allowed around each: "01, ff" gives
// bytes 0x01 and 0xFF. Empty input is valid and gives no bytes. An empty or one-digit piece fails,
// and so does a trailing comma as in "01,".
bool parseHexBytes(std::string_view s, std::string& out) {
    out.clear();
    s = trim(s);
    if (s.empty()) return true;
    std::size_t i = 0;
    while (i < s.size()) {
        std::string_view part = s.substr(i, s.find(',', i) - i);
        i += part.size() + 1;
        part = trim(part);
        if (part.size() != 2) return false;
        int hi = hexDigit(part[0]), lo = hexDigit(part[1]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
    }
    return s.back() != ',';
}

void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// UTF-16LE bytes to UTF-8; the text's closing NUL is dropped (it is added
// again on querying), NULs inside stay. Unpaired surrogates become U+FFFD.
std::string utf16leToUtf8(const std::string& bytes) {
    std::vector<std::uint16_t> units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        units.push_back(static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[i]) |
                                                   static_cast<unsigned char>(bytes[i + 1]) << 8));
    if (!units.empty() && units.back() == 0) units.pop_back();
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        std::uint32_t u = units[i];
        // A high surrogate followed by a low one combines: D83D DE00 gives 0x10000 + (0x3D << 10)
        // + 0x200 = 0x1F600.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            u = 0x10000 + ((u - 0xD800) << 10) + (units[++i] - 0xDC00);
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            u = 0xFFFD;
        }
        appendUtf8(out, u);
    }
    return out;
}

std::unique_ptr<Registry>& processRegistry() {
    static std::unique_ptr<Registry> registry;
    return registry;
}

} // namespace

Registry Registry::fromFile(const std::filesystem::path& file) {
    Registry r;
    std::ifstream in(file, std::ios::binary);
    // A missing or unreadable file gives an empty registry rather than an error.
    if (!in) return r;
    std::ostringstream text;
    text << in.rdbuf();
    r.parse(text.str());
    return r;
}

Registry Registry::fromText(std::string_view text) {
    Registry r;
    r.parse(text);
    return r;
}

// PG_REGISTRY_FILE comes first; otherwise registry.reg is looked for under pruefgrid in
// XDG_CONFIG_HOME, or in ~/.config, or in ./.config when HOME is unset.
std::filesystem::path Registry::fileFromEnvironment() {
    if (const char* f = std::getenv("PG_REGISTRY_FILE"); f && *f) return f;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
        return std::filesystem::path(x) / "pruefgrid" / "registry.reg";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".config" / "pruefgrid" / "registry.reg";
}

Registry& Registry::process() {
    auto& r = processRegistry();
    if (!r) r = std::make_unique<Registry>(fromFile(fileFromEnvironment()));
    return *r;
}

// Builds a fresh instance from the file; handles issued by the old one are unknown to it.
void Registry::reload() {
    processRegistry() = std::make_unique<Registry>(fromFile(fileFromEnvironment()));
}

Registry::Key& Registry::makeKey(const std::string& fullName) {
    // The parents exist as well, as they do in the registry.
    for (std::size_t at = fullName.find('\\'); at != std::string::npos; at = fullName.find('\\', at + 1)) {
        // For HKEY_CURRENT_USER\A\B this creates entries for HKEY_CURRENT_USER and
        // HKEY_CURRENT_USER\A before the key itself; an entry that already exists keeps its first
        // spelling as its name.
        auto& parent = keys_[lower(fullName.substr(0, at))];
        if (parent.name.empty()) parent.name = fullName.substr(0, at);
    }
    auto& key = keys_[lower(fullName)];
    if (key.name.empty()) key.name = fullName;
    return key;
}

void Registry::parse(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    Key* current = nullptr;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string line(trim(text.substr(pos, end - pos)));
        pos = end + 1;
        // Hex data continued on the following lines.
        while (!line.empty() && line.back() == '\\' && line.find("=hex") != std::string::npos && pos < text.size()) {
            end = text.find('\n', pos);
            if (end == std::string_view::npos) end = text.size();
            line.pop_back();
            line += trim(text.substr(pos, end - pos));
            pos = end + 1;
        }
        std::string_view l = line;
        if (l.empty() || l.front() == ';' || l == "Windows Registry Editor Version 5.00" || l == "REGEDIT4") continue;
        if (l.front() == '[') {
            // Any section line ends the previous key, so values after a malformed or foreign
            // section line are skipped rather than added to the key before it.
            current = nullptr;
            if (l.back() != ']') {
                ++skipped_;
                continue;
            }
            std::string_view inner = l.substr(1, l.size() - 2);
            // A leading minus, as in [-HKEY_CURRENT_USER\X], deletes the key instead of opening
            // it.
            bool remove = !inner.empty() && inner.front() == '-';
            if (remove) inner.remove_prefix(1);
            std::string name = normalizeKeyPath(inner);
            std::string root = name.substr(0, name.find('\\'));
            // The first path part must be a root name; any other section is counted in skipped_.
            if (!isRootName(root)) {
                ++skipped_;
                continue;
            }
            if (remove) {
                std::string low = lower(name);
                // Deletes the key and every key below it; the backslash in the prefix test keeps a
                // sibling such as X2 when X is removed.
                for (auto it = keys_.begin(); it != keys_.end();)
                    it = (it->first == low || it->first.starts_with(low + "\\")) ? keys_.erase(it) : std::next(it);
            } else {
                current = &makeKey(name);
            }
            continue;
        }
        // A value line.
        std::string name;
        std::size_t p = 0;
        if (l.front() == '@') {
            p = 1;
        } else if (!readQuoted(l, p, name)) {
            ++skipped_;
            continue;
        }
        while (p < l.size() && (l[p] == ' ' || l[p] == '\t')) ++p;
        // A value needs an open key and an equals sign after its name; otherwise the line is
        // counted in skipped_.
        if (!current || p >= l.size() || l[p] != '=') {
            ++skipped_;
            continue;
        }
        std::string_view data = trim(l.substr(p + 1));
        RegValue value;
        bool ok = true;
        if (data == "-") {
            current->values.erase(lower(name));
            continue;
        } else if (data.starts_with("\"")) {
            std::size_t q = 0;
            // A string must close and have nothing after its closing quote.
            ok = readQuoted(data, q, value.data) && trim(data.substr(q)).empty();
            value.type = REG_SZ;
        } else if (data.starts_with("dword:")) {
            std::string_view digits = data.substr(6);
            std::uint32_t n = 0;
            // dword takes one to eight hex digits and stores them as four bytes, low byte first:
            // dword:00000010 gives 10 00 00 00.
            ok = !digits.empty() && digits.size() <= 8;
            for (char c : digits) {
                int d = hexDigit(c);
                if (d < 0) ok = false;
                n = n * 16 + static_cast<std::uint32_t>(d < 0 ? 0 : d);
            }
            for (int i = 0; i < 4; ++i) value.data += static_cast<char>((n >> (8 * i)) & 0xFF);
            value.type = REG_DWORD;
        } else if (data.starts_with("hex:")) {
            ok = parseHexBytes(data.substr(4), value.data);
            value.type = REG_BINARY;
        } else if (data.starts_with("hex(")) {
            // hex(t): gives the type number t in hex before the bytes; string types are held as
            // UTF-16LE in the file and turned into UTF-8 here.
            std::size_t close = data.find("):");
            ok = close != std::string_view::npos && close > 4;
            if (ok) {
                std::uint32_t t = 0;
                for (char c : data.substr(4, close - 4)) {
                    int d = hexDigit(c);
                    if (d < 0) ok = false;
                    t = t * 16 + static_cast<std::uint32_t>(d < 0 ? 0 : d);
                }
                ok = ok && parseHexBytes(data.substr(close + 2), value.data);
                value.type = t;
                if (ok && (t == REG_SZ || t == REG_EXPAND_SZ || t == REG_MULTI_SZ)) value.data = utf16leToUtf8(value.data);
            }
        } else {
            ok = false;
        }
        // A malformed value is dropped and counted, and any earlier value of the same name stays
        // in place.
        if (!ok) {
            ++skipped_;
            continue;
        }
        current->values[lower(name)] = std::move(value);
    }
}

// Root handles map to their fixed names; other handles go through open_ to the stored key's
// display name.
std::string Registry::keyName(HKEY key) const {
    for (const auto& r : kRoots)
        if (r.handle == key) return r.name;
    auto it = open_.find(key);
    if (it == open_.end()) return {};
    auto k = keys_.find(it->second);
    return k == keys_.end() ? std::string() : k->second.name;
}

bool Registry::hasKey(std::string_view fullName) const {
    return keys_.count(lower(normalizeKeyPath(fullName))) > 0;
}

// An empty subkey gives a new handle to the same key, and a bare root name opens even when no key
// under it was defined.
LONG Registry::openKey(HKEY key, std::string_view subKey, HKEY* result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    std::string base = keyName(key);
    if (base.empty()) return ERROR_INVALID_HANDLE;
    std::string sub = normalizeKeyPath(subKey);
    std::string full = lower(sub.empty() ? base : base + "\\" + sub);
    if (!keys_.count(full) && !isRootName(full)) return ERROR_FILE_NOT_FOUND;
    HKEY handle = nextHandle_;
    nextHandle_ += 4;
    open_[handle] = full;
    *result = handle;
    return ERROR_SUCCESS;
}

// With data null, only the needed size goes to cbData. With a buffer too small, the needed size is
// written and ERROR_MORE_DATA returned with nothing copied. The type is written whenever type is
// given.
LONG Registry::queryValue(HKEY key, std::string_view name, DWORD* type, unsigned char* data, DWORD* cbData) const {
    auto it = open_.find(key);
    if (it == open_.end()) return ERROR_INVALID_HANDLE;
    auto k = keys_.find(it->second);
    if (k == keys_.end()) return ERROR_FILE_NOT_FOUND;
    auto v = k->second.values.find(lower(name));
    if (v == k->second.values.end()) return ERROR_FILE_NOT_FOUND;
    const RegValue& value = v->second;
    std::string bytes = value.data;
    // Strings are stored without their terminator, so it is added here: a REG_SZ value abc needs 4
    // bytes, and a REG_MULTI_SZ value gets two NULs.
    if (value.type == REG_SZ || value.type == REG_EXPAND_SZ) bytes += '\0';
    if (value.type == REG_MULTI_SZ) bytes += std::string(2, '\0');
    if (type) *type = value.type;
    if (data && !cbData) return ERROR_INVALID_PARAMETER;
    DWORD size = static_cast<DWORD>(bytes.size());
    if (!data) {
        if (cbData) *cbData = size;
        return ERROR_SUCCESS;
    }
    if (*cbData < size) {
        *cbData = size;
        return ERROR_MORE_DATA;
    }
    std::memcpy(data, bytes.data(), size);
    *cbData = size;
    return ERROR_SUCCESS;
}

LONG Registry::closeKey(HKEY key) {
    for (const auto& r : kRoots)
        if (r.handle == key) return ERROR_SUCCESS;
    return open_.erase(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegOpenKeyA(HKEY key, const char* subKey, HKEY* result) {
    return Registry::process().openKey(key, subKey ? subKey : "", result);
}

LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, unsigned char* data,
                      DWORD* cbData) {
    if (reserved) return ERROR_INVALID_PARAMETER;
    // A null value name counts as empty and so reads the default value.
    return Registry::process().queryValue(key, valueName ? valueName : "", type, data, cbData);
}

LONG RegCloseKey(HKEY key) { return Registry::process().closeKey(key); }

} // namespace sys
