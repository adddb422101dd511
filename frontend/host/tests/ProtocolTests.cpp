/*
 * Tests the protocol made from the circuit shown in the main window's grid. It covers each place's
 * readings with their limits and pass or fail verdicts, the PDF export carrying the circuit's
 * title, and a long circuit spread over pages. The helpers read a whole file, build the UTF-16BE
 * form in which the PDF stores its title, and find a reading by the start of its heading.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ErrorNumber.h"
#include "MainWindow.h"
#include "Protocol.h"
#include "Scratch.h"
#include "grid/FlexGrid.h"
#include "toolkit/UserControl.h"

using namespace hosttest;

namespace {

std::string fileText(const std::filesystem::path& p) {
    std::stringstream s;
    s << std::ifstream(p, std::ios::binary).rdbuf();
    return s.str();
}

// A text as the PDF's information dictionary holds it (UTF-16, big endian).
std::string utf16be(const std::string& ascii) {
    // Only right for ASCII: each character gets a zero high byte, so "Te" becomes 0,'T',0,'e'.
    std::string out;
    for (char c : ascii) out += std::string(1, '\0') + c;
    return out;
}

// rfind at position 0 tests for a prefix, so headings may go on with units. Returns the first
// match, or nullptr.
const host::Reading* reading(const host::PlaceReadings& p, const std::string& headingStart) {
    for (const auto& r : p.readings)
        if (r.heading.rfind(headingStart, 0) == 0) return &r;
    return nullptr;
}

} // namespace

TEST(Protocol, ReadingsLimitsAndVerdictsOfTheShownCircuit) {
    const auto dir = scratch("db");
    host::MainWindow w(sample(dir), (dir / "config").string(), "Deutsch");
    ASSERT_TRUE(w.selectCircuit(kBathroom));
    const auto& g = dynamic_cast<grid::FlexGrid&>(w.control().userControl()->control("fg2"));
    // The protocol is built from the grid fg2 as shown, plus the circuit's data read from the
    // front-end.
    const host::Protocol p = host::protocolFromGrid(
        g, w.frontend(), host::readCircuitInfo(w.frontend(), kBathroom, rt::Regional::german()), rt::Regional::german());
    ASSERT_EQ(p.places.size(), 3u);
    EXPECT_EQ(p.places[1].place, "002");
    const host::Reading* loop = reading(p.places[1], "Widerstand Rs");
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->value, "3,10");
    // 3,10 lies above the limit <2,88, so the reading fails; 0,80 below passes.
    EXPECT_EQ(loop->limit, "<2,88");
    EXPECT_EQ(loop->verdict, host::Verdict::Failed);
    const host::Reading* passed = reading(p.places[0], "Widerstand Rs");
    ASSERT_NE(passed, nullptr);
    EXPECT_EQ(passed->value, "0,80");
    EXPECT_EQ(passed->verdict, host::Verdict::Passed);
    // The test voltage is a setting of the test, not judged; the heading's
    // broken word is whole again.
    const host::Reading* voltage = reading(p.places[0], "Prüfspannung Uiso V");
    ASSERT_NE(voltage, nullptr);
    EXPECT_EQ(voltage->verdict, host::Verdict::None);
    EXPECT_TRUE(voltage->limit.empty());
}

TEST(Protocol, PdfIsWrittenWithTheCircuitsTitle) {
    const auto dir = scratch("db");
    host::MainWindow w(sample(dir), (dir / "config").string(), "English");
    ASSERT_TRUE(w.selectCircuit(kBathroom));
    const auto pdf = dir / "protocol.pdf";
    w.exportPdf(pdf.string());
    const std::string text = fileText(pdf);
    ASSERT_GT(text.size(), 2000u);
    EXPECT_EQ(text.substr(0, 5), "%PDF-");
    EXPECT_NE(text.find(utf16be("Test protocol F2 Bad")), std::string::npos);

    // A path into missing folders cannot be written and raises error 75.
    EXPECT_EQ(testsupport::errorNumber([&] { w.exportPdf((dir / "no" / "such" / "x.pdf").string()); }), 75);
}

TEST(Protocol, ALongCircuitGoesOnOverPages) {
    const auto dir = scratch("db");
    // The sample gets one extra generated circuit of 60 places.
    host::MainWindow w(sample(dir, true, 60), (dir / "config").string(), "Deutsch");
    // The generated circuit of 60 places comes after the sample's circuits.
    ASSERT_TRUE(w.selectCircuit(100010011));
    const auto pdf = dir / "long.pdf";
    w.exportPdf(pdf.string());
    const std::string text = fileText(pdf);
    std::size_t pages = 0;
    // The trailing newline keeps "/Type /Pages" from counting, so only page objects are counted.
    for (std::size_t at = text.find("/Type /Page\n"); at != std::string::npos; at = text.find("/Type /Page\n", at + 1))
        ++pages;
    EXPECT_GE(pages, 4u) << "60 places of several readings each fill more than three pages";
}
