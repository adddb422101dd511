/*
 * Tests Registry, which parses registry-export text into keys and values and answers open, query
 * and close calls on them with the classic return codes. kExport contains each form the parser
 * handles: escaped strings, the default value, dword, hex, hex(2) and hex(1) data, a continued
 * line, deleted values and keys, a damaged line and an unknown root. query() reads a value with
 * the usual two calls, first for the size with a null buffer and then for the data. The last test
 * drives the process-wide registry through the RegOpenKeyA family, loading the file that
 * PG_REGISTRY_FILE names.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "system/Registry.h"

using namespace sys;
using namespace std::string_literals;

namespace {

// Later lines win. Gone is set and then deleted, and the [-...] line removes Software\Removed
// together with its subkey Below, which was defined just above it.
const char* kExport =
    "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n"
    "\r\n"
    "; a comment\r\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Prüf Firma\\Program Files]\r\n"
    "\"Path\"=\"C:\\\\Program Files\\\\Run Time\\\\ \"\r\n"
    "\"Quoted\"=\"say \\\"hi\\\"\"\r\n"
    "@=\"the default\"\r\n"
    "\"Count\"=dword:0000010a\r\n"
    "\"Blob\"=hex:01,ff,\\\r\n"
    "  7f\r\n"
    // "%ProgramFiles%\x" as exports write expandable text: UTF-16LE.
    "\"Expand\"=hex(2):25,00,50,00,25,00,5c,00,78,00,00,00\r\n"
    // "A", NUL, "B" as plain text with its closing NUL.
    "\"WithNul\"=hex(1):41,00,00,00,42,00,00,00\r\n"
    "\"Umlaut\"=hex(1):fc,00,00,00\r\n"
    "\"Gone\"=\"x\"\r\n"
    "\"Gone\"=-\r\n"
    "this line is damaged\r\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Removed\\Below]\r\n"
    "\"X\"=\"y\"\r\n"
    "[-HKEY_LOCAL_MACHINE\\Software\\Removed]\r\n"
    "[HKEY_NOWHERE\\Key]\r\n";

struct Read {
    LONG rc;
    DWORD type;
    std::string data;
};

// Type starts at 99, so a failed lookup shows that the type was left untouched; the not-found
// cases expect exactly 99.
Read query(const Registry& r, HKEY key, const std::string& name) {
    DWORD type = 99, size = 0;
    LONG rc = r.queryValue(key, name, &type, nullptr, &size);
    if (rc != ERROR_SUCCESS) return {rc, type, {}};
    std::string data(size, '\0');
    rc = r.queryValue(key, name, &type, reinterpret_cast<unsigned char*>(data.data()), &size);
    // Trims the buffer to the size that the second call reports.
    data.resize(size);
    return {rc, type, data};
}

} // namespace

TEST(Registry, ValuesOfAnExportReadAsTheClassicCallsGiveThem) {
    Registry r = Registry::fromText(kExport);
    HKEY key = 0;
    ASSERT_EQ(r.openKey(HKEY_LOCAL_MACHINE, "software\\PRÜF Firma\\program files", &key), ERROR_SUCCESS)
        << "names compare ignoring case";
    // keyName keeps the spelling from the export, not the spelling used to open the key.
    EXPECT_EQ(r.keyName(key), "HKEY_LOCAL_MACHINE\\Software\\Prüf Firma\\Program Files");

    // Strings come back with their closing NUL. Doubled backslashes collapse and the trailing
    // blank stays. dword:0000010a is stored little-endian as bytes 0a 01 00 00. hex(2) text comes
    // back narrowed to 8-bit characters. The NUL inside WithNul is kept.
    const struct {
        const char* name;
        LONG rc;
        DWORD type;
        std::string data;
    } cases[] = {
        {"path", ERROR_SUCCESS, REG_SZ, "C:\\Program Files\\Run Time\\ \0"s},
        {"Quoted", ERROR_SUCCESS, REG_SZ, "say \"hi\"\0"s},
        {"", ERROR_SUCCESS, REG_SZ, "the default\0"s},
        {"Count", ERROR_SUCCESS, REG_DWORD, "\x0a\x01\0\0"s},
        {"Blob", ERROR_SUCCESS, REG_BINARY, "\x01\xff\x7f"s},
        {"Expand", ERROR_SUCCESS, REG_EXPAND_SZ, "%P%\\x\0"s},
        {"WithNul", ERROR_SUCCESS, REG_SZ, "A\0B\0"s},
        {"Umlaut", ERROR_SUCCESS, REG_SZ, "ü\0"s},
        {"Gone", ERROR_FILE_NOT_FOUND, 99, ""},
        {"Missing", ERROR_FILE_NOT_FOUND, 99, ""},
    };
    for (const auto& c : cases) {
        Read got = query(r, key, c.name);
        EXPECT_EQ(got.rc, c.rc) << c.name;
        EXPECT_EQ(got.type, c.type) << c.name;
        EXPECT_EQ(got.data, c.data) << c.name;
    }
    // The header, the ; comment and the blank lines are not counted as skipped.
    EXPECT_EQ(r.skippedLines(), 2u) << "the damaged line and the unknown root";
}

TEST(Registry, KeysParentsRemovalAndHandles) {
    Registry r = Registry::fromText(kExport);
    HKEY parent = 0, key = 0;
    // Software never had a section of its own; parents of a section exist anyway.
    EXPECT_EQ(r.openKey(HKEY_LOCAL_MACHINE, "Software", &parent), ERROR_SUCCESS) << "parents exist";
    EXPECT_EQ(r.openKey(parent, "Prüf Firma\\Program Files", &key), ERROR_SUCCESS) << "relative to an open key";
    EXPECT_NE(key, parent);
    EXPECT_TRUE(r.hasKey("HKEY_LOCAL_MACHINE\\Software"));
    // Below went with its parent when the parent was removed.
    EXPECT_FALSE(r.hasKey("HKEY_LOCAL_MACHINE\\Software\\Removed\\Below"));
    HKEY none = 12345;
    EXPECT_EQ(r.openKey(HKEY_LOCAL_MACHINE, "Software\\Removed", &none), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(none, 12345) << "a failed open leaves the handle";
    EXPECT_EQ(r.openKey(HKEY_CURRENT_USER, "Software", &none), ERROR_FILE_NOT_FOUND);
    // A handle that was never issued gives ERROR_INVALID_HANDLE, not the not-found code.
    EXPECT_EQ(r.openKey(4242, "Software", &none), ERROR_INVALID_HANDLE);

    // A buffer too small: ERROR_MORE_DATA and the size needed.
    unsigned char small[4];
    DWORD size = sizeof small, type = 0;
    EXPECT_EQ(r.queryValue(key, "Path", &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 28u);
    EXPECT_EQ(r.queryValue(4242, "Path", &type, nullptr, &size), ERROR_INVALID_HANDLE);
    EXPECT_EQ(r.closeKey(key), ERROR_SUCCESS);
    EXPECT_EQ(r.queryValue(key, "Path", &type, nullptr, &size), ERROR_INVALID_HANDLE) << "closed";
    EXPECT_EQ(r.closeKey(key), ERROR_INVALID_HANDLE);
}

TEST(Registry, TheProcessRegistryReadsTheFileTheEnvironmentNames) {
    namespace fs = std::filesystem;
    const char* tmp = std::getenv("PG_TEST_TMP");
    fs::path dir = fs::path(tmp ? tmp : "/tmp") / "system-registry";
    fs::create_directories(dir);
    fs::path file = dir / "my registry.reg";
    // This file has no leading marker bytes and uses plain \n line ends, and it still parses.
    std::ofstream(file) << "Windows Registry Editor Version 5.00\n\n[HKEY_USERS\\A]\n\"V\"=\"w\"\n";
    ::setenv("PG_REGISTRY_FILE", file.c_str(), 1);
    // The process registry picks up the changed environment only when reloaded.
    Registry::reload();
    HKEY key = 0;
    ASSERT_EQ(RegOpenKeyA(HKEY_USERS, "A", &key), ERROR_SUCCESS);
    char buf[8];
    DWORD size = sizeof buf, type = 0, reserved = 0;
    // A non-null reserved pointer is refused with ERROR_INVALID_PARAMETER.
    EXPECT_EQ(RegQueryValueExA(key, "V", &reserved, &type, reinterpret_cast<unsigned char*>(buf), &size),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegQueryValueExA(key, "V", nullptr, &type, reinterpret_cast<unsigned char*>(buf), &size), ERROR_SUCCESS);
    EXPECT_EQ(std::string(buf, size), "w\0"s);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    ::setenv("PG_REGISTRY_FILE", (dir / "missing.reg").c_str(), 1);
    Registry::reload();
    EXPECT_EQ(RegOpenKeyA(HKEY_USERS, "A", &key), ERROR_FILE_NOT_FOUND) << "a missing file is an empty registry";
    ::unsetenv("PG_REGISTRY_FILE");
    ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
    // Without PG_REGISTRY_FILE, the path becomes XDG_CONFIG_HOME/pruefgrid/registry.reg.
    EXPECT_EQ(Registry::fileFromEnvironment(), fs::path("/cfg/pruefgrid/registry.reg"));
}
