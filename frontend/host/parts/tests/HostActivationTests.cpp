// launchmde against the desktop host program: the registry's runtime folder
// holds MSAccess.exe as a link to pruefgrid, as the package installs it.
// The first launcher starts the host with the sample front-end and waits;
// the host serves the activation protocol for the file; a second start
// restores the minimised window (a maximised one stays maximised), starts
// nothing and ends; the first launcher ends with the host. The host runs
// offscreen.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "TextFiles.h"
#include "runtime/Error.h"
#include "system/Activation.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

using testsupport::readFile;

// Starts program with exactly env; standard output and error go to files.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const fs::path& out,
            const fs::path& err) {
    std::vector<char*> a, e;
    std::vector<std::string> args = argv, vars = env;
    for (auto& s : args) a.push_back(s.data());
    a.push_back(nullptr);
    for (auto& s : vars) e.push_back(s.data());
    e.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        int r = ::open(err.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (o >= 0) ::dup2(o, 1);
        if (r >= 0) ::dup2(r, 2);
        ::execve(a[0], a.data(), e.data());
        ::_exit(127);
    }
    return pid;
}

std::optional<int> finish(pid_t pid, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    do {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (Clock::now() < end);
    return std::nullopt;
}

std::string children(pid_t pid) {
    std::string c = readFile("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    while (!c.empty() && c.back() == ' ') c.pop_back();
    return c;
}

int placement(sys::HWND hwnd) {
    sys::WINDOWPLACEMENT p;
    return sys::GetWindowPlacement(hwnd, &p) ? static_cast<int>(p.showCmd) : -1;
}

} // namespace

TEST(DesktopHost, SecondLauncherStartRaisesTheHostWindow) {
    const char* tmp = std::getenv("PG_TEST_TMP");
    const fs::path root = fs::path(tmp ? tmp : "/tmp") / "desktop-host-launch";
    fs::remove_all(root);
    const fs::path app = root / "app folder", runtime = root / "run time";
    fs::create_directories(runtime);
    fs::create_directories(root / "config");
    fs::create_directories(root / "run");
    fs::permissions(root / "run", fs::perms::owner_all);
    fs::create_symlink(PG_HOST, runtime / "MSAccess.exe");
    ASSERT_EQ(std::system(("'" + std::string(PG_SAMPLE) + "' '" + app.string() + "' > /dev/null").c_str()), 0);
    fs::copy_file(PG_LAUNCHMDE, app / "Pruefung");
    const fs::path mde = app / "Pruefung.mde";
    ASSERT_TRUE(fs::exists(mde));
    std::ofstream(root / "registry.reg") << "Windows Registry Editor Version 5.00\n\n"
                                            "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Office\\12.0\\Access\\InstallRoot]\n"
                                            "\"Path\"=\""
                                         << runtime.string() << "/\"\n";
    std::vector<std::string> env{"PG_REGISTRY_FILE=" + (root / "registry.reg").string(),
                                 "PG_INSTANCE_DIR=" + root.string(),
                                 "QT_QPA_PLATFORM=offscreen",
                                 "XDG_RUNTIME_DIR=" + (root / "run").string(),
                                 "XDG_CONFIG_HOME=" + (root / "config").string(),
                                 "XDG_DATA_HOME=" + (root / "data").string(),
                                 "HOME=" + root.string()};
    if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
    const fs::path out = root / "stdout", err = root / "stderr";
    const std::string launcher = (app / "Pruefung").string();

    const pid_t first = spawn({launcher}, env, out, err);
    std::optional<sys::HWND> hwnd;
    for (auto end = Clock::now() + std::chrono::seconds(30); !hwnd && Clock::now() < end;) {
        try {
            hwnd = sys::RemoteApplication::bind(mde).hWndAccessApp();
        } catch (const rt::Error&) {
            ASSERT_FALSE(finish(first, std::chrono::milliseconds(100))) << "the launcher ended:\n" << readFile(err);
        }
    }
    ASSERT_TRUE(hwnd) << "no host answers for " << mde << ":\n" << readFile(err);

    // The launcher's child is the host, started as the runtime.
    const std::string host = children(first);
    ASSERT_FALSE(host.empty());
    const pid_t hostPid = std::stoi(host);
    EXPECT_EQ(fs::read_symlink("/proc/" + host + "/exe"), fs::canonical(PG_HOST));
    std::string cmdline = readFile("/proc/" + host + "/cmdline");
    std::replace(cmdline.begin(), cmdline.end(), '\0', '\n');
    EXPECT_EQ(cmdline, (runtime / "MSAccess.exe").string() + "\n" + mde.string() + "\n/Runtime\n");
    EXPECT_EQ(placement(*hwnd), 1) << "shown normal";

    struct Case {
        int before;   // show command given to the window first
        int after;    // its show state after the second start
    } cases[] = {{6, 1}, {3, 3}, {1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE("window shown with " + std::to_string(c.before));
        ASSERT_TRUE(sys::ShowWindow(*hwnd, c.before));
        EXPECT_EQ(placement(*hwnd), c.before == 6 ? 2 : c.before);
        const pid_t second = spawn({launcher}, env, out, root / "stderr-second");
        EXPECT_EQ(finish(second, std::chrono::seconds(10)), 0);
        EXPECT_EQ(placement(*hwnd), c.after);
    }
    EXPECT_EQ(readFile(root / "stderr-second"), "") << "the activation path reports nothing";
    EXPECT_EQ(children(first), host) << "no other runtime was started";

    // The first launcher ends with the host.
    ::kill(hostPid, SIGTERM);
    EXPECT_EQ(finish(first, std::chrono::seconds(10)), 0) << readFile(err);
}
