// Memory and speed of a large grid: 10,000 rows x 50 columns, each cell a
// text of 6 characters, and again with texts of 24 characters (longer than
// the 15 bytes a short text keeps inline, in the grid as in std::string).
// Prints the heap bytes per cell (mallinfo2 before and after filling: the
// bytes in use in the heap's arena plus the blocks it maps on its own for
// large requests) beside those of a plain vector-of-strings table filled the
// same way, and the times to fill and to read all cells. Exit code 1 when
// the grid needs 100 bytes a cell or more for the short texts.
#include "grid/FlexGrid.h"

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 10000;
constexpr int kCols = 50;
constexpr double kCells = double(kRows) * kCols;
constexpr double kBudget = 100.0;

std::size_t heapInUse() {
    malloc_trim(0);
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;   // the arena's blocks in use + mmapped blocks
}

constexpr int kMaxText = 24;

// A distinct text of len characters per cell (the cell's number, padded
// with leading zeros).
void cellText(int r, int c, int len, char out[kMaxText + 1]) {
    const int n = (r * kCols + c) % 1000000;
    for (int i = len - 1, v = n; i >= 0; --i, v /= 10) out[i] = char('0' + v % 10);
    out[len] = '\0';
}

double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

struct Figures {
    double bytesPerCell, fillMs, readMs;
    std::size_t checksum;
};

Figures measureGrid(int len) {
    const std::size_t before = heapInUse();
    auto t0 = std::chrono::steady_clock::now();
    auto* g = new grid::FlexGrid("fg");
    g->setRedraw(false);
    g->setCols(kCols);
    g->setRows(kRows);
    char buf[kMaxText + 1];
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            cellText(r, c, len, buf);
            g->setTextMatrix(r, c, buf);
        }
    const double fillMs = msSince(t0);
    const std::size_t after = heapInUse();

    t0 = std::chrono::steady_clock::now();
    std::size_t sum = 0;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            sum += g->textMatrix(r, c).size() + static_cast<unsigned char>(g->textView(r, c)[std::size_t(len) - 1]);
    const double readMs = msSince(t0);
    delete g;
    return {double(after - before) / kCells, fillMs, readMs, sum};
}

Figures measureBaseline(int len) {
    const std::size_t before = heapInUse();
    auto t0 = std::chrono::steady_clock::now();
    auto* table = new std::vector<std::vector<std::string>>(kRows, std::vector<std::string>(kCols));
    char buf[kMaxText + 1];
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            cellText(r, c, len, buf);
            (*table)[r][c] = buf;
        }
    const double fillMs = msSince(t0);
    const std::size_t after = heapInUse();

    t0 = std::chrono::steady_clock::now();
    std::size_t sum = 0;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            const std::string s = (*table)[r][c];
            sum += s.size() + static_cast<unsigned char>(s[std::size_t(len) - 1]);
        }
    const double readMs = msSince(t0);
    delete table;
    return {double(after - before) / kCells, fillMs, readMs, sum};
}

} // namespace

int main() {
    std::printf("grid %d rows x %d cols; heap bytes per cell include mapped blocks\n", kRows, kCols);
    std::printf("%-26s %8s %14s %10s %10s\n", "", "text", "bytes/cell", "fill ms", "read ms");
    bool ok = true;
    for (int len : {6, kMaxText}) {
        const Figures grid = measureGrid(len);
        const Figures base = measureBaseline(len);
        std::printf("%-26s %8d %14.1f %10.1f %10.1f\n", "FlexGrid", len, grid.bytesPerCell, grid.fillMs, grid.readMs);
        std::printf("%-26s %8d %14.1f %10.1f %10.1f\n", "vector<vector<string>>", len, base.bytesPerCell, base.fillMs,
                    base.readMs);
        std::printf("memory ratio grid/baseline, texts of %d: %.2f\n", len, grid.bytesPerCell / base.bytesPerCell);
        if (grid.checksum != base.checksum) {
            std::printf("checksums differ: %zu vs %zu\n", grid.checksum, base.checksum);
            return 2;
        }
        if (len == 6) ok = grid.bytesPerCell < kBudget;
    }
    std::printf("budget %.0f bytes/cell (texts of 6): %s\n", kBudget, ok ? "met" : "EXCEEDED");
    return ok ? 0 : 1;
}
