#pragma once
// Activation: binding to the running application that has a database file
// open, and acting on its main window (placement, show, foreground) from
// another process.
//
// The application serves an ActivationServer for the database file's
// absolute path (symbolic links resolved). The server listens on a Unix
// socket in the abstract namespace named "pruefgrid-activate-<uid>-<hash>"
// (hash: 64-bit FNV-1a of the path, in hex), so the name goes away with the
// process, also when it is killed, and a second server for the same file
// fails. Only processes of the same user are answered (peer credentials).
//
// Protocol: one request line per connection, one reply line, ASCII, LF.
//
// | Request              | Reply            | Meaning                                 |
// |----------------------|------------------|-----------------------------------------|
// | WINDOW               | OK <hwnd>        | the application's main window handle    |
// | PLACEMENT <hwnd>     | OK <showCmd>     | that window's show state (1, 2, 3, ...)  |
// | SHOW <hwnd> <cmd>    | OK               | shows the window with the command       |
// | FOREGROUND <hwnd>    | OK               | makes it the foreground window          |
// | anything else        | ERR <text>       |                                         |
//
// Window handles are 32-bit numbers chosen by the application; the client
// routes every call on a handle to the application it got the handle from.
#include <cstdint>
#include <filesystem>
#include <string>

namespace sys {

using HWND = std::int32_t;

// The classic placement record; only showCmd is filled.
struct WINDOWPLACEMENT {
    std::uint32_t length = sizeof(WINDOWPLACEMENT);
    std::uint32_t flags = 0;
    std::uint32_t showCmd = 0;
};

// What the application does for the requests.
class ActivationTarget {
public:
    virtual ~ActivationTarget() = default;
    virtual HWND mainWindow() = 0;
    virtual int showState(HWND window) = 0;
    virtual void show(HWND window, int command) = 0;
    virtual void setForeground(HWND window) = 0;
};

class ActivationServer {
public:
    // Raises rt::Error 75 when another process serves the file already or
    // the socket cannot be made.
    ActivationServer(const std::filesystem::path& databaseFile, ActivationTarget& target);
    ~ActivationServer();
    ActivationServer(const ActivationServer&) = delete;
    ActivationServer& operator=(const ActivationServer&) = delete;

    // The listening socket, readable when a request waits (for an event
    // loop that calls serve(0) then).
    int fd() const { return fd_; }
    // Waits up to timeoutMs (-1: no limit) for a connection and answers it.
    // True when one was answered.
    bool serve(int timeoutMs);

private:
    int fd_ = -1;
    ActivationTarget& target_;
};

// The socket name of a database file (without the leading NUL of the
// abstract namespace).
std::string activationName(const std::filesystem::path& databaseFile);

// The application object of the process serving the database file (the
// classic object binding by file name). Raises rt::Error 432 when none
// answers.
class RemoteApplication {
public:
    static RemoteApplication bind(const std::filesystem::path& databaseFile);
    // The main window handle (rt::Error 432 when the application is gone).
    HWND hWndAccessApp() const;

private:
    explicit RemoteApplication(std::string name) : name_(std::move(name)) {}
    std::string name_;
};

// Window calls on a handle from hWndAccessApp; false when the handle is
// unknown or its application does not answer.
bool GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement);
bool ShowWindow(HWND window, int command);
bool SetForegroundWindow(HWND window);

} // namespace sys
