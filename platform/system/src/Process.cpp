/*
 * Starts programs, waits on other processes and answers single-instance and message-box requests
 * on Linux behind Windows-style names. startProgram splits a command line and resolves the program
 * through PATH. It then hands the program to spawn, which ShellExecuteA also uses, and both put
 * the window style into the child's environment as PG_WINDOW_STYLE. OpenProcess wraps a pidfd in a
 * HANDLE kept in a process-wide table; WaitForSingleObject polls that pidfd and CloseHandle
 * removes the entry. previousInstance keeps an exclusive file lock, once it gets one, for the rest
 * of the process's life.
 */
#include "system/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "runtime/Error.h"

extern char** environ;

namespace sys {
namespace {

struct OpenHandle {
    int fd;
    DWORD access;
};

// A function-local static, so the table exists on first use whatever the order of static
// initialisation.
std::map<HANDLE, OpenHandle>& handles() {
    static std::map<HANDLE, OpenHandle> table;
    return table;
}

// Handles count up from here, so a valid one is never 0, the value OpenProcess returns on failure.
HANDLE nextHandle = 0x1000;

// The program file of a command's first part, or empty when there is none.
std::string findProgram(const std::string& name) {
    auto usable = [](const std::string& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    };
    // A name with a slash is taken as a path and not searched; its execute bit is left for the
    // caller to check.
    if (name.find('/') != std::string::npos) return usable(name) ? name : std::string();
    const char* env = std::getenv("PATH");
    std::string path = env ? env : "/usr/local/bin:/usr/bin:/bin";
    std::size_t i = 0;
    while (i <= path.size()) {
        std::size_t j = path.find(':', i);
        if (j == std::string::npos) j = path.size();
        std::string dir = path.substr(i, j - i);
        std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
        if (usable(candidate) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
        i = j + 1;
    }
    return {};
}

// Maps a number to the error thrown to callers: the file-not-found and permission cases get fixed
// texts, and any other number becomes error 5 with the detail, if any, in parentheses.
rt::Error startError(int number, const std::string& what) {
    switch (number) {
    case rt::err::FileNotFound: return rt::Error(53, "File not found", "system");
    case 70: return rt::Error(70, "Permission denied", "system");
    default: return rt::Error(5, "Invalid procedure call or argument" + (what.empty() ? "" : " (" + what + ")"), "system");
    }
}

pid_t spawn(const std::vector<std::string>& args, const std::string& program, const char* directory,
            int windowStyle) {
    // The child gets this process's environment with any PG_WINDOW_STYLE entry replaced by the
    // requested style.
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e)
        if (std::strncmp(*e, "PG_WINDOW_STYLE=", 16) != 0) env.emplace_back(*e);
    env.push_back("PG_WINDOW_STYLE=" + std::to_string(windowStyle));
    std::vector<char*> envp, argv;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // posix_spawn wants arrays of mutable char*, so the arguments are copied and their buffers
    // pointed to.
    std::vector<std::string> argsCopy = args;
    for (auto& a : argsCopy) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child keeps only descriptors 0 to 2, so pidfds and the instance lock do not pass into
    // it.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (directory && *directory) posix_spawn_file_actions_addchdir_np(&actions, directory);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc == ENOENT) throw startError(53, {});
    if (rc == EACCES || rc == ENOEXEC) throw startError(70, {});
    if (rc != 0) throw startError(5, std::strerror(rc));
    return pid;
}

std::uint64_t fnv1a(std::string_view s) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

} // namespace

// Splits on spaces and tabs outside double quotes and drops the quotes; a doubled quote inside
// quotes gives one literal quote. For a "b c" "" the parts are a, b c and an empty part, since a
// quote alone marks a part as present.
std::vector<std::string> splitCommandLine(std::string_view line) {
    std::vector<std::string> parts;
    std::string current;
    bool inPart = false, quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '"') {
            if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                current += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
            inPart = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inPart) parts.push_back(std::move(current));
            current.clear();
            inPart = false;
        } else {
            current += c;
            inPart = true;
        }
    }
    if (inPart) parts.push_back(std::move(current));
    return parts;
}

std::uint32_t startProgram(std::string_view commandLine, int windowStyle) {
    std::vector<std::string> args = splitCommandLine(commandLine);
    if (args.empty() || args[0].empty()) throw startError(5, "empty command line");
    std::string program = findProgram(args[0]);
    if (program.empty()) throw startError(53, {});
    // Needed for names with a slash, which findProgram does not test for execute permission.
    if (::access(program.c_str(), X_OK) != 0) throw startError(70, {});
    return static_cast<std::uint32_t>(spawn(args, program, nullptr, windowStyle));
}

HANDLE OpenProcess(DWORD desiredAccess, bool inheritHandle, std::uint32_t processId) {
    if (processId == 0) return 0;
    // pidfd_open fails for a pid with no process, and 0 is then returned as the failed handle.
    long fd = ::syscall(SYS_pidfd_open, static_cast<pid_t>(processId), 0);
    if (fd < 0) return 0;
    if (inheritHandle) {
        int flags = ::fcntl(static_cast<int>(fd), F_GETFD);
        ::fcntl(static_cast<int>(fd), F_SETFD, flags & ~FD_CLOEXEC);
    }
    HANDLE h = nextHandle++;
    handles()[h] = OpenHandle{static_cast<int>(fd), desiredAccess};
    return h;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    auto it = handles().find(handle);
    if (it == handles().end() || !(it->second.access & SYNCHRONIZE)) return WAIT_FAILED;
    using Clock = std::chrono::steady_clock;
    // The deadline is fixed once, so a poll interrupted by a signal resumes with only the time
    // left: with 1000 ms and a signal after 300 ms, the next poll waits about 700 ms.
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        int timeout = -1;
        if (milliseconds != INFINITE) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            timeout = left < 0 ? 0 : static_cast<int>(left);
        }
        pollfd p{it->second.fd, POLLIN, 0};
        int rc = ::poll(&p, 1, timeout);
        // A pidfd turns readable when its process ends, so POLLIN or POLLHUP means the process has
        // exited.
        if (rc > 0) return (p.revents & (POLLIN | POLLHUP)) ? WAIT_OBJECT_0 : WAIT_FAILED;
        if (rc == 0) return WAIT_TIMEOUT;
        if (errno != EINTR) return WAIT_FAILED;
    }
}

bool CloseHandle(HANDLE handle) {
    auto it = handles().find(handle);
    if (it == handles().end()) return false;
    // An ended child of ours is reaped here; for other processes this fails
    // harmlessly (ECHILD) and a running child is left alone (WNOHANG).
    siginfo_t info{};
    ::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(it->second.fd), &info, WEXITED | WNOHANG);
    ::close(it->second.fd);
    handles().erase(it);
    return true;
}

void pumpMessages() {}

std::filesystem::path executablePath() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : p;
}

// Returns true only when another process already holds the lock for this user and executable; once
// this process holds it, later calls return false without touching the file.
bool previousInstance() {
    static int lockFd = -1;
    if (lockFd >= 0) return false;
    std::filesystem::path dir;
    if (const char* d = std::getenv("PG_INSTANCE_DIR"); d && *d)
        dir = d;
    else if (const char* r = std::getenv("XDG_RUNTIME_DIR"); r && *r)
        dir = r;
    else
        dir = "/tmp";
    // The name joins the user id and the hash of the executable path, so different users and
    // different installs do not block each other.
    char name[96];
    std::snprintf(name, sizeof name, "pruefgrid-instance-%u-%016llx.lock", static_cast<unsigned>(::getuid()),
                  static_cast<unsigned long long>(fnv1a(executablePath().string())));
    int fd = ::open((dir / name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;  // no lock to be had: behave as the first instance
    // A non-blocking exclusive flock; only EWOULDBLOCK means another holder, and other errors
    // count as no other instance.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held;
    }
    lockFd = fd;
    return false;
}

// Hands the file and parameters to an opener program, PG_OPEN_COMMAND or else xdg-open, without
// waiting for it. It returns 31 for a verb other than open, 2 when the opener cannot be found or
// started, and 42, above 32, once it has started.
std::intptr_t ShellExecuteA(std::intptr_t, const char* verb, const char* file, const char* parameters,
                            const char* directory, int showCommand) {
    if (verb && *verb && std::string_view(verb) != "open") return 31;  // no association for the verb
    const char* opener = std::getenv("PG_OPEN_COMMAND");
    std::string program = findProgram(opener && *opener ? opener : "xdg-open");
    if (program.empty()) return 2;
    std::vector<std::string> args{program, file ? file : ""};
    if (parameters && *parameters)
        for (auto& p : splitCommandLine(parameters)) args.push_back(p);
    try {
        spawn(args, program, directory, showCommand);
    } catch (const rt::Error&) {
        return 2;
    }
    return 42;
}

// Writes "caption: text" as one line to stderr and reports button 1 without waiting for input; the
// style argument is ignored.
int messageBox(std::string_view text, int, std::string_view caption) {
    std::string line(caption);
    line += ": ";
    line += text;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    return 1;
}

} // namespace sys
