// The dialect's text order (ICU, German, secondary strength) wherever
// statements compare texts, and TOP n with ties / TOP n PERCENT.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "SqlFixture.h"
#include "runtime/Error.h"
#include "sql/Collation.h"

namespace engine::sql::test {
namespace {

// Maps any int to -1, 0 or 1, so collate and memcmp results, whose magnitudes differ, can be
// compared.
int sign(int v) { return (v > 0) - (v < 0); }

TEST(Collation, GermanOrderIgnoringCase) {
    // Each row sorts strictly before the next.
    const char* order[] = {"", " ", "-", "0", "9", "a", "ä", "A b", "Ab", "Äb", "arger", "ärger", "b",
                           "o", "Ö", "Ostermann", "Öztürk", "Pfeil", "ș", "Șt", "t", "z"};
    // Both directions of each adjacent pair are checked, so an asymmetric comparison is caught
    // too.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        EXPECT_LT(collate(order[i], order[i + 1]), 0) << order[i] << " / " << order[i + 1];
        EXPECT_GT(collate(order[i + 1], order[i]), 0) << order[i + 1] << " / " << order[i];
    }
    // Equal: case, and precomposed against decomposed umlauts.
    const char* equal[][2] = {{"ÄRGER", "ärger"}, {"Șt", "șT"}, {"Meyer", "MEYER"}, {"a\xCC\x88", "ä"}};
    for (const auto& e : equal) {
        EXPECT_EQ(collate(e[0], e[1]), 0) << e[0] << " / " << e[1];
        // collationHash must agree with collate: texts that compare equal must hash equal.
        EXPECT_EQ(collationHash(e[0]), collationHash(e[1])) << e[0];
    }
    // Secondary strength: the umlaut still separates ärger from arger, while case alone does not.
    EXPECT_NE(collate("ärger", "arger"), 0);
}

TEST(Collation, FastPathAgreesWithIcuSortKeys) {
    // The ASCII fast path must order as ICU does (its sort keys), including
    // punctuation, digits, control characters and texts mixing in umlauts.
    std::mt19937 rng(7);
    const std::string alphabet = std::string("aAbBzZ09 -_.,'!~\t\x01") + "\x7F";
    const char* extra[] = {"ä", "Ö", "\xCC\x88", "ß"};
    // Builds 0 to 5 pieces, about one in eight taken from extra, so most texts stay pure ASCII and
    // some mix in umlauts or a lone combining mark.
    auto make = [&] {
        std::string s;
        const int n = static_cast<int>(rng() % 6);
        for (int i = 0; i < n; ++i) {
            if (rng() % 8 == 0) s += extra[rng() % std::size(extra)];
            else s += alphabet[rng() % alphabet.size()];
        }
        return s;
    };
    for (int i = 0; i < 20000; ++i) {
        const std::string a = make(), b = make();
        const std::string ka = collationKey(a), kb = collationKey(b);
        // byKey is the byte order of the two sort keys: memcmp over the shared length, and if that
        // is equal the shorter key sorts first. For keys "ab" and "abc", memcmp over 2 bytes gives
        // 0, then 2 - 3 gives -1.
        const int byKey = sign(std::memcmp(ka.data(), kb.data(), std::min(ka.size(), kb.size())) != 0
                                   ? std::memcmp(ka.data(), kb.data(), std::min(ka.size(), kb.size()))
                                   : static_cast<int>(ka.size()) - static_cast<int>(kb.size()));
        // ASSERT stops at the first disagreement instead of reporting thousands of them.
        ASSERT_EQ(sign(collate(a, b)), byKey) << "'" << a << "' / '" << b << "'";
    }
}

TEST(Collation, SharedBeginningsWithUmlautsOrderAsIcuDoes) {
    // Texts that share a beginning with characters beyond ASCII (headings
    // such as "Überschrift 12"), the fast path starting behind it: the same
    // order as ICU's sort keys, also where a combining mark, an umlaut or an
    // ill-formed byte follows, or one text is the other's beginning.
    std::mt19937 rng(11);
    // The starts include the empty text and an ill-formed lone byte. Both texts of a pair get the
    // same start, so the order must be decided by what follows it.
    const char* starts[] = {"Ü", "Überschrift ", "Prüf", "ß", "é", "a\xCC\x88", "\xC3", "Maß ", "x", ""};
    const char* parts[] = {"1", "2", "10", "a", "A", "b", " ", "-", "\t", "ä", "\xCC\x88", "Ö", "\x01", "~", "z"};
    // Appends 0 to 3 parts, so a text may equal its start or be the other text's beginning.
    auto make = [&](const std::string& start) {
        std::string s = start;
        const int n = static_cast<int>(rng() % 4);
        for (int i = 0; i < n; ++i) s += parts[rng() % std::size(parts)];
        return s;
    };
    for (int i = 0; i < 20000; ++i) {
        const std::string start = starts[rng() % std::size(starts)];
        const std::string a = make(start), b = make(start);
        const std::string ka = collationKey(a), kb = collationKey(b);
        const int byKey = sign(std::memcmp(ka.data(), kb.data(), std::min(ka.size(), kb.size())) != 0
                                   ? std::memcmp(ka.data(), kb.data(), std::min(ka.size(), kb.size()))
                                   : static_cast<int>(ka.size()) - static_cast<int>(kb.size()));
        ASSERT_EQ(sign(collate(a, b)), byKey) << "'" << a << "' / '" << b << "'";
    }
}

// Each test gets a fresh SqlFixture with eight addresses whose names mix case and umlauts; Punkte
// holds three 9s so TOP meets ties.
class TextOrder : public ::testing::Test {
protected:
    void SetUp() override {
        f.run("CREATE TABLE Adresse (Nr LONG, Name TEXT(50), Punkte LONG)");
        const char* rows[] = {"1, 'Zander', 5", "2, 'Öztürk', 9", "3, 'ärger', 9", "4, 'Apfel', 7",
                              "5, 'ÄRGER', 3", "6, 'Ostermann', 9", "7, 'arger', 2", "8, 'Pfeil', 1"};
        for (const char* r : rows) f.run(std::string("INSERT INTO Adresse VALUES (") + r + ")");
    }
    SqlFixture f;
};

TEST_F(TextOrder, EveryComparisonUsesTheCollation) {
    struct Q { const char* sql; const char* expect; };
    // Results list rows joined by ';' and columns by '|'. ORDER BY Name gives Apfel, arger, then
    // ärger / ÄRGER tied and split by Nr, so Name = 'Ärger' finds 3 and 5, and DISTINCT counts 7
    // names in 8 rows. Like ranges use the same order, so ä falls inside [a-f].
    const Q cases[] = {
        {"SELECT Nr FROM Adresse ORDER BY Name, Nr", "4;7;3;5;6;2;8;1"},
        {"SELECT Nr FROM Adresse ORDER BY Name DESC, Nr", "1;8;2;6;3;5;7;4"},
        {"SELECT Nr FROM Adresse WHERE Name < 'P' ORDER BY Nr", "2;3;4;5;6;7"},
        {"SELECT Nr FROM Adresse WHERE Name >= 'ö' ORDER BY Nr", "1;2;6;8"},
        {"SELECT Nr FROM Adresse WHERE Name = 'Ärger' ORDER BY Nr", "3;5"},
        {"SELECT Nr FROM Adresse WHERE Name <> 'ÄRGER' AND Name Between 'A' And 'b' ORDER BY Nr", "4;7"},
        {"SELECT Nr FROM Adresse WHERE Name Between 'o' And 'p' ORDER BY Nr", "2;6"},
        {"SELECT Nr FROM Adresse WHERE Name In ('ÖZTÜRK', 'pfeil') ORDER BY Nr", "2;8"},
        {"SELECT Nr FROM Adresse WHERE Name In (SELECT Name FROM Adresse WHERE Nr = 5) ORDER BY Nr", "3;5"},
        {"SELECT Min(Name), Max(Name) FROM Adresse", "Apfel|Zander"},
        {"SELECT Count(*) FROM (SELECT DISTINCT Name FROM Adresse)", "7"},
        {"SELECT Count(*) FROM Adresse GROUP BY Name ORDER BY Name", "1;1;2;1;1;1;1"},
        {"SELECT Nr FROM Adresse WHERE Name Like '[a-f]*' ORDER BY Nr", "3;4;5;7"},
        {"SELECT Nr FROM Adresse WHERE Name Like '[n-p]*' ORDER BY Nr", "2;6;8"},
        {"SELECT Nr FROM Adresse WHERE Name Like 'ä*' ORDER BY Nr", "3;5"},
    };
    for (const Q& q : cases) EXPECT_EQ(f.run(q.sql), q.expect) << q.sql;
}

TEST_F(TextOrder, TopIncludesTiesAndPercent) {
    struct Q { const char* sql; const char* expect; };
    // With ORDER BY, TOP n extends to every row tying with the nth. PERCENT takes the ceiling of
    // the share of rows: 30 percent of 8 is 2.4, giving 3. In a UNION, TOP limits the combined
    // result after the final ORDER BY: 9;5, and three names with ärger / ÄRGER tied second.
    const Q cases[] = {
        // Punkte: 9 9 9 7 5 3 2 1 — the 2nd row ties with the 3rd.
        {"SELECT TOP 2 Nr FROM Adresse ORDER BY Punkte DESC", "*3"},
        {"SELECT TOP 4 Nr FROM Adresse ORDER BY Punkte DESC", "*4"},
        {"SELECT TOP 4 Nr FROM Adresse ORDER BY Punkte DESC, Nr", "2;3;6;4"},
        {"SELECT TOP 1 Name FROM Adresse ORDER BY Name DESC", "Zander"},
        {"SELECT TOP 3 Nr FROM Adresse ORDER BY Name", "*4"},   // ärger / ÄRGER tie third
        {"SELECT TOP 3 Nr FROM Adresse", "*3"},                  // no order: exactly n
        {"SELECT TOP 25 PERCENT Nr FROM Adresse ORDER BY Punkte", "8;7"},
        {"SELECT TOP 13 PERCENT Nr FROM Adresse ORDER BY Punkte", "8;7"},   // 1.04 rows round up to 2
        {"SELECT TOP 30 PERCENT Nr FROM Adresse ORDER BY Punkte DESC", "*3"},
        {"SELECT TOP 50 PERCENT Nr FROM Adresse", "*4"},
        {"SELECT TOP 100 PERCENT Nr FROM Adresse ORDER BY Nr DESC", "8;7;6;5;4;3;2;1"},
        {"SELECT TOP 1 Punkte, Count(*) AS N FROM Adresse GROUP BY Punkte ORDER BY Count(*) DESC", "9|3"},
        {"SELECT DISTINCT TOP 2 Punkte FROM Adresse ORDER BY Punkte DESC", "9;7"},
        {"SELECT TOP 2 Punkte FROM Adresse WHERE Nr < 3 UNION SELECT Punkte FROM Adresse WHERE Nr > 5 "
         "ORDER BY Punkte DESC", "9;5"},
        {"SELECT TOP 2 Name FROM Adresse WHERE Nr = 3 UNION ALL SELECT Name FROM Adresse WHERE Nr > 4 "
         "ORDER BY Name", "*3"},
        {"SELECT Nr FROM Adresse WHERE Nr In (SELECT TOP 1 Nr FROM Adresse ORDER BY Punkte DESC) ORDER BY Nr",
         "2;3;6"},
    };
    for (const Q& q : cases) {
        const std::string got = f.run(q.sql);
        // A leading '*' fixes only the row count, because rows in a tie, or without any order, may
        // come back in any sequence.
        if (q.expect[0] == '*') {   // only the number of rows is fixed
            // Counts separators plus one, and treats empty output as zero rows.
            const auto rows = got.empty() ? 0 : 1 + std::count(got.begin(), got.end(), ';');
            EXPECT_EQ(std::to_string(rows), q.expect + 1) << q.sql << ": " << got;
        } else {
            EXPECT_EQ(got, q.expect) << q.sql;
        }
    }
}

} // namespace
} // namespace engine::sql::test
