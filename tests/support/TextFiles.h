#pragma once
// Test support shared by the suites: a file's text, and waiting for a text
// another process writes into a file.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace testsupport {

// The whole file; "" when it cannot be read.
inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Waits until the file holds the text (at most 5 s); false when it never did.
inline bool waitFor(const std::filesystem::path& file, const std::string& text) {
    for (int i = 0; i < 500; ++i) {
        if (readFile(file).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace testsupport
