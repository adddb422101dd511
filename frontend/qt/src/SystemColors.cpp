/*
 * Converts toolkit colours to QColor and back: with the high bit clear a value holds red in the
 * low byte, green in the next and blue in the third; with it set, the low byte selects a palette
 * role. toOleColor packs only red, green and blue, so the result never has the high bit set and
 * alpha is dropped.
 */
#include "qtfront/SystemColors.h"

#include <QApplication>

namespace qtfront {

QColor toQColor(tk::Color c, const QPalette& p) {
    // Example: 0x00FF8000 gives red 0x00, green 0x80, blue 0xFF.
    if (!(c & 0x80000000u)) return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    switch (c & 0xFF) {
    case 0x01: case 0x04: return p.color(QPalette::Active, QPalette::Window);
    case 0x05: return p.color(QPalette::Active, QPalette::Base);
    case 0x06: return p.color(QPalette::Active, QPalette::Shadow);
    case 0x07: case 0x08: return p.color(QPalette::Active, QPalette::Text);
    case 0x0C: return p.color(QPalette::Active, QPalette::Mid);
    case 0x0D: return p.color(QPalette::Active, QPalette::Highlight);
    case 0x0E: return p.color(QPalette::Active, QPalette::HighlightedText);
    case 0x0F: return p.color(QPalette::Active, QPalette::Button);
    case 0x10: return p.color(QPalette::Active, QPalette::Dark);
    // The only index taken from the Disabled colour group.
    case 0x11: return p.color(QPalette::Disabled, QPalette::Text);
    case 0x12: return p.color(QPalette::Active, QPalette::ButtonText);
    case 0x14: return p.color(QPalette::Active, QPalette::Light);
    case 0x17: return p.color(QPalette::Active, QPalette::ToolTipText);
    case 0x18: return p.color(QPalette::Active, QPalette::ToolTipBase);
    // Indexes not listed fall back to the text colour.
    default: return p.color(QPalette::Active, QPalette::Text);
    }
}

// Uses the application's palette, for callers without a widget.
QColor toQColor(tk::Color c) { return toQColor(c, QApplication::palette()); }

tk::Color toOleColor(const QColor& c) {
    return static_cast<tk::Color>(c.red()) | static_cast<tk::Color>(c.green()) << 8 |
           static_cast<tk::Color>(c.blue()) << 16;
}

} // namespace qtfront
