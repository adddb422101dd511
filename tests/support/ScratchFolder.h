#pragma once
// Test support shared by the suites: a fresh, empty folder for the running
// test, below $PG_TEST_TMP (ctest sets it to the build tree's test-tmp) or
// the temp folder's pg-test. Its name is "<prefix>-<suite>-<test>-<n>",
// n counting up per process, so that repeated calls in one test and tests
// in parallel processes never share a folder. (Needs gtest.)
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

inline std::filesystem::path scratchFolder(const std::string& prefix) {
    static std::atomic<int> counter{0};
    const char* base = std::getenv("PG_TEST_TMP");
    const std::filesystem::path root = base ? base : std::filesystem::temp_directory_path() / "pg-test";
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = prefix + "-" + info->test_suite_name() + "-" + info->name() + "-" + std::to_string(counter++);
    for (char& c : name)
        if (c == '/') c = '_';
    const auto dir = root / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace testsupport
