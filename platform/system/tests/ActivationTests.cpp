/*
 * Checks that an ActivationServer registered for a database path can be reached by
 * RemoteApplication::bind from another spelling of that path, and that window calls on the handle
 * bind returns are answered by the server's ActivationTarget. A background thread keeps the server
 * serving while the main thread acts as the client, and RecordingWindow logs each forwarded call
 * so the order can be compared at the end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "ErrorNumber.h"
#include "system/Activation.h"

namespace fs = std::filesystem;
using namespace sys;

namespace {

// Logs each forwarded call as text; mainWindow always gives handle 99 and showState answers with
// the state field.
struct RecordingWindow : ActivationTarget {
    int state = 2;
    std::vector<std::string> calls;
    HWND mainWindow() override { return 99; }
    int showState(HWND w) override {
        calls.push_back("state " + std::to_string(w));
        return state;
    }
    void show(HWND w, int cmd) override { calls.push_back("show " + std::to_string(w) + " " + std::to_string(cmd)); }
    void setForeground(HWND w) override { calls.push_back("foreground " + std::to_string(w)); }
};

fs::path database(const std::string& name) {
    const char* tmp = std::getenv("PG_TEST_TMP");
    // PG_TEST_TMP overrides the base directory. Only the directory is created, never the database
    // file.
    fs::path dir = fs::path(tmp ? tmp : "/tmp") / "system-activation";
    fs::create_directories(dir);
    return dir / name;
}

} // namespace

TEST(Activation, ClientReachesTheServerOfTheDatabaseFile) {
    RecordingWindow window;
    ActivationServer server(database("served one.mde"), window);
    std::atomic<bool> stop{false};
    // The server answers only inside serve, so this thread keeps calling serve(10) until stop is
    // set.
    std::thread serving([&] {
        while (!stop) server.serve(10);
    });

    // Another spelling of the same path binds to the same server.
    fs::path other = database("x") / ".." / "served one.mde";
    // No directory named x is created, yet bind is expected to reach the server.
    RemoteApplication app = RemoteApplication::bind(other);
    HWND hwnd = app.hWndAccessApp();
    EXPECT_EQ(hwnd, 99);
    WINDOWPLACEMENT placement;
    EXPECT_TRUE(GetWindowPlacement(hwnd, &placement));
    EXPECT_EQ(placement.showCmd, 2u);
    EXPECT_TRUE(ShowWindow(hwnd, 1));
    EXPECT_TRUE(SetForegroundWindow(hwnd));
    // This failing call records nothing, which is why the log ends with three entries.
    EXPECT_FALSE(ShowWindow(hwnd + 1, 1)) << "a handle no application gave";

    // A second server for a path that is still served is expected to raise 75.
    EXPECT_RT_ERROR(ActivationServer(database("served one.mde"), window), 75);
    stop = true;
    serving.join();
    // The log is read only after join, so the serving thread no longer writes to calls.
    EXPECT_EQ(window.calls, (std::vector<std::string>{"state 99", "show 99 1", "foreground 99"}));
}

TEST(Activation, NobodyServingMeansNoBindingAndWindowCallsFail) {
    EXPECT_RT_ERROR(RemoteApplication::bind(database("nobody.mde")), 432);
    {
        RecordingWindow window;
        // The server ends with this block, which releases its name.
        ActivationServer server(database("gone.mde"), window);
    }
    // The name went with the server: a new one can take it, and without
    // anyone answering the binding fails.
    EXPECT_RT_ERROR(RemoteApplication::bind(database("gone.mde")), 432);
    RecordingWindow window;
    EXPECT_NO_THROW(ActivationServer(database("gone.mde"), window));
    WINDOWPLACEMENT placement;
    // 12345 was never handed out, so both calls fail.
    EXPECT_FALSE(GetWindowPlacement(12345, &placement));
    EXPECT_FALSE(SetForegroundWindow(12345));
}
