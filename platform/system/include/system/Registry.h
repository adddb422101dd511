#pragma once
// Registry: keys and values in the calling convention of the classic
// registry API (RegOpenKeyA, RegQueryValueExA, RegCloseKey: return codes,
// value types, query sizes), kept in a text file in the format of registry
// exports.
//
// Where: the file named by the environment variable PG_REGISTRY_FILE; else
// $XDG_CONFIG_HOME/pruefgrid/registry.reg; else
// $HOME/.config/pruefgrid/registry.reg. The process-wide registry reads it
// on first use (Registry::process()); a missing file is an empty registry.
//
// File format (UTF-8 text, LF or CR LF, a leading BOM accepted):
//
// | Line                                  | Meaning                                  |
// |---------------------------------------|------------------------------------------|
// | Windows Registry Editor Version 5.00  | header (optional; REGEDIT4 too)          |
// | [HKEY_LOCAL_MACHINE\Software\...]     | starts a key; its parents exist too      |
// | [-HKEY_...\...]                       | removes a key and everything below it    |
// | "Name"="text"                         | REG_SZ; \\ and \" escape inside quotes   |
// | @="text"                              | the key's default (unnamed) value        |
// | "Name"=dword:0000000a                 | REG_DWORD, 8 hex digits at most          |
// | "Name"=hex:01,ff                      | REG_BINARY                               |
// | "Name"=hex(N):..                      | type N; types 1, 2 and 7 (text, expandable |
// |                                       | text, text list) hold UTF-16LE, as exports |
// |                                       | write them, and are read back as UTF-8     |
// | "Name"=-                              | removes the value                        |
// | ; comment, empty line                 | ignored                                  |
//
// A hex line ending in "\" continues on the next line. Lines that fit none
// of these are skipped. Key and value names compare ignoring case (ICU's
// simple case mapping, every script).
// Root keys: HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE,
// HKEY_USERS.
//
// Data as queried: REG_SZ and REG_EXPAND_SZ as the text's bytes plus one
// closing NUL (the size counts it); NUL characters inside the text (from
// hex(1) data) are kept. REG_DWORD as 4 bytes little-endian. Others as
// stored.
//
// Not thread-safe: one thread uses a Registry object.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

using HKEY = std::int32_t;
using LONG = std::int32_t;
using DWORD = std::uint32_t;

inline constexpr HKEY HKEY_CLASSES_ROOT = static_cast<HKEY>(0x80000000u);
inline constexpr HKEY HKEY_CURRENT_USER = static_cast<HKEY>(0x80000001u);
inline constexpr HKEY HKEY_LOCAL_MACHINE = static_cast<HKEY>(0x80000002u);
inline constexpr HKEY HKEY_USERS = static_cast<HKEY>(0x80000003u);

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_MULTI_SZ = 7;

inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;
inline constexpr LONG ERROR_MORE_DATA = 234;

struct RegValue {
    DWORD type = REG_NONE;
    std::string data;  // as queried (see above)
};

class Registry {
public:
    Registry() = default;
    // Reads a file; a missing file gives an empty registry.
    static Registry fromFile(const std::filesystem::path& file);
    static Registry fromText(std::string_view text);
    // The file the environment names (see above).
    static std::filesystem::path fileFromEnvironment();

    // The registry of the process, read from fileFromEnvironment() on first
    // use; reload() reads the file again (and drops the open handles).
    static Registry& process();
    static void reload();

    LONG openKey(HKEY key, std::string_view subKey, HKEY* result);
    LONG queryValue(HKEY key, std::string_view name, DWORD* type, unsigned char* data, DWORD* cbData) const;
    LONG closeKey(HKEY key);

    // The full name of an open or root key ("HKEY_LOCAL_MACHINE\Software"),
    // empty for an unknown handle.
    std::string keyName(HKEY key) const;
    bool hasKey(std::string_view fullName) const;
    std::size_t skippedLines() const { return skipped_; }

private:
    struct Key {
        std::string name;                       // spelling of the file
        std::map<std::string, RegValue> values;  // by lower-case name
    };
    void parse(std::string_view text);
    Key& makeKey(const std::string& fullName);

    std::map<std::string, Key> keys_;      // by lower-case full name
    std::map<HKEY, std::string> open_;     // handle -> lower-case full name
    HKEY nextHandle_ = 0x100;
    std::size_t skipped_ = 0;
};

// The classic calls on the process-wide registry. cbData is in and out:
// the buffer's size in, the value's size out. With data null only type and
// size are returned; a buffer too small gives ERROR_MORE_DATA and the size
// needed. An empty or null name is the default value. `reserved` must be
// null.
LONG RegOpenKeyA(HKEY key, const char* subKey, HKEY* result);
LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, unsigned char* data,
                      DWORD* cbData);
LONG RegCloseKey(HKEY key);

} // namespace sys
