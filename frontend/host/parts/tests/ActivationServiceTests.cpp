// The host's activation service on a real QWidget main window: the
// protocol's answers from another thread (the UI thread serves), and
// launchmde's second start raising the window while the first launcher
// waits.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QMainWindow>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include "TextFiles.h"
#include "ActivationService.h"
#include "QtTestSupport.h"
#include "runtime/Error.h"

namespace fs = std::filesystem;
using desktop::ActivationService;
using desktop::test::processUntil;
using desktop::test::qtApp;

namespace {

using testsupport::readFile;

fs::path scratch(const std::string& name) {
    const char* tmp = std::getenv("PG_TEST_TMP");
    fs::path dir = fs::path(tmp ? tmp : "/tmp") / "desktop-activation" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Runs f on another thread while the UI thread serves; f's result.
template <class F>
auto fromClient(F f) {
    auto result = std::async(std::launch::async, f);
    processUntil([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    return result.get();
}

void showAs(QWidget& w, int state) {
    switch (state) {
    case 0: w.hide(); break;
    case 2: w.showMinimized(); break;
    case 3: w.showMaximized(); break;
    default: w.showNormal(); break;
    }
    QApplication::processEvents();
}

} // namespace

TEST(ActivationService, AnswersForTheRealMainWindow) {
    qtApp();
    const fs::path dir = scratch("protocol");
    const fs::path db = dir / "Pruefung.mde";
    std::ofstream(db) << "";
    QMainWindow window;
    ActivationService service(&window, db);

    // A second server for the same file (another host on it) is refused.
    try {
        QWidget other;
        ActivationService second(&other, dir / "." / "Pruefung.mde");
        ADD_FAILURE() << "a second service for the file";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), 75);
    }

    const sys::HWND hwnd = fromClient([&] { return sys::RemoteApplication::bind(db).hWndAccessApp(); });
    EXPECT_EQ(hwnd, service.handle());
    EXPECT_NE(hwnd, 0);

    auto placement = [&] {
        return fromClient([&] {
            sys::WINDOWPLACEMENT p;
            return sys::GetWindowPlacement(hwnd, &p) ? static_cast<int>(p.showCmd) : -1;
        });
    };
    for (int state : {1, 2, 3, 0}) {
        showAs(window, state);
        EXPECT_EQ(placement(), state) << "window shown as " << state;
    }

    // Show commands act on the window: from minimised to normal, to
    // maximised, hidden and back. A maximised window minimised keeps its
    // maximised state for its return.
    struct Step {
        int from, command;
        bool visible, minimized, maximized;
    } steps[] = {
        {2, 1, true, false, false},  {1, 3, true, false, true},  {1, 2, true, true, false},
        {3, 6, true, true, true},   {1, 0, false, false, false}, {0, 5, true, false, false},
        {2, 9, true, false, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE("from " + std::to_string(s.from) + ", SHOW " + std::to_string(s.command));
        showAs(window, s.from);
        EXPECT_TRUE(fromClient([&] { return sys::ShowWindow(hwnd, s.command); }));
        QApplication::processEvents();
        EXPECT_EQ(window.isVisible(), s.visible);
        EXPECT_EQ(window.isMinimized(), s.minimized);
        EXPECT_EQ(window.isMaximized(), s.maximized);
    }

    // Foreground brings a minimised window back in the state it had.
    window.showMaximized();
    window.showMinimized();
    QApplication::processEvents();
    ASSERT_TRUE(window.isMinimized());
    EXPECT_TRUE(fromClient([&] { return sys::SetForegroundWindow(hwnd); }));
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isMaximized());
    EXPECT_TRUE(window.isVisible());
}

// launchmde copies against the service: the first launcher starts the test
// runtime (which does not serve) and waits; this process is the host that
// has the launcher's .mde open. A second start finds the host through the
// protocol, shows a minimised window in normal size (also one that was
// maximised before: its show state is 2, not 3), leaves a maximised one
// maximised, brings it forward and ends without starting another runtime.
TEST(ActivationService, SecondLauncherStartRaisesTheHostWindow) {
    qtApp();
    const fs::path root = scratch("launch");
    const fs::path app = root / "app folder", runtime = root / "run time";
    fs::create_directories(app);
    fs::create_directories(runtime);
    fs::copy_file(PG_TEST_RUNTIME, runtime / "MSAccess.exe");
    fs::copy_file(PG_LAUNCHMDE, app / "Pruefung");
    std::ofstream(app / "Pruefung.mde") << "";
    const fs::path registry = root / "registry.reg", record = root / "runtime.rec";
    std::ofstream(registry) << "Windows Registry Editor Version 5.00\n\n"
                               "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Office\\12.0\\Access\\InstallRoot]\n"
                               "\"Path\"=\""
                            << runtime.string() << "/\"\n";

    // The environment is made before fork: the child only redirects and
    // execs (this process has threads).
    std::vector<std::string> env{"PG_REGISTRY_FILE=" + registry.string(), "PG_INSTANCE_DIR=" + root.string(),
                                 "PG_TESTRT_RECORD=" + record.string(), "PG_TESTRT_NOSERVE=1"};
    if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string launcher = (app / "Pruefung").string();
    const std::string errors = (root / "stderr").string();
    auto start = [&] {
        pid_t pid = ::fork();
        if (pid == 0) {
            int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (fd >= 0) ::dup2(fd, 2);
            char* argv[] = {const_cast<char*>(launcher.c_str()), nullptr};
            ::execve(launcher.c_str(), argv, envp.data());
            ::_exit(127);
        }
        return pid;
    };
    // Waits for the launcher while the UI thread serves; its exit status.
    auto finish = [&](pid_t pid) {
        int status = -1;
        bool ended = processUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 10000);
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };

    QMainWindow window;
    window.setWindowTitle("Pruefung");
    ActivationService service(&window, app / "Pruefung.mde");
    int served = 0;
    QObject::connect(&service, &ActivationService::requestServed, [&] { ++served; });

    const pid_t first = start();
    ASSERT_TRUE(processUntil([&] { return readFile(record).find("arg /Runtime") != std::string::npos; }, 5000))
        << readFile(root / "stderr");

    struct Case {
        const char* name;
        bool maximizedBefore;
        bool maximizedAfter;
    } cases[] = {{"minimised normal window", false, false}, {"minimised maximised window", true, false},
                 {"maximised window", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.maximizedBefore) window.showMaximized();
        else window.showNormal();
        if (std::string(c.name).starts_with("minimised")) window.showMinimized();
        QApplication::processEvents();
        served = 0;
        EXPECT_EQ(finish(start()), 0) << readFile(root / "stderr");
        EXPECT_GE(served, 4) << "window, placement, show or not, window, foreground";
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(window.isMinimized());
        EXPECT_EQ(window.isMaximized(), c.maximizedAfter);
    }
    const std::string rec = readFile(record);
    std::size_t starts = 0;
    for (std::size_t at = rec.find("start "); at != std::string::npos; at = rec.find("start ", at + 1)) ++starts;
    EXPECT_EQ(starts, 1u) << "the second starts started no runtime:\n" << rec;
    EXPECT_EQ(readFile(root / "stderr"), "") << "the activation path reports nothing";

    std::ofstream(record.string() + ".end");
    EXPECT_EQ(finish(first), 0);
}
