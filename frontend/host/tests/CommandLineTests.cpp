/*
 * Tests parseCommandLine and the folder helpers. The launcher form is a front-end path plus
 * runtime switches, and /Runtime and /runtime both count. The long options fill their fields. A
 * set of wrong inputs must each raise error 5. The sample and config folders follow absolute XDG
 * variables and otherwise fall back under HOME.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "CommandLine.h"
#include "ErrorNumber.h"

using host::Options;
using host::parseCommandLine;

TEST(CommandLine, LauncherFormAndOptions) {
    // As the launcher starts the runtime: the quoted file, then /Runtime.
    Options o = parseCommandLine({"/home/a b/Pruefung.mde", "/Runtime"});
    EXPECT_EQ(o.frontend, "/home/a b/Pruefung.mde");
    EXPECT_TRUE(o.runtime);
    EXPECT_TRUE(o.screenshot.empty());

    // Switches of the runtime are not files; a switch with a value takes it along.
    o = parseCommandLine({"/runtime", "x.mde", "/User", "Meister", "/excl"});
    EXPECT_EQ(o.frontend, "x.mde");
    EXPECT_TRUE(o.runtime);
    o = parseCommandLine({"/data"});   // no switch of that name: a file
    EXPECT_EQ(o.frontend, "/data");

    o = parseCommandLine({"--screenshot", "out.png", "--circuit", "100010001", "--language", "English", "--pdf",
                          "p.pdf", "--dialog", "limits", "--data", "d", "--config", "c"});
    EXPECT_EQ(o.screenshot, "out.png");
    // The circuit id is parsed as a number, here 100010001.
    EXPECT_EQ(o.circuit, 100010001);
    EXPECT_EQ(o.language, "English");
    EXPECT_EQ(o.pdf, "p.pdf");
    EXPECT_EQ(o.dialog, "limits");
    EXPECT_EQ(host::sampleFolder(o), "d");
    EXPECT_EQ(host::configFolder(o), "c");
    EXPECT_TRUE(o.frontend.empty());
    EXPECT_EQ(parseCommandLine({"--screenshot", "x.png", "--dialog", "equipment"}).dialog, "equipment");
}

TEST(CommandLine, WrongArgumentsRaise5) {
    // Among these, 99999999999 is too large for 32 bits. Dialog names match case-sensitively, so
    // Limits fails where limits passes. --dialog also needs --screenshot.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--screenshot"},                        // value missing
        {"a.mde", "b.mde"},                      // two files
        {"--circuit", "0"},
        {"--circuit", "12a"},
        {"--circuit", "-5"},
        {"--circuit", "99999999999"},
        {"--screenshot", "x.png", "--dialog", "about"},
        {"--screenshot", "x.png", "--dialog", "Limits"},
        {"--dialog", "limits"},                  // without --screenshot
        {"/User"},                               // switch without its value
        {""},
    };
    for (const auto& args : cases) {
        std::string shown;
        // The brackets make the empty-string argument visible in the failure message.
        for (const auto& a : args) shown += "[" + a + "] ";
        EXPECT_EQ(testsupport::errorNumber([&] { parseCommandLine(args); }), 5) << shown;
    }
}

TEST(CommandLine, FoldersFollowXdgAndHome) {
    // The old values are copied into strings before setenv runs, because the pointers getenv
    // returned may not survive a change to the variable.
    const char* oldData = std::getenv("XDG_DATA_HOME");
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string keepData = oldData ? oldData : "", keepConfig = oldConfig ? oldConfig : "";
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);

    setenv("XDG_DATA_HOME", "/srv/data", 1);
    setenv("XDG_CONFIG_HOME", "/srv/conf", 1);
    // Empty Options carry no --data or --config, so both folders come from the environment.
    EXPECT_EQ(host::sampleFolder({}), "/srv/data/pruefgrid/Beispiel");
    EXPECT_EQ(host::configFolder({}), "/srv/conf/pruefgrid");
    // Relative XDG values do not count.
    setenv("XDG_DATA_HOME", "rel", 1);
    // With XDG_DATA_HOME relative and XDG_CONFIG_HOME unset, both fall back under HOME:
    // .local/share/pruefgrid/Beispiel and .config/pruefgrid.
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(host::sampleFolder({}), std::string(home) + "/.local/share/pruefgrid/Beispiel");
    EXPECT_EQ(host::configFolder({}), std::string(home) + "/.config/pruefgrid");

    // Each variable is put back as it was, and removed if it was unset, so later tests see the
    // original environment.
    if (oldData) setenv("XDG_DATA_HOME", keepData.c_str(), 1); else unsetenv("XDG_DATA_HOME");
    if (oldConfig) setenv("XDG_CONFIG_HOME", keepConfig.c_str(), 1); else unsetenv("XDG_CONFIG_HOME");
}
