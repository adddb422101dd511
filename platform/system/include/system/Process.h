#pragma once
// Processes: starting a program from a command line, process handles to
// wait on, the previous-instance test, the program's own path, opening a
// file with its associated application, and the message box of a program
// without windows. Classic calling conventions (handles, wait results in
// milliseconds), Linux mechanisms behind them.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

using DWORD = std::uint32_t;
using HANDLE = std::intptr_t;  // 0: no handle

inline constexpr DWORD SYNCHRONIZE = 0x00100000;
inline constexpr DWORD INFINITE = 0xFFFFFFFF;
inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_TIMEOUT = 0x102;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

// Splits a command line into its parts: blanks separate parts, double
// quotation marks group (and are removed), "" inside quotes is one quote.
// Backslashes are ordinary characters.
std::vector<std::string> splitCommandLine(std::string_view commandLine);

// Starts the program of the command line (its first part: a path with a
// "/" is taken as it is, a bare name is looked up in PATH) and returns its
// process id at once, without waiting. The window style (0 hidden, 1 normal
// with focus, 2 minimised, 3 maximised, ...) is handed to the program in
// the environment variable PG_WINDOW_STYLE. The started process does not
// inherit the caller's descriptors beyond 0, 1 and 2.
// Errors: 53 "File not found" (program missing), 70 "Permission denied"
// (not executable), 5 (empty command line or other failure to start).
std::uint32_t startProgram(std::string_view commandLine, int windowStyle);

// A handle on the process (a pidfd); 0 when the process does not exist or
// cannot be opened. Only SYNCHRONIZE access is known: a handle opened
// without it cannot be waited on (WAIT_FAILED).
HANDLE OpenProcess(DWORD desiredAccess, bool inheritHandle, std::uint32_t processId);
// WAIT_OBJECT_0 when the process has ended, WAIT_TIMEOUT after the time
// (INFINITE: no limit), WAIT_FAILED for a bad handle. Blocks without
// polling. A child of this process that has ended is reaped by CloseHandle.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
bool CloseHandle(HANDLE handle);

// Dispatches the pending messages of the thread: a program without windows
// has none, so this returns at once.
void pumpMessages();

// The running program's executable (resolved, absolute).
std::filesystem::path executablePath();

// True when another process of the same executable path holds the
// instance lock. Otherwise this process takes it and keeps it until it
// ends: the lock (flock on a file in $XDG_RUNTIME_DIR, else /tmp, named
// after the user and the path) goes with the process, also when it is
// killed, and started programs do not inherit it. PG_INSTANCE_DIR names
// another folder for the lock files.
bool previousInstance();

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOW = 5;

// "open" (or an empty verb) hands the file to xdg-open (PG_OPEN_COMMAND
// names another opener) without waiting; parameters and folder are
// passed on when given. Returns a value above 32 when the opener was
// started, 2 when it was not found, 31 for another verb.
std::intptr_t ShellExecuteA(std::intptr_t hwnd, const char* verb, const char* file, const char* parameters,
                            const char* directory, int showCommand);

// A message box of a program without windows: the text goes to the
// standard error stream as "caption: text". Returns 1 (OK).
int messageBox(std::string_view text, int style, std::string_view caption);

} // namespace sys
