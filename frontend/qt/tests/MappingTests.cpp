// Keys, twips, colours and regional settings: the front-end's translations
// between Qt and the models.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>

#include "qtfront/Keys.h"
#include "qtfront/Regional.h"
#include "qtfront/SystemColors.h"
#include "qtfront/Twips.h"
#include "toolkit/Keys.h"
#include "toolkit/TextBox.h"

using namespace qtfront;

TEST(Keys, KeyPressesBecomeKeysOrTypedText) {
    // The shift field is a mask read from the table: Shift gives 1, Control gives 2, and both
    // together give 3.
    struct Case {
        int qtKey;
        Qt::KeyboardModifiers mods;
        const char* text;
        tk::InputKind kind;
        int code, shift;
        const char* typed;
    };
    // Keys that carry control characters (Return, Escape, Ctrl+C and so on) become Key inputs with
    // a code, while printable characters become Type inputs carrying their text. Keypad Enter maps
    // to the same code as Return, with no shift.
    const Case cases[] = {
        {Qt::Key_Return, Qt::NoModifier, "\r", tk::InputKind::Key, 13, 0, ""},
        {Qt::Key_Enter, Qt::KeypadModifier, "\r", tk::InputKind::Key, 13, 0, ""},
        {Qt::Key_Escape, Qt::NoModifier, "\x1b", tk::InputKind::Key, 27, 0, ""},
        {Qt::Key_Backspace, Qt::NoModifier, "\b", tk::InputKind::Key, 8, 0, ""},
        {Qt::Key_Delete, Qt::NoModifier, "\x7f", tk::InputKind::Key, 46, 0, ""},
        {Qt::Key_Left, Qt::ShiftModifier, "", tk::InputKind::Key, 37, 1, ""},
        {Qt::Key_End, Qt::ControlModifier, "", tk::InputKind::Key, 35, 2, ""},
        {Qt::Key_PageDown, Qt::NoModifier, "", tk::InputKind::Key, 34, 0, ""},
        {Qt::Key_F2, Qt::NoModifier, "", tk::InputKind::Key, 113, 0, ""},
        {Qt::Key_Tab, Qt::NoModifier, "\t", tk::InputKind::Key, 9, 0, ""},
        {Qt::Key_Backtab, Qt::ShiftModifier, "", tk::InputKind::Key, 9, 1, ""},
        {Qt::Key_C, Qt::ControlModifier, "\x03", tk::InputKind::Key, 'C', 2, ""},
        {Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier, "\x16", tk::InputKind::Key, 'V', 3, ""},
        {Qt::Key_A, Qt::NoModifier, "a", tk::InputKind::Type, 0, 0, "a"},
        {Qt::Key_A, Qt::ShiftModifier, "A", tk::InputKind::Type, 0, 0, "A"},
        {Qt::Key_Comma, Qt::NoModifier, ",", tk::InputKind::Type, 0, 0, ","},
        {Qt::Key_Space, Qt::NoModifier, " ", tk::InputKind::Type, 0, 0, " "},
        {Qt::Key_Udiaeresis, Qt::NoModifier, "ü", tk::InputKind::Type, 0, 0, "ü"},
    };
    tk::TextBox box("txt");
    for (const Case& c : cases) {
        // The event is built with its text, which the mapping uses to tell a typed character from
        // a key.
        QKeyEvent e(QEvent::KeyPress, c.qtKey, c.mods, QString::fromUtf8(c.text));
        std::optional<tk::Input> in = inputOf(e, box);
        ASSERT_TRUE(in) << c.qtKey;
        EXPECT_EQ(in->target, &box);
        EXPECT_EQ(in->kind, c.kind) << c.qtKey;
        if (c.kind == tk::InputKind::Key) {
            EXPECT_EQ(in->keyCode, c.code) << c.qtKey;
            EXPECT_EQ(in->shift, c.shift) << c.qtKey;
        } else {
            EXPECT_EQ(in->text, c.typed) << c.qtKey;
        }
    }
    // A modifier pressed alone produces no input at all: inputOf returns an empty optional.
    for (int lone : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt}) {
        QKeyEvent e(QEvent::KeyPress, lone, Qt::NoModifier);
        EXPECT_FALSE(inputOf(e, box)) << lone;
    }
}

TEST(Keys, ModifiersAndButtonsAreMasks) {
    // Modifier and button flags combine bitwise into the toolkit masks, and the keypad flag
    // contributes nothing.
    EXPECT_EQ(shiftOf(Qt::ShiftModifier | Qt::AltModifier), tk::shift::Shift | tk::shift::Alt);
    EXPECT_EQ(shiftOf(Qt::KeypadModifier), 0);
    EXPECT_EQ(buttonOf(Qt::LeftButton | Qt::MiddleButton), tk::button::Left | tk::button::Middle);
    EXPECT_EQ(buttonOf(Qt::RightButton), tk::button::Right);
    // Letters and digits map to the character codes of the upper-case letter or the digit: 'Z' is
    // 90 and '7' is 55.
    EXPECT_EQ(keyCodeOf(Qt::Key_Z), 90);
    EXPECT_EQ(keyCodeOf(Qt::Key_7), 55);
}

TEST(Twips, ConvertAtTheResolutionAndKeepRectanglesAdjacent) {
    // The two arguments are the horizontal and vertical dpi; 1440 twips make one inch, so 15 twips
    // are one pixel at 96 dpi.
    Twips at96(96, 96), at120(120, 144);
    EXPECT_EQ(at96.toPixelsX(1440), 96);
    EXPECT_EQ(at96.toPixelsY(15), 1);
    EXPECT_EQ(at96.toTwipsX(64), 960);
    EXPECT_EQ(at120.toPixelsX(1440), 120);
    EXPECT_EQ(at120.toPixelsY(1440), 144);
    // Converting pixels to twips and back must return the same pixel value at 120 dpi.
    for (int px : {0, 1, 7, 33, 799}) EXPECT_EQ(at120.toPixelsX(at120.toTwipsX(px)), px) << px;
    // Two cells of 1000 twips side by side: the second starts where the
    // first ends, whatever the rounding of each.
    const QRect a = at120.toPixels(0, 0, 1000, 265), b = at120.toPixels(1000, 265, 1000, 265);
    EXPECT_EQ(a.right() + 1, b.left());
    EXPECT_EQ(a.bottom() + 1, b.top());
    EXPECT_GT(Twips::screen().dpiX(), 0);
}

TEST(SystemColors, PlainColoursAreBgrAndSystemColoursComeFromThePalette) {
    QPalette p;
    p.setColor(QPalette::Base, QColor(1, 2, 3));
    p.setColor(QPalette::Text, QColor(4, 5, 6));
    p.setColor(QPalette::ButtonText, QColor(7, 8, 9));
    p.setColor(QPalette::Button, QColor(10, 11, 12));
    p.setColor(QPalette::Highlight, QColor(13, 14, 15));
    p.setColor(QPalette::HighlightedText, QColor(16, 17, 18));
    // A plain colour keeps red in the low byte and blue in the third: 0x00123456 becomes red 0x56,
    // green 0x34, blue 0x12.
    EXPECT_EQ(toQColor(0x000000FFu, p), QColor(255, 0, 0));   // red is &H000000FF
    EXPECT_EQ(toQColor(0x00FF0000u, p), QColor(0, 0, 255));
    EXPECT_EQ(toQColor(0x00123456u, p), QColor(0x56, 0x34, 0x12));
    // With the high bit set, the low bits select a palette role. In these cases 5 is Base, 8 is
    // Text, 0x12 is ButtonText, 0xF is Button, 0xD is Highlight and 0xE is HighlightedText.
    EXPECT_EQ(toQColor(0x80000005u, p), QColor(1, 2, 3));
    EXPECT_EQ(toQColor(0x80000008u, p), QColor(4, 5, 6));
    EXPECT_EQ(toQColor(0x80000012u, p), QColor(7, 8, 9));
    EXPECT_EQ(toQColor(0x8000000Fu, p), QColor(10, 11, 12));
    EXPECT_EQ(toQColor(0x8000000Du, p), QColor(13, 14, 15));
    EXPECT_EQ(toQColor(0x8000000Eu, p), QColor(16, 17, 18));
    // toOleColor reverses the plain mapping, putting red back into the low byte.
    EXPECT_EQ(toOleColor(QColor(0x56, 0x34, 0x12)), 0x00123456u);
}

TEST(Regional, SeparatorsComeFromTheLocaleAndDatesFromItsName) {
    const rt::Regional de = regionalOf(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(de.decimal, ",");
    EXPECT_EQ(de.grouping, ".");
    // The short-date pattern is expected per locale: day first for Germany, month first for the
    // United States.
    EXPECT_EQ(de.shortDate, "dd.MM.yyyy");
    EXPECT_EQ(de.language, "de");
    const rt::Regional us = regionalOf(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(us.decimal, ".");
    EXPECT_EQ(us.grouping, ",");
    EXPECT_EQ(us.shortDate, "MM/dd/yyyy");
    const rt::Regional ch = regionalOf(QLocale(QLocale::German, QLocale::Switzerland));
    // Swiss German uses a point as its decimal sign, so the decimal separator comes from the
    // locale itself and not only from the language.
    EXPECT_EQ(ch.decimal, ".");
    EXPECT_EQ(systemRegional().decimal, regionalOf(QLocale::system()).decimal);
}
