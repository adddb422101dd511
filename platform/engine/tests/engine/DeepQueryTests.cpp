// Long operator chains and deep nesting: the translated SQL stays within
// what SQLite's parser takes, and what it cannot take is error 3360.
#include <string>

#include "EngineTestSupport.h"

namespace enginetest {
namespace {

using namespace engine;

std::string chain(const std::string& first, const std::string& op, const std::string& term, int terms) {
    std::string s = first;
    for (int i = 1; i < terms; ++i) s += op + term;
    return s;
}

class DeepQuery : public EngineFixture {
protected:
    std::string value(const std::string& expr, const std::string& where = "MessID = 1") {
        auto rs = db->openRecordset("SELECT " + expr + " AS X FROM Messung WHERE " + where, RecordsetType::Snapshot);
        std::string out;
        for (; !rs->eof(); rs->moveNext()) out += (out.empty() ? "" : ";") + text(rs->value("X"));
        return out;
    }
};

// SQLite's own limit is an expression depth of 1000: a chain of n terms is
// n - 1 deep plus the depth of its terms (a qualified column counts 2).
TEST_F(DeepQuery, ThousandTermChainsRun) {
    struct Case { std::string expr; std::string where; std::string expect; };
    const Case cases[] = {
        {chain("1", " + ", "1", 1000), "MessID = 1", "1000"},
        {chain("MessID", " + ", "MessID", 990), "MessID = 2", "1980"},
        {chain("1000", " - ", "1", 999), "MessID = 1", "2"},
        {chain("2", " * ", "1", 1000), "MessID = 1", "2"},
        {chain("1000", " / ", "1", 990) + " * 3", "MessID = 1", "3000.000000"},
        {"Len(" + chain("'ab'", " & ", "'c'", 1000) + ")", "MessID = 1", "1001"},
        {"Len(" + chain("Null", " & ", "Null", 300) + " & 'x')", "MessID = 1", "1"},
        // Text "+": texts join, a number in the chain makes the rest a sum.
        {"Len(" + chain("EigeneNr", " + ", "'ab'", 990) + ")", "MessID = 1", "1981"},
        {"'1' + '0' + '0' + 1 + '3'", "MessID = 1", "104.000000"},
        {"MessID", chain("MessID = 0", " OR ", "MessID = 3", 990), "3"},
        {"MessID", chain("MessID > 0", " AND ", "MessID < 3", 990), "1;2"},
        {"(" + chain("1", " + ", "2 * 3", 300) + ") - " + chain("1", " - ", "1", 300), "MessID = 1", "1495"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expr.substr(0, 60));
        std::string got;
        try {
            got = value(c.expr, c.where);
        } catch (const rt::Error& e) {
            ADD_FAILURE() << e.number() << " " << e.description();
        }
        EXPECT_EQ(got, c.expect);
    }
}

TEST_F(DeepQuery, NestedSubqueriesRun) {
    std::string sub = "SELECT MessID FROM Messung WHERE MessID < 4";
    for (int i = 0; i < 10; ++i) sub = "SELECT MessID FROM Messung WHERE MessID In (" + sub + ")";
    std::string got;
    EXPECT_EQ(errorOf([&] { got = value("MessID", "MessID In (" + sub + ") AND MessID > 1"); }), 0);
    EXPECT_EQ(got, "2;3");
}

TEST_F(DeepQuery, TooDeepForSqliteIsQueryTooComplex) {
    std::string nested = "1";
    for (int i = 0; i < 60; ++i) nested = "Abs(" + nested + ")";
    EXPECT_EQ(errorOf([&] { value(nested); }), err::QueryTooComplex);
    // Beyond the translator's own limit of one chain: a syntax error.
    EXPECT_EQ(errorOf([&] { value(chain("1", " + ", "1", 1500)); }), 3075);
}

} // namespace
} // namespace enginetest
