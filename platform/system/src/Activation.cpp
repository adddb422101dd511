/*
 * Turns a database file path into a per-user abstract Unix socket name and serves one-line text
 * requests on it, answering each through an ActivationTarget. A client first binds by probing the
 * server with WINDOW. hWndAccessApp records each handle it receives in a process-wide table
 * mapping handle to socket name. The free window functions look a handle up in that table and send
 * their request to the server it came from, so they only work after hWndAccessApp has returned
 * that handle. Each request uses a new connection with two-second timeouts and accepts only
 * replies that begin with "OK".
 */
#include "system/Activation.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>

#include "runtime/Error.h"

namespace sys {
namespace {

// This uses the 64-bit FNV-1a offset basis and prime: each byte is XORed in, then the hash is
// multiplied, wrapping modulo 2^64.
std::uint64_t fnv1a(std::string_view s) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// The memset leaves sun_path[0] as NUL, which selects the abstract namespace. The length covers
// only the family, that NUL and the name, so trailing zeros are not part of the name.
socklen_t makeAddress(const std::string& name, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    // Abstract namespace: a leading NUL, the name not NUL-terminated.
    std::memcpy(addr.sun_path + 1, name.data(), name.size());
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
}

void setTimeouts(int fd, int ms) {
    // Milliseconds are split into seconds and microseconds: 2500 ms becomes {2, 500000}.
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

bool writeAll(int fd, const std::string& s) {
    std::size_t done = 0;
    while (done < s.size()) {
        // MSG_NOSIGNAL makes a closed peer produce an error here instead of SIGPIPE. The loop
        // continues after partial sends and EINTR.
        ssize_t n = ::send(fd, s.data() + done, s.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// One line, without its LF; nothing on timeout, error or a line too long.
std::optional<std::string> readLine(int fd) {
    std::string line;
    char c;
    while (line.size() < 256) {
        // The line is read one byte at a time so nothing after the LF is consumed. Lines are
        // capped at 256 bytes.
        ssize_t n = ::recv(fd, &c, 1, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        if (c == '\n') return line;
        line += c;
    }
    return std::nullopt;
}

// Sends one request to the named server and returns the text after "OK"
// (without the blank); nothing when it cannot be reached or refuses.
std::optional<std::string> request(const std::string& name, const std::string& line) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::nullopt;
    sockaddr_un addr;
    socklen_t len = makeAddress(name, addr);
    setTimeouts(fd, 2000);
    std::optional<std::string> reply;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0 && writeAll(fd, line + "\n"))
        reply = readLine(fd);
    ::close(fd);
    // Only "OK" alone or "OK " followed by text is accepted: "OK 42" gives "42", while "OKAY" or
    // "ERR ..." give nothing.
    if (!reply || !(reply->starts_with("OK") && (reply->size() == 2 || (*reply)[2] == ' '))) return std::nullopt;
    return reply->size() > 3 ? reply->substr(3) : std::string();
}

// Window handle -> the server it came from.
std::map<HWND, std::string>& windows() {
    // Only hWndAccessApp fills this table; a handle number seen again maps to the latest server.
    static std::map<HWND, std::string> table;
    return table;
}

rt::Error notReachable() {
    return rt::Error(432, "File name or class name not found during Automation operation", "system");
}

std::optional<long long> number(const std::string& s) {
    try {
        std::size_t used = 0;
        long long n = std::stoll(s, &used);
        // The whole text must be a number: "12x" is rejected. stoll's exceptions on empty or
        // out-of-range text also give nothing.
        if (used != s.size()) return std::nullopt;
        return n;
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

std::string activationName(const std::filesystem::path& databaseFile) {
    std::error_code ec;
    // Symbolic links in the existing part of the path are resolved, so different spellings of one
    // file hash alike; on error the path is only normalised lexically.
    auto abs = std::filesystem::weakly_canonical(std::filesystem::absolute(databaseFile), ec);
    if (ec) abs = std::filesystem::absolute(databaseFile).lexically_normal();
    char name[80];
    // %016llx pads the hash to 16 hex digits, keeping the name under the 80-byte buffer.
    std::snprintf(name, sizeof name, "pruefgrid-activate-%u-%016llx", static_cast<unsigned>(::getuid()),
                  static_cast<unsigned long long>(fnv1a(abs.string())));
    return name;
}

ActivationServer::ActivationServer(const std::filesystem::path& databaseFile, ActivationTarget& target)
    : target_(target) {
    // The socket is non-blocking so that accept4 in serve does not wait if a connection vanishes
    // after poll.
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd_ < 0) throw rt::Error(75, "Path/File access error (" + std::string(std::strerror(errno)) + ")", "system");
    sockaddr_un addr;
    socklen_t len = makeAddress(activationName(databaseFile), addr);
    // A second server for the same name fails here with EADDRINUSE; errno is read before close can
    // change it.
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(fd_, 8) != 0) {
        std::string why = errno == EADDRINUSE ? "the file is served by another process" : std::strerror(errno);
        ::close(fd_);
        fd_ = -1;
        throw rt::Error(75, "Path/File access error (" + why + ")", "system");
    }
}

ActivationServer::~ActivationServer() {
    if (fd_ >= 0) ::close(fd_);
}

bool ActivationServer::serve(int timeoutMs) {
    pollfd p{fd_, POLLIN, 0};
    int rc = ::poll(&p, 1, timeoutMs);
    // A timeout or poll error means no connection was answered.
    if (rc <= 0) return false;
    int conn = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (conn < 0) return false;
    setTimeouts(conn, 1000);
    ucred cred{};
    socklen_t credLen = sizeof cred;
    std::string reply = "ERR refused";
    // Peers of another user, or a failed credential query, get "ERR refused", and so does a
    // request line that cannot be read.
    if (::getsockopt(conn, SOL_SOCKET, SO_PEERCRED, &cred, &credLen) == 0 && cred.uid == ::getuid()) {
        if (auto line = readLine(conn)) {
            std::istringstream in(*line);
            std::string verb;
            long long hwnd = 0, cmd = 0;
            in >> verb;
            if (verb == "WINDOW") {
                reply = "OK " + std::to_string(target_.mainWindow());
            } else if (verb == "PLACEMENT" && (in >> hwnd)) {
                reply = "OK " + std::to_string(target_.showState(static_cast<HWND>(hwnd)));
            } else if (verb == "SHOW" && (in >> hwnd >> cmd)) {
                target_.show(static_cast<HWND>(hwnd), static_cast<int>(cmd));
                reply = "OK";
            } else if (verb == "FOREGROUND" && (in >> hwnd)) {
                target_.setForeground(static_cast<HWND>(hwnd));
                reply = "OK";
            } else {
                reply = "ERR unknown request";
            }
        }
    }
    writeAll(conn, reply + "\n");
    ::close(conn);
    // True even for a refused or unknown request, because a connection was still answered.
    return true;
}

RemoteApplication RemoteApplication::bind(const std::filesystem::path& databaseFile) {
    std::string name = activationName(databaseFile);
    // The binding holds if the application answers for its window.
    if (!request(name, "WINDOW")) throw notReachable();
    return RemoteApplication(name);
}

HWND RemoteApplication::hWndAccessApp() const {
    auto reply = request(name_, "WINDOW");
    auto n = reply ? number(*reply) : std::nullopt;
    if (!n) throw notReachable();
    HWND hwnd = static_cast<HWND>(*n);
    // Recording the handle here is what lets GetWindowPlacement, ShowWindow and
    // SetForegroundWindow route calls for it.
    windows()[hwnd] = name_;
    return hwnd;
}

bool GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) {
    auto it = windows().find(window);
    if (it == windows().end() || !placement) return false;
    auto reply = request(it->second, "PLACEMENT " + std::to_string(window));
    auto n = reply ? number(*reply) : std::nullopt;
    if (!n) return false;
    // Only showCmd is written; length and flags keep the caller's values.
    placement->showCmd = static_cast<std::uint32_t>(*n);
    return true;
}

bool ShowWindow(HWND window, int command) {
    auto it = windows().find(window);
    // True only when the window's server replied with "OK".
    return it != windows().end() &&
           request(it->second, "SHOW " + std::to_string(window) + " " + std::to_string(command)).has_value();
}

bool SetForegroundWindow(HWND window) {
    auto it = windows().find(window);
    return it != windows().end() && request(it->second, "FOREGROUND " + std::to_string(window)).has_value();
}

} // namespace sys
