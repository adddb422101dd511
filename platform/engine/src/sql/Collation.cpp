#include "sql/Collation.h"

#include <sqlite3.h>
#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace engine::sql {

namespace {

UCollator* openMaster() {
    UErrorCode st = U_ZERO_ERROR;
    UCollator* c = ucol_open("de", &st);
    if (U_FAILURE(st)) throw std::runtime_error("ICU collator for \"de\" unavailable");
    ucol_setStrength(c, UCOL_SECONDARY);
    // Decomposed and precomposed forms ("a" + U+0308, "ä") compare equal.
    ucol_setAttribute(c, UCOL_NORMALIZATION_MODE, UCOL_ON, &st);
    return c;
}

struct Close {
    void operator()(UCollator* c) const { ucol_close(c); }
};

// Closed with the program or, in a control library, when the library is
// unloaded (a raw pointer would leak there: its static goes with the library).
const UCollator* master() {
    static const std::unique_ptr<UCollator, Close> m(openMaster());   // only cloned, never used to compare
    return m.get();
}

// ICU collators may not be used by two threads at once: each thread works
// with its own clone.
UCollator* collator() {
    thread_local std::unique_ptr<UCollator, Close> mine = [] {
        UErrorCode st = U_ZERO_ERROR;
        UCollator* c = ucol_clone(master(), &st);
        if (U_FAILURE(st)) throw std::runtime_error("ICU collator clone failed");
        return std::unique_ptr<UCollator, Close>(c);
    }();
    return mine.get();
}

// ASCII fast path. Every ASCII character is one collation element in the
// root order German uses, without contractions among ASCII characters and
// with the common secondary weight; control characters are ignorable. So
// two ASCII texts compare as the sequences of their characters' ranks in
// ICU's order (equal ranks for characters equal at secondary strength, such
// as 'a' and 'A'; rank 0 for ignorables). The table is read from ICU itself.
struct AsciiRanks {
    std::array<std::uint8_t, 128> rank{};
    AsciiRanks() {
        UErrorCode st = U_ZERO_ERROR;
        UCollator* c = ucol_clone(master(), &st);
        std::vector<int> order;
        for (int ch = 0; ch < 128; ++ch) order.push_back(ch);
        auto cmp = [c](int x, int y) {
            const UChar a = static_cast<UChar>(x), b = static_cast<UChar>(y);
            return ucol_strcoll(c, &a, 1, &b, 1);
        };
        std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return cmp(x, y) < 0; });
        int r = 0;
        for (std::size_t i = 0; i < order.size(); ++i) {
            const UChar ch = static_cast<UChar>(order[i]);
            if (ucol_strcoll(c, &ch, 1, nullptr, 0) == 0) { rank[ch] = 0; continue; }   // ignorable
            if (r == 0 || cmp(order[i - 1], order[i]) != 0) ++r;
            rank[ch] = static_cast<std::uint8_t>(r);
        }
        ucol_close(c);
    }
};

const AsciiRanks& asciiRanks() {
    static const AsciiRanks r;
    return r;
}

int icuCompare(std::string_view a, std::string_view b) {
    UErrorCode st = U_ZERO_ERROR;
    const UCollationResult r = ucol_strcollUTF8(collator(), a.data(), static_cast<int32_t>(a.size()), b.data(),
                                                static_cast<int32_t>(b.size()), &st);
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

inline bool ascii(unsigned char c) { return c < 0x80; }

// Where the ASCII comparison may start: behind the bytes both texts share,
// when the first characters after them are ASCII (or a text ends there) and
// the last shared character is ASCII or one of U+0080..U+00FF. Such a
// character neither combines with an ASCII one that follows nor starts a
// contraction, so the shared part weighs the same on both sides at every
// level and the rest decides ("Überschrift 12" / "Überschrift 7"). 0
// otherwise: the comparison starts at the beginning.
std::size_t sharedStart(const unsigned char* a, std::size_t na, const unsigned char* b, std::size_t nb) {
    const std::size_t n = std::min(na, nb);
    std::size_t p = 0;
    while (p < n && a[p] == b[p]) ++p;
    if (p == 0) return 0;
    if ((p < na && !ascii(a[p])) || (p < nb && !ascii(b[p]))) return 0;
    if (ascii(a[p - 1])) return p;
    if (p >= 2 && (a[p - 2] == 0xC2 || a[p - 2] == 0xC3) && (a[p - 1] & 0xC0) == 0x80) return p;
    return 0;
}

int compareBytes(const unsigned char* a, std::size_t na, const unsigned char* b, std::size_t nb) {
    const auto& rank = asciiRanks().rank;
    std::size_t i = sharedStart(a, na, b, nb), j = i;
    for (;;) {
        while (i < na && ascii(a[i]) && rank[a[i]] == 0) ++i;
        while (j < nb && ascii(b[j]) && rank[b[j]] == 0) ++j;
        if (i == na || j == nb) {
            if (i == na && j == nb) return 0;
            // One text ended; the other goes on with a character that
            // counts (when ASCII) and so sorts after.
            if (i == na && ascii(b[j])) return -1;
            if (j == nb && ascii(a[i])) return 1;
            break;
        }
        const unsigned char x = a[i], y = b[j];
        if (!ascii(x) || !ascii(y)) break;
        if (rank[x] != rank[y]) {
            // Decided, unless a non-ASCII character follows that could
            // combine with this one (a combining mark, a contraction).
            if ((i + 1 < na && !ascii(a[i + 1])) || (j + 1 < nb && !ascii(b[j + 1]))) break;
            return rank[x] < rank[y] ? -1 : 1;
        }
        ++i;
        ++j;
    }
    return icuCompare(std::string_view(reinterpret_cast<const char*>(a), na),
                      std::string_view(reinterpret_cast<const char*>(b), nb));
}

int sqliteCompare(void*, int n1, const void* p1, int n2, const void* p2) {
    return compareBytes(static_cast<const unsigned char*>(p1), static_cast<std::size_t>(n1),
                        static_cast<const unsigned char*>(p2), static_cast<std::size_t>(n2));
}

} // namespace

int collate(std::string_view a, std::string_view b) {
    return compareBytes(reinterpret_cast<const unsigned char*>(a.data()), a.size(),
                        reinterpret_cast<const unsigned char*>(b.data()), b.size());
}

std::string collationKey(std::string_view s) {
    // UTF-16 for ICU, ill-formed bytes as U+FFFD (as ucol_strcollUTF8 reads them).
    std::vector<UChar> u(s.size() + 1);
    int32_t len = 0;
    UErrorCode st = U_ZERO_ERROR;
    u_strFromUTF8WithSub(u.data(), static_cast<int32_t>(u.size()), &len, s.data(), static_cast<int32_t>(s.size()),
                         0xFFFD, nullptr, &st);
    if (U_FAILURE(st)) len = 0;
    std::string key(64, '\0');
    for (;;) {
        const int32_t need = ucol_getSortKey(collator(), u.data(), len, reinterpret_cast<uint8_t*>(key.data()),
                                             static_cast<int32_t>(key.size()));
        if (need <= static_cast<int32_t>(key.size())) {
            key.resize(need > 0 ? static_cast<std::size_t>(need - 1) : 0);   // without the final 0
            return key;
        }
        key.resize(static_cast<std::size_t>(need));
    }
}

std::uint64_t collationHash(std::string_view s) {
    const std::string key = collationKey(s);
    std::uint64_t h = 1469598103934665603ULL;   // FNV-1a
    for (unsigned char c : key) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return h;
}

void registerCollation(sqlite3* db) {
    sqlite3_create_collation_v2(db, kCollationName, SQLITE_UTF8, nullptr, sqliteCompare, nullptr);
}

} // namespace engine::sql
