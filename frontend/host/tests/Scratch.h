#pragma once
// A fresh folder per test under PG_TEST_TMP, and the sample databases in it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Catalog.h"
#include "engine/Engine.h"
#include "sampledb/Sample.h"

namespace hosttest {

inline std::filesystem::path scratch(const std::string& name) {
    const char* base = std::getenv("PG_TEST_TMP");
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    auto dir = std::filesystem::path(base ? base : "/tmp") / "frontend-host" /
               (std::string(info->test_suite_name()) + "." + info->name() + "." + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The sample pair with the limit rows made in advance and the language
// database beside them; returns the front-end's path.
inline std::string sample(const std::filesystem::path& dir, bool limitRows = true, int largePlaces = 0) {
    engine::Engine engine(rt::Regional::german());
    sampledb::SampleOptions o;
    o.limitRows = limitRows;
    o.largePlaces = largePlaces;
    sampledb::buildSample(engine, dir.string(), o);
    std::filesystem::copy_file(PG_LANGUAGE_DB, dir / "Language.MDB");
    return (dir / "Pruefung.mde").string();
}

inline constexpr std::int32_t kBathroom = 100010001;   // the sample's bathroom circuit

} // namespace hosttest
