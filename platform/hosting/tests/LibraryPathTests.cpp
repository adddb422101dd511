// Finding a control library by name: next to the program (the build tree),
// then in the installed folder relative to the program (a package, also
// unpacked somewhere else).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "ErrorNumber.h"
#include "hosting/LibraryLoader.h"
#include "hosting/LibraryPath.h"
#include "runtime/Error.h"

namespace fs = std::filesystem;
using namespace hosting;

namespace {

class LibraryPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* base = std::getenv("PG_TEST_TMP");
        // One folder per test: ctest runs the tests of a suite side by side.
        root = fs::path(base ? base : fs::temp_directory_path().string()) / "library-path" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(root);
        bin = root / "usr" / "bin";
        installed = (bin / installedLibraryDir()).lexically_normal();
        fs::create_directories(bin);
        fs::create_directories(installed);
    }
    static void touch(const fs::path& p) { std::ofstream(p) << "x"; }

    fs::path root, bin, installed;
};

} // namespace

TEST_F(LibraryPathTest, InstalledFolderIsUnderTheMultiarchLibraryFolder) {
    const fs::path rel = installedLibraryDir();
    EXPECT_EQ(rel.begin()->string(), "..");
    EXPECT_EQ(rel.filename(), "pruefgrid");
    EXPECT_EQ(installed.parent_path().parent_path().filename(), "lib") << installed;
}

TEST_F(LibraryPathTest, ProgramFolderFirstThenInstalledFolder) {
    touch(installed / "libmeasgrid.so");
    EXPECT_EQ(findControlLibrary("measgrid", bin), installed / "libmeasgrid.so");
    touch(bin / "libmeasgrid.so");
    EXPECT_EQ(findControlLibrary("measgrid", bin), bin / "libmeasgrid.so");
    // Paths are taken as given, found or not.
    EXPECT_EQ(findControlLibrary("./libother.so", bin), fs::path("./libother.so"));
    EXPECT_EQ(findControlLibrary("libother.so", bin), fs::path("libother.so"));
}

TEST_F(LibraryPathTest, MissingLibraryNamesTheFoldersSearched) {
    try {
        findControlLibrary("fehlt", bin);
        FAIL() << "no error";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), rt::err::FileNotFound);
        EXPECT_NE(e.description().find("libfehlt.so"), std::string::npos) << e.description();
        EXPECT_NE(e.description().find(installed.string()), std::string::npos) << e.description();
    }
}

TEST_F(LibraryPathTest, LoadsTheTestControlFromAnInstalledTree) {
    fs::copy_file(PG_TESTCONTROL_PATH, installed / "libpgtestcontrol.so");
    auto lib = LibraryLoader::load(findControlLibrary("pgtestcontrol", bin).string());
    EXPECT_EQ(lib->descriptor().typeLibrary().name, "pgtestcontrol");
}
