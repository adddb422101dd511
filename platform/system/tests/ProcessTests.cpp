/*
 * Tests the process layer. It checks how splitCommandLine quotes and splits, which error numbers
 * startProgram raises, and how a helper runtime is started and waited on through OpenProcess,
 * WaitForSingleObject and CloseHandle. It also checks how ShellExecuteA hands a path to the opener
 * command. Helpers are steered through environment variables and report back through files in a
 * scratch directory.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "TextFiles.h"
#include "ErrorNumber.h"
#include "system/Process.h"

namespace fs = std::filesystem;
using namespace sys;

namespace {

using testsupport::readFile;
using testsupport::waitFor;

// Empties the directory first, so a test never reads files left by an earlier run.
fs::path scratch(const std::string& name) {
    const char* tmp = std::getenv("PG_TEST_TMP");
    fs::path dir = fs::path(tmp ? tmp : "/tmp") / "system-process" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

} // namespace

TEST(Process, CommandLinesSplitAtBlanksOutsideQuotes) {
    const struct {
        const char* line;
        std::vector<std::string> parts;
    } cases[] = {
        {"\"/a b/MSAccess.exe\" \"/c d/app.mde\" /Runtime", {"/a b/MSAccess.exe", "/c d/app.mde", "/Runtime"}},
        {"  prog   x\ty  ", {"prog", "x", "y"}},
        {"\"\" next", {"", "next"}},
        {"a\"b c\"d", {"ab cd"}},
        {"\"say \"\"hi\"\"\" C:\\dir\\", {"say \"hi\"", "C:\\dir\\"}},
        {"", {}},
    };
    // A doubled quote inside quotes gives one literal quote. Quotes may open and close inside a
    // word, joining its pieces. An empty quoted pair is an empty argument, tabs count as blanks,
    // and a trailing backslash stays literal.
    for (const auto& c : cases) EXPECT_EQ(splitCommandLine(c.line), c.parts) << c.line;
}

TEST(Process, StartErrors) {
    fs::path dir = scratch("errors");
    std::ofstream(dir / "plain.txt") << "not a program";
    const char* oldPath = std::getenv("PATH");
    std::string saved = oldPath ? oldPath : "";
    ::setenv("PATH", dir.c_str(), 1);
    // PATH holds only a directory with plain.txt, so the bare name is not found (53), just as with
    // a missing absolute path; PATH is restored right after for the later calls.
    EXPECT_RT_ERROR(startProgram("\"MSAccess.exe\" \"x.mde\" /Runtime", 1), 53);
    ::setenv("PATH", saved.c_str(), 1);
    EXPECT_RT_ERROR(startProgram("\"" + (dir / "no such" / "MSAccess.exe").string() + "\"", 1), 53);
    // The file exists but, written by ofstream, has no execute permission, which gives 70 instead
    // of 53.
    EXPECT_RT_ERROR(startProgram("\"" + (dir / "plain.txt").string() + "\"", 1), 70);
    // Blanks alone split into no parts, so there is no program to start.
    EXPECT_RT_ERROR(startProgram("   ", 1), 5);
    // Pid 0 gives no handle, and the never-issued handle 777 neither waits nor closes.
    EXPECT_EQ(OpenProcess(SYNCHRONIZE, false, 0), 0);
    EXPECT_EQ(WaitForSingleObject(777, 0), WAIT_FAILED);
    EXPECT_FALSE(CloseHandle(777));
}

TEST(Process, StartWaitAndEnd) {
    fs::path dir = scratch("wait dir");
    fs::path record = dir / "record";
    ::setenv("PG_TESTRT_RECORD", record.c_str(), 1);
    ::setenv("PG_TESTRT_NOSERVE", "1", 1);
    // The helper writes its start line and arguments to the PG_TESTRT_RECORD file; the 3 passed
    // here appears in its start line.
    const std::uint32_t pid =
        startProgram("\"" + std::string(PG_TEST_RUNTIME) + "\" \"" + (dir / "a b.mde").string() + "\" /Runtime", 3);
    ASSERT_GT(pid, 0u);
    // The helper writes on its own schedule, so this polls until the last argument is in the
    // record.
    ASSERT_TRUE(waitFor(record, "arg /Runtime"));
    EXPECT_EQ(readFile(record), "start " + std::to_string(pid) + " 3\narg " + PG_TEST_RUNTIME + "\narg " +
                                    (dir / "a b.mde").string() + "\narg /Runtime\n");

    // Access 0 still opens the process, but without SYNCHRONIZE the wait fails at once instead of
    // blocking.
    HANDLE noSync = OpenProcess(0, false, pid);
    ASSERT_NE(noSync, 0);
    EXPECT_EQ(WaitForSingleObject(noSync, 10), WAIT_FAILED) << "no SYNCHRONIZE access";
    EXPECT_TRUE(CloseHandle(noSync));

    HANDLE h = OpenProcess(SYNCHRONIZE, false, pid);
    ASSERT_NE(h, 0);
    auto t0 = std::chrono::steady_clock::now();
    // The helper is still running, so the wait times out; the check below allows 10 ms of timer
    // slack.
    EXPECT_EQ(WaitForSingleObject(h, 100), WAIT_TIMEOUT);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(90)) << "the wait blocks";
    // Creating the .end file is what lets the helper finish, so the next wait is expected to
    // succeed.
    std::ofstream(record.string() + ".end");
    EXPECT_EQ(WaitForSingleObject(h, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_OBJECT_0) << "stays signalled";
    EXPECT_TRUE(CloseHandle(h));
    // Once the exited process is closed it is reaped, so its pid cannot be opened again.
    EXPECT_EQ(OpenProcess(SYNCHRONIZE, false, pid), 0) << "reaped by CloseHandle";
    ::unsetenv("PG_TESTRT_NOSERVE");
    ::unsetenv("PG_TESTRT_RECORD");
}

TEST(Process, ShellOpenHandsTheFileToTheOpener) {
    fs::path dir = scratch("open");
    fs::path opener = dir / "opener";
    // The script writes its arguments and working directory, each followed by |, to a temporary
    // file and renames it, so waitFor never reads a half-written result.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s|' \"$@\" \"$PWD\" > \"" << (dir / "opened").string()
                          << ".tmp\"\nmv \"" << (dir / "opened").string() << ".tmp\" \"" << (dir / "opened").string()
                          << "\"\n";
    fs::permissions(opener, fs::perms::owner_all);
    ::setenv("PG_OPEN_COMMAND", opener.c_str(), 1);
    // A result above 32 means success; the directory argument becomes the opener's working
    // directory, as the expected output shows.
    EXPECT_GT(ShellExecuteA(0, "open", "/x/report one.pdf", nullptr, dir.c_str(), SW_SHOW), 32);
    ASSERT_TRUE(waitFor(dir / "opened", "|"));
    EXPECT_EQ(readFile(dir / "opened"), "/x/report one.pdf|" + dir.string() + "|");
    // The print verb is refused with 31, and a missing opener command gives 2.
    EXPECT_EQ(ShellExecuteA(0, "print", "/x/y", nullptr, nullptr, SW_SHOW), 31);
    ::setenv("PG_OPEN_COMMAND", (dir / "missing").c_str(), 1);
    EXPECT_EQ(ShellExecuteA(0, "open", "/x/y", nullptr, nullptr, SW_SHOW), 2);
    ::unsetenv("PG_OPEN_COMMAND");
}
