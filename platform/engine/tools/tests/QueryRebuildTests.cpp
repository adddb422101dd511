/*
 * Checks rebuildQuery against a table of cases. Each case lists the definition rows of one stored
 * query and the expected kind, SQL text and whether a problem should be reported. The loop runs
 * every case under a trace that names it, so a failure shows which case broke.
 */
#include <gtest/gtest.h>

#include "QueryRebuild.h"

using engine::import::QueryKind;
using engine::import::QueryRow;
using engine::import::rebuildQuery;

namespace {

// Builds one QueryRow. A null text argument leaves that field as default-constructed, so a case
// spells out only the fields it uses; flag stays empty unless one is given.
QueryRow row(int attribute, const char* name1 = nullptr, const char* name2 = nullptr, const char* expr = nullptr,
             std::optional<long> flag = std::nullopt) {
    QueryRow r;
    r.attribute = attribute;
    if (name1) r.name1 = name1;
    if (name2) r.name2 = name2;
    if (expr) r.expression = expr;
    r.flag = flag;
    return r;
}

// One expectation. `what` labels the case in failure output; `problem` states only whether
// rebuildQuery's problem text should be non-empty, not what it says.
struct Case {
    const char* what;
    std::vector<QueryRow> rows;
    QueryKind kind;
    const char* sql;
    bool problem;
};

TEST(QueryRebuildTest, RebuildsEachPartOfTheDefinition) {
    const std::vector<Case> cases = {
        {"nested outer joins keep their order; joins of the same pair become one with AND",
         {row(1, nullptr, nullptr, nullptr, 1), row(5, "A"), row(5, "B"), row(5, "C"), row(5, "D"),
          row(6, nullptr, nullptr, "A.x"), row(7, "A", "B", "A.k = B.k", 2), row(7, "B", "C", "B.k = C.k", 3),
          row(7, "B", "C", "B.j = C.j", 3)},
         QueryKind::Select,
         "SELECT A.x\nFROM (A LEFT JOIN B ON A.k = B.k) RIGHT JOIN C ON (B.k = C.k) AND (B.j = C.j), D", false},
        {"aliases, TOP PERCENT, DISTINCT, descending order, parameters",
         {row(1, nullptr, nullptr, nullptr, 1), row(2, "Ab Datum", nullptr, nullptr, 8), row(3, "5", nullptr, nullptr, 0x32),
          row(5, "Kunde Alt", "K"), row(6, "Summe", nullptr, "K.Betrag"), row(8, nullptr, nullptr, "K.Dt > [Ab Datum]"),
          row(11, "D", nullptr, "K.Betrag")},
         QueryKind::Select,
         "PARAMETERS [Ab Datum] DateTime;\nSELECT DISTINCT TOP 5 PERCENT K.Betrag AS Summe\nFROM [Kunde Alt] AS K\n"
         "WHERE K.Dt > [Ab Datum]\nORDER BY K.Betrag DESC", false},
        {"update keeps its kind",
         {row(1, nullptr, nullptr, nullptr, 4), row(5, "T"), row(6, nullptr, "T.a", "1"), row(8, nullptr, nullptr, "T.b Is Null")},
         QueryKind::Update, "UPDATE T\nSET T.a = 1\nWHERE T.b Is Null", false},
        {"append names its target columns",
         {row(1, "Ziel", nullptr, nullptr, 3), row(5, "Q"), row(6, nullptr, "a", "Q.x"), row(6, nullptr, "b", "Q.y")},
         QueryKind::Append, "INSERT INTO Ziel (a, b)\nSELECT Q.x, Q.y\nFROM Q", false},
        {"union all by its flag",
         {row(1, nullptr, nullptr, nullptr, 9), row(3, nullptr, nullptr, nullptr, 2),
          row(5, nullptr, "X7YZ_____1", "SELECT a FROM T"), row(5, nullptr, "X7YZ_____2", "SELECT a FROM U;")},
         QueryKind::Union, "SELECT a FROM T\nUNION ALL\nSELECT a FROM U", false},
        {"a table of another database is reported",
         {row(1, nullptr, nullptr, nullptr, 1), row(4, "C:\\alt.mdb"), row(5, "T"), row(6, nullptr, nullptr, "T.a")},
         QueryKind::Select, "SELECT T.a\nFROM T", true},
        {"owner access is reported",
         {row(1, nullptr, nullptr, nullptr, 1), row(3, nullptr, nullptr, nullptr, 4), row(5, "T"), row(6, nullptr, nullptr, "T.a")},
         QueryKind::Select, "SELECT T.a\nFROM T", true},
        {"a join naming no input table is reported",
         {row(1, nullptr, nullptr, nullptr, 1), row(5, "T"), row(6, nullptr, nullptr, "T.a"), row(7, "T", "Z", "T.a = Z.a", 1)},
         QueryKind::Select, "SELECT T.a\nFROM T", true},
        {"pass-through is reported with its text",
         {row(1, "ODBC;", nullptr, "EXEC p", 8)}, QueryKind::PassThrough, "EXEC p", true},
    };
    // EXPECT rather than ASSERT, so all three checks run for every case and one failing case does
    // not hide the rest.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto q = rebuildQuery(c.rows);
        EXPECT_EQ(q.kind, c.kind);
        EXPECT_EQ(q.sql, c.sql);
        // Streaming q.problem prints the actual problem text when this check fails. In the
        // pass-through case, for example, a problem is expected while sql still carries the text
        // "EXEC p".
        EXPECT_EQ(!q.problem.empty(), c.problem) << q.problem;
    }
}

} // namespace
