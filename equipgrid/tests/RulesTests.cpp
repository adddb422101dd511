// The pure rules: key values, type-ahead, and what storing a cell does.
#include <gtest/gtest.h>

#include "EquipRules.h"

namespace equipgrid {
namespace {

TEST(EquipRules, KeyValuesBelowZeroOrAbove32StartWithTheCharacter) {
    for (int k : {-1, 33, 97, 252}) EXPECT_TRUE(startsWithCharacter(k)) << k;
    for (int k : {0, 8, 13, 27, 32}) EXPECT_FALSE(startsWithCharacter(k)) << k;
}

TEST(EquipRules, CellWriteFollowsRowTextAndPosition) {
    struct Case {
        bool found;
        const char* text;
        int row, col;
        CellWrite expected;
    } cases[] = {
        {false, "", 3, 3, CellWrite::Nothing},   {false, "x", 3, 3, CellWrite::Add},
        {true, "x", 3, 3, CellWrite::Change},    {true, "", 3, 3, CellWrite::Delete},
        {true, "", 1, 0, CellWrite::Empty},      {true, "", 12, 0, CellWrite::Empty},
        {true, "", 27, 0, CellWrite::Empty},     {true, "", 28, 0, CellWrite::Delete},
        {true, "", 30, 0, CellWrite::Delete},    {true, "", 0, 5, CellWrite::Delete},
        {true, "", 12, 1, CellWrite::Delete},    {true, " ", 30, 0, CellWrite::Change},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cellWrite(c.found, c.text, c.row, c.col), c.expected)
            << c.found << " '" << c.text << "' " << c.row << "," << c.col;
}

TEST(EquipRules, TextAfterKeyReplacesTheSelectionCountedInCharacters) {
    EXPECT_EQ(textAfterKey("Prüfer", 2, 0, 'X'), "PrXüfer");
    EXPECT_EQ(textAfterKey("Prüfer", 2, 2, 'X'), "PrXer");   // "üf" replaced
    EXPECT_EQ(textAfterKey("Prüfer", 6, 0, U'ß'), "Prüferß");
    EXPECT_EQ(textAfterKey("abc", 0, 3, 'z'), "z");
    EXPECT_EQ(textAfterKey("abc", 1, 1, 0), "abc");            // code 0: the text as it is
}

TEST(EquipRules, CompletionIgnoresCaseAndSelectsTheRest) {
    const std::vector<std::string> items{"", "Isolationsmessgerät", "Hersteller", "Herstelldatum", "Über-Prüfer"};
    struct Case {
        const char* text;
        long selStart, selLength;
        std::uint32_t code;
        const char* item;   // nullptr: no completion
        long start, length;
    } cases[] = {
        {"", 0, 0, 'h', "Hersteller", 1, 9},                 // the first of two matches
        {"H", 1, 9, 'E', "Hersteller", 2, 8},                // typed over the selected rest
        {"hersteLL", 8, 0, 'd', "Herstelldatum", 9, 4},      // any mix of case
        {"", 0, 0, U'ü', "Über-Prüfer", 1, 10},              // case of a non-ASCII letter
        {"Hersteller", 10, 0, 'x', nullptr, 0, 0},           // no item begins so
        {"", 0, 0, ' ', nullptr, 0, 0},                      // blank typed text
        {"", 0, 0, 'q', nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        const auto got = complete(items, c.text, c.selStart, c.selLength, c.code);
        if (!c.item) {
            EXPECT_FALSE(got) << c.text << " + " << c.code;
            continue;
        }
        ASSERT_TRUE(got) << c.text << " + " << c.code;
        EXPECT_EQ(got->text, c.item);
        EXPECT_EQ(got->selStart, c.start) << c.item;
        EXPECT_EQ(got->selLength, c.length) << c.item;
    }
}

TEST(EquipRules, SomeCharactersNeverComplete) {
    // Items that the typed text would match: only the character stops it.
    const std::vector<std::string> items{"#1", "$2", "%3", "&4", "'5", "(6", ".7", "a)"};
    for (std::uint32_t code : {U'#', U'$', U'%', U'&', U'\'', U'(', U'.'})
        EXPECT_FALSE(complete(items, "", 0, 0, code)) << code;
    EXPECT_FALSE(complete({"x\b"}, "x", 1, 0, 8));
    EXPECT_FALSE(complete({"x\r"}, "x", 1, 0, 13));
    EXPECT_TRUE(complete(items, "a", 1, 0, U')'));   // ")" (41) completes
}

} // namespace
} // namespace equipgrid
