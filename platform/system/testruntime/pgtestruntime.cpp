// pgtestruntime: stands in for the runtime executable in tests.
//
//   pgtestruntime DATABASE [more arguments]
//
// Appends to the file $PG_TESTRT_RECORD one block per start:
//   start <pid> <window style from PG_WINDOW_STYLE>
//   arg <argument>          (one line per argument, argv[0] first)
// then serves the activation protocol for DATABASE (unless PG_TESTRT_NOSERVE
// is set) with main window 4711 in the show state PG_TESTRT_SHOWSTATE
// (default 1), appending "serving" once it listens (or "noserve <why>"),
// and "show <hwnd> <cmd>" and "foreground <hwnd>" for the requests. Ends
// when the file "$PG_TESTRT_RECORD.end" exists or on SIGTERM, appending
// "end <pid>".
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "runtime/Error.h"
#include "system/Activation.h"

namespace {

volatile std::sig_atomic_t stop = 0;
std::string recordFile;

void record(const std::string& text) {
    if (recordFile.empty()) return;
    int fd = ::open(recordFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    // One write per block, so blocks of several processes do not mix.
    [[maybe_unused]] auto n = ::write(fd, text.data(), text.size());
    ::close(fd);
}

class Window : public sys::ActivationTarget {
public:
    explicit Window(int state) : state_(state) {}
    sys::HWND mainWindow() override { return 4711; }
    int showState(sys::HWND) override { return state_; }
    void show(sys::HWND w, int cmd) override {
        record("show " + std::to_string(w) + " " + std::to_string(cmd) + "\n");
        if (cmd == 1 || cmd == 2 || cmd == 3) state_ = cmd;
    }
    void setForeground(sys::HWND w) override { record("foreground " + std::to_string(w) + "\n"); }

private:
    int state_;
};

} // namespace

int main(int argc, char** argv) {
    if (const char* r = std::getenv("PG_TESTRT_RECORD")) recordFile = r;
    std::signal(SIGTERM, [](int) { stop = 1; });
    const char* style = std::getenv("PG_WINDOW_STYLE");
    std::string block = "start " + std::to_string(::getpid()) + " " + (style ? style : "-") + "\n";
    for (int i = 0; i < argc; ++i) block += "arg " + std::string(argv[i]) + "\n";
    record(block);

    const char* stateEnv = std::getenv("PG_TESTRT_SHOWSTATE");
    Window window(stateEnv ? std::atoi(stateEnv) : 1);
    std::unique_ptr<sys::ActivationServer> server;
    if (argc > 1 && !std::getenv("PG_TESTRT_NOSERVE")) {
        try {
            server = std::make_unique<sys::ActivationServer>(argv[1], window);
            record("serving\n");
        } catch (const rt::Error& e) {
            record("noserve " + e.description() + "\n");
        }
    }
    const std::string endFile = recordFile + ".end";
    while (!stop && (recordFile.empty() || !std::filesystem::exists(endFile))) {
        if (server)
            server->serve(10);
        else
            ::usleep(10000);
    }
    record("end " + std::to_string(::getpid()) + "\n");
    return 0;
}
