/*
 * Tests Tools against a registry file and a settings folder written for this process alone. Each
 * test points an environment variable (PG_REGISTRY_FILE, PG_SETTINGS_DIR or PG_OPEN_COMMAND) at
 * files in a scratch folder, reloads what reads them, runs a fresh Tools and unsets the variable
 * afterwards. ToolsTestAccess reaches Tools' private key list, so one test can check how opened
 * registry handles are recorded. Programs that Tools starts are shell scripts that leave a file
 * behind. The tests poll for that file because the start does not wait for the program.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ErrorNumber.h"
#include "ScratchFolder.h"
#include "Tools.h"
#include "settings/Store.h"

namespace fs = std::filesystem;

namespace launcher {

// Reaches the private bookkeeping of the key list.
struct ToolsTestAccess {
    // Refers to the Tools under test, which therefore has to outlive this helper.
    Tools& t;
    void merken(sys::HKEY h, const std::string& n) { t.SchluesselMerken(h, n); }
    // -1 stands for a handle not in the list, as the first check of the handle test shows.
    std::int16_t index(sys::HKEY h) { return t.SchluesselIndex(h); }
    // A handle never recorded gives "", while a predefined root such as HKEY_CURRENT_USER gives
    // its own name.
    std::string name(sys::HKEY h) { return t.SchluesselName(h); }
    std::size_t size() const { return t.SchluesselListe.size(); }
};

} // namespace launcher

using launcher::Tools;
using launcher::ToolsTestAccess;

namespace {

// A folder of the running test's own: ctest runs the tests of this file in
// parallel processes, each with its registry file.
fs::path scratch(const std::string& name) {
    // Each name gets its own subfolder, created with any missing parents; an existing one is
    // reused.
    const fs::path dir = testsupport::scratchFolder("launcher-tools") / name;
    fs::create_directories(dir);
    return dir;
}

// Makes the process registry hold the InstallRoot keys given as
// "<version>" -> value line ("" for a key without values).
void useRegistry(const std::vector<std::pair<int, std::string>>& keys) {
    // The file is rewritten on every call, so each case of a loop starts from exactly its own
    // keys.
    fs::path file = scratch("registry") / "registry.reg";
    std::ofstream out(file);
    out << "Windows Registry Editor Version 5.00\n\n";
    // Example: {12, "\"Path\"=\"/x/\""} writes the section
    // [HKEY_LOCAL_MACHINE\Software\Microsoft\Office\12.0\Access\InstallRoot], then the line
    // "Path"="/x/" and a blank line.
    for (const auto& [v, line] : keys)
        out << "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Office\\" << v << ".0\\Access\\InstallRoot]\n"
            << line << "\n\n";
    // Closed before the reload, so everything written is on disk when the registry reads it.
    out.close();
    ::setenv("PG_REGISTRY_FILE", file.c_str(), 1);
    // Reloaded so that the registry reads the file just named, not the one it loaded before.
    sys::Registry::reload();
}

} // namespace

// The search goes from version 12 downward and takes the first Path that is plain text and not
// only blanks, trimmed. Other value types are passed over, the value name matches whatever its
// case, and a text stops at its first NUL. When only blanks are found, the last one read comes
// back untrimmed.
TEST(Tools, SucheRTAccessPfadTakesTheNewestUsablePath) {
    const struct {
        const char* what;
        std::vector<std::pair<int, std::string>> keys;
        std::string expected;
    } cases[] = {
        {"12 and 11 missing, 10 with blanks", {{10, "\"Path\"=\"  /opt/run time 10/  \""}}, "/opt/run time 10/"},
        {"12 blanks only goes on", {{12, "\"Path\"=\"   \""}, {11, "\"Path\"=\"/rt11/\""}}, "/rt11/"},
        {"expandable text ignored",
         {{12, "\"Path\"=hex(2):2f,00,65,00,2f,00,00,00"}, {11, "\"Path\"=\"/rt11/\""}},
         "/rt11/"},
        {"a number ignored", {{12, "\"Path\"=dword:00000001"}, {9, "\"Path\"=\"/nine/\""}}, "/nine/"},
        {"key without Path", {{12, ""}, {9, "\"path\"=\"/nine/\""}}, "/nine/"},
        {"text up to a NUL", {{11, "\"Path\"=hex(1):2f,00,61,00,00,00,78,00,00,00"}}, "/a"},
        {"only blanks: the last value read", {{12, "\"Path\"=\"  \""}, {9, "\"Path\"=\" \""}}, " "},
        {"nothing", {}, ""},
    };
    for (const auto& c : cases) {
        useRegistry(c.keys);
        // A new Tools for each case, so no key list or result carries over from the previous case.
        Tools tools;
        EXPECT_EQ(tools.SucheRTAccessPfad(), c.expected) << c.what;
    }
    ::unsetenv("PG_REGISTRY_FILE");
}

TEST(Tools, OpenedKeysAreRememberedByHandle) {
    // Version 12's key exists without values and 11 does not exist, so only the keys of 12 and 10
    // get opened.
    useRegistry({{12, ""}, {10, "\"Path\"=\"/ten/\""}});
    Tools tools;
    ToolsTestAccess keys{tools};
    EXPECT_EQ(keys.index(sys::HKEY_LOCAL_MACHINE), -1) << "the list starts empty";
    EXPECT_EQ(tools.SucheRTAccessPfad(), "/ten/");
    // The missing 11.0 key leaves no entry.
    ASSERT_EQ(keys.size(), 2u) << "12.0 and 10.0 opened";
    sys::HKEY first = 0;
    // One more key is opened outside Tools only to learn which handle the registry hands out next.
    ASSERT_EQ(sys::RegOpenKeyA(sys::HKEY_USERS, "", &first), sys::ERROR_SUCCESS);
    // Handles of the registry are numbered upward: the two before this one
    // belong to the 10.0 and 12.0 keys.
    EXPECT_EQ(keys.index(first - 8), 0);
    EXPECT_EQ(keys.name(first - 8), "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Office\\12.0\\Access\\InstallRoot");
    EXPECT_EQ(keys.name(first - 4), "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Office\\10.0\\Access\\InstallRoot");
    EXPECT_EQ(keys.name(sys::HKEY_CURRENT_USER), "HKEY_CURRENT_USER");
    EXPECT_EQ(keys.name(first), "") << "not opened through the tools";
    // Recording a handle already in the list replaces its name in place.
    keys.merken(first - 8, "renamed");
    EXPECT_EQ(keys.size(), 2u) << "an entry for a known handle is overwritten";
    EXPECT_EQ(keys.name(first - 8), "renamed");
    // An unknown handle is appended and takes the next index.
    keys.merken(first, "new");
    EXPECT_EQ(keys.index(first), 2);
    ::unsetenv("PG_REGISTRY_FILE");
}

TEST(Tools, SetupFolderAndSetupStart) {
    // The folder name holds a blank, so starting the setup program from it tests how the path is
    // quoted.
    fs::path dir = scratch("setup dir");
    ::setenv("PG_SETTINGS_DIR", (dir / "settings").c_str(), 1);
    settings::Store(dir / "settings").saveSetting("Prüfung", "Start", "SetupPath", dir.string());
    Tools tools;
    // The setting is found although section and key differ in case from how they were saved.
    EXPECT_EQ(tools.SucheRTAccessSetupPfad("prüfung", "start"), dir.string());
    EXPECT_EQ(tools.SucheRTAccessSetupPfad("Prüfung", "Other"), "");
    ::unsetenv("PG_SETTINGS_DIR");

    // An empty folder is refused without an error; a folder without a setup program raises runtime
    // error 53.
    EXPECT_FALSE(tools.StarteRTAccessSetup(""));
    EXPECT_RT_ERROR(tools.StarteRTAccessSetup((dir / "missing").string()), 53);
    // The setup program is a shell script that creates "ran" next to itself, the sign that it was
    // started.
    std::ofstream(dir / "setup.exe") << "#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\n";
    fs::permissions(dir / "setup.exe", fs::perms::owner_all);
    EXPECT_TRUE(tools.StarteRTAccessSetup(dir.string()));
    bool ran = false;
    // Polls for up to 5 seconds (500 × 10 ms), since the start does not wait for the program to
    // run.
    for (int i = 0; i < 500 && !ran; ++i) {
        ran = fs::exists(dir / "ran");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(ran) << "the setup program in a folder with blanks was started";
}

TEST(Tools, AnwendungMitDateiStartenHandsTheFileToTheShell) {
    fs::path dir = scratch("open");
    // The opener copies its first argument to "copy", which shows which file it was handed.
    std::ofstream(dir / "opener") << "#!/bin/sh\ncp \"$1\" \"" << (dir / "copy").string() << "\"\n";
    fs::permissions(dir / "opener", fs::perms::owner_all);
    std::ofstream(dir / "report.txt") << "report";
    ::setenv("PG_OPEN_COMMAND", (dir / "opener").c_str(), 1);
    Tools tools;
    EXPECT_TRUE(tools.AnwendungMitDateiStarten(0, (dir / "report.txt").string()));
    bool opened = false;
    for (int i = 0; i < 500 && !opened; ++i) {
        opened = fs::exists(dir / "copy");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(opened);
    // The shell's answer is not examined: no opener is still true.
    ::setenv("PG_OPEN_COMMAND", (dir / "missing").c_str(), 1);
    EXPECT_TRUE(tools.AnwendungMitDateiStarten(0, (dir / "report.txt").string()));
    ::unsetenv("PG_OPEN_COMMAND");
}
