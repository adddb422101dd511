// launchmde as a program: copies of it run against the test runtime, which
// stands in for MSAccess.exe.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "TextFiles.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

using testsupport::readFile;
using testsupport::waitFor;

// The search resumes one character after each match, so overlapping matches count: count("aaa",
// "aa") is 2.
int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A folder with launcher copies, .mde files, a runtime folder holding the
// test runtime as MSAccess.exe, and a registry file. Names with blanks.
struct Folder {
    fs::path root, app, runtime, registry;

    explicit Folder(const std::string& name) {
        const char* tmp = std::getenv("PG_TEST_TMP");
        root = fs::path(tmp ? tmp : "/tmp") / "launcher-launch" / name;
        // Clears any earlier run, so records and error files left by previous runs cannot satisfy
        // a check.
        fs::remove_all(root);
        app = root / "app folder";
        runtime = root / "run time";
        registry = root / "registry.reg";
        fs::create_directories(app);
        fs::create_directories(runtime);
        fs::copy_file(PG_TEST_RUNTIME, runtime / "MSAccess.exe");
        // The trailing "/" is needed because the launcher appends "MSAccess.exe" to the folder as
        // read.
        registryPath(runtime.string() + "/");
    }
    void registryPath(const std::string& path) {
        // Writes only the version 11.0 key; start hands this file to the launcher through
        // PG_REGISTRY_FILE.
        std::ofstream(registry) << "Windows Registry Editor Version 5.00\n\n"
                                   "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Office\\11.0\\Access\\InstallRoot]\n"
                                   "\"Path\"=\""
                                << path << "\"\n";
    }
    fs::path launcher(const std::string& name) {
        fs::path p = app / name;
        // Copies only once, so a second start under the same name runs the same file, beside which
        // an empty .mde is created.
        if (!fs::exists(p)) {
            fs::copy_file(PG_LAUNCHMDE, p);
            std::ofstream(app / (name + ".mde"));
        }
        return p;
    }
};

struct Started {
    pid_t pid;
    fs::path errors;
};

// Starts a launcher with the environment additions; its standard error
// goes to a file.
Started start(Folder& s, const fs::path& launcher, const fs::path& record,
          const std::map<std::string, std::string>& env = {}) {
    // The counter lives across tests, so every start in the process writes its standard error to a
    // file of its own.
    static int n = 0;
    fs::path errors = s.root / ("stderr" + std::to_string(++n));
    pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("PG_REGISTRY_FILE", s.registry.c_str(), 1);
        ::setenv("PG_INSTANCE_DIR", s.root.c_str(), 1);
        ::setenv("PG_TESTRT_RECORD", record.c_str(), 1);
        // Extra variables are set after the fixed ones and can therefore replace them.
        for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
        int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 2);
        ::execl(launcher.c_str(), launcher.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return {pid, errors};
}

// The exit status, or nothing when it runs longer than the time.
std::optional<int> finish(pid_t pid, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    auto end = Clock::now() + limit;
    do {
        int status = 0;
        // Polls every 2 ms; a process ended by a signal, as in the killed-launcher test, gives -1.
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (Clock::now() < end);
    return std::nullopt;
}

// Creating "<record>.end" is the request to end for the test runtimes writing that record.
void endRuntimes(const fs::path& record) { std::ofstream(record.string() + ".end"); }

} // namespace

TEST(Launch, StartsTheMdeOfItsOwnNameAndEndsSoonAfterTheRuntime) {
    Folder s("own name");
    fs::path recApp = s.root / "app.rec", recOther = s.root / "other.rec";
    Started app = start(s, s.launcher("app"), recApp);
    Started other = start(s, s.launcher("other"), recOther);  // another program: no previous instance
    ASSERT_TRUE(waitFor(recApp, "arg /Runtime"));
    ASSERT_TRUE(waitFor(recOther, "arg /Runtime"));
    for (const auto& [rec, name] : {std::pair{recApp, "app"}, std::pair{recOther, "other"}}) {
        std::string text = readFile(rec);
        // The expected record fragment: window style 1, then the executable, the .mde and /Runtime
        // as separate arguments.
        EXPECT_NE(text.find(" 1\narg " + (s.runtime / "MSAccess.exe").string() + "\narg " +
                            (s.app / name).string() + ".mde\narg /Runtime\n"),
                  std::string::npos)
            << "window style 1, the runtime folder as read + MSAccess.exe, the own .mde:\n" << text;
    }
    // Still running after 300 ms shows that the launcher waits for its runtime.
    EXPECT_FALSE(finish(app.pid, std::chrono::milliseconds(300))) << "waits while the runtime runs";

    endRuntimes(recApp);
    auto t0 = Clock::now();
    EXPECT_EQ(finish(app.pid), 0);
    auto took = Clock::now() - t0;
    // One second leaves ample room for the 100 ms waiting cycle.
    EXPECT_LT(took, std::chrono::seconds(1)) << "ends in the next 100 ms cycle";
    std::printf("launcher ended %lld ms after the end was requested\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
    endRuntimes(recOther);
    EXPECT_EQ(finish(other.pid), 0);
    EXPECT_EQ(readFile(app.errors), "");
}

TEST(Launch, MissingRuntimeReportsError53WithTheExecutable) {
    Folder s("missing");
    fs::path empty = s.root / "empty";
    fs::create_directories(empty);
    const struct {
        const char* what;
        std::string registryLine;
        std::string executable;
    } cases[] = {
        {"no version in the registry: the bare name", "", "MSAccess.exe"},
        {"a folder without the runtime", (s.root / "nowhere").string() + "/", (s.root / "nowhere").string() + "/MSAccess.exe"},
        {"blanks around the folder are stripped", "  " + empty.string() + "/ ", empty.string() + "/MSAccess.exe"},
    };
    for (const auto& c : cases) {
        if (c.registryLine.empty())
            std::ofstream(s.registry) << "Windows Registry Editor Version 5.00\n";
        else
            s.registryPath(c.registryLine);
        // PATH names an empty folder, so the bare executable name cannot be found anywhere else.
        Started run = start(s, s.launcher("app"), s.root / "rec", {{"PATH", empty.string()}});
        EXPECT_EQ(finish(run.pid), 1) << c.what;
        // The message box text reaches standard error as "launchmde: " followed by the number, the
        // description and the executable.
        EXPECT_EQ(readFile(run.errors), "launchmde: 53 File not found. Access 2000 Runtime Path " + c.executable + "\n")
            << c.what;
    }
    // In none of the cases did a runtime start and write the record.
    EXPECT_FALSE(fs::exists(s.root / "rec"));
}

TEST(Launch, SecondStartRaisesTheRunningWindow) {
    const struct {
        const char* what;
        const char* showState;
        std::string calls;  // as the application records them
    } cases[] = {
        {"minimised comes back normal", "2", "show 4711 1\nforeground 4711\n"},
        {"normal is shown normal", "1", "show 4711 1\nforeground 4711\n"},
        {"maximised stays maximised", "3", "foreground 4711\n"},
        {"no application answering: nothing", "", ""},
    };
    for (const auto& c : cases) {
        Folder s(std::string("second ") + c.showState);
        fs::path rec = s.root / "rec";
        std::map<std::string, std::string> env{{"PG_TESTRT_SHOWSTATE", c.showState}};
        // With no show state, the runtime is told not to serve, so binding to the application
        // fails and no window calls are recorded.
        if (!*c.showState) env["PG_TESTRT_NOSERVE"] = "1";
        Started first = start(s, s.launcher("app"), rec, env);
        ASSERT_TRUE(waitFor(rec, *c.showState ? "serving\n" : "arg /Runtime\n")) << c.what;
        std::string before = readFile(rec);

        Started second = start(s, s.launcher("app"), rec, env);
        EXPECT_EQ(finish(second.pid), 0) << c.what;
        std::string after = readFile(rec);
        // Only the calls recorded after the second start are compared.
        EXPECT_EQ(after.substr(before.size()), c.calls) << c.what;
        EXPECT_EQ(count(after, "start "), 1) << c.what << ": no second runtime";
        EXPECT_EQ(readFile(second.errors), "") << c.what;
        // A zero limit checks once, without waiting, that the first launcher is still running.
        EXPECT_FALSE(finish(first.pid, std::chrono::milliseconds(0))) << c.what << ": the first still waits";

        endRuntimes(rec);
        EXPECT_EQ(finish(first.pid), 0) << c.what;
    }
}

TEST(Launch, AKilledLauncherDoesNotBlockTheNextStart) {
    Folder s("killed");
    fs::path rec = s.root / "rec";
    Started first = start(s, s.launcher("app"), rec, {{"PG_TESTRT_NOSERVE", "1"}});
    ASSERT_TRUE(waitFor(rec, "arg /Runtime"));
    ::kill(first.pid, SIGKILL);
    EXPECT_EQ(finish(first.pid), -1);

    // Its runtime lives on; the next start still takes the start path.
    Started next = start(s, s.launcher("app"), rec, {{"PG_TESTRT_NOSERVE", "1"}});
    // Polls for up to about 5 s until the second runtime has recorded its arguments.
    for (int i = 0; i < 500 && count(readFile(rec), "arg /Runtime") < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Two starts mean the killed launcher was not taken for a running instance.
    EXPECT_EQ(count(readFile(rec), "start "), 2);
    endRuntimes(rec);
    EXPECT_EQ(finish(next.pid), 0);
}

