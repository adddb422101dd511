/*
 * Converts between twips, 1440 to the inch, and pixels using separate X and Y logical dots per
 * inch from the primary screen. Each conversion rounds to the nearest integer, halves away from
 * zero; at 96 dpi one pixel is 15 twips, so 3000 twips become 200 pixels.
 */
#include "qtfront/Twips.h"

#include <cmath>

#include <QGuiApplication>
#include <QScreen>

namespace qtfront {

namespace {
constexpr double kTwipsPerInch = 1440.0;
int nearest(double v) { return static_cast<int>(std::lround(v)); }
} // namespace

Twips Twips::screen() {
    // Without an application instance or a primary screen the default-constructed Twips is used.
    if (QGuiApplication::instance())
        if (QScreen* s = QGuiApplication::primaryScreen())
            return Twips(s->logicalDotsPerInchX(), s->logicalDotsPerInchY());
    return Twips();
}

int Twips::toPixelsX(int twips) const { return nearest(twips * dpiX_ / kTwipsPerInch); }
int Twips::toPixelsY(int twips) const { return nearest(twips * dpiY_ / kTwipsPerInch); }
int Twips::toTwipsX(int pixels) const { return nearest(pixels * kTwipsPerInch / dpiX_); }
int Twips::toTwipsY(int pixels) const { return nearest(pixels * kTwipsPerInch / dpiY_); }

QRect Twips::toPixels(int left, int top, int width, int height) const {
    const int x = toPixelsX(left), y = toPixelsY(top);
    // Both edges are converted and then subtracted, so neighbouring rectangles share an edge
    // without gaps; at 96 dpi left 10 and width 10 twips give x 1 and width 0.
    return QRect(x, y, toPixelsX(left + width) - x, toPixelsY(top + height) - y);
}

} // namespace qtfront
