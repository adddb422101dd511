#pragma once
// Twips (1/1440 inch, the models' unit) and pixels at the screen's
// resolution. A Twips object holds the resolution (dots per inch, each
// axis); Twips::screen() reads the primary screen's logical resolution
// (96 when there is no screen). Pixels round to the nearest; twips
// converted from pixels round to the nearest too, so a round trip of a
// pixel value gives that value back.
#include <QPoint>
#include <QRect>

namespace qtfront {

class Twips {
public:
    explicit Twips(double dpiX = 96, double dpiY = 96) : dpiX_(dpiX), dpiY_(dpiY) {}
    static Twips screen();

    double dpiX() const { return dpiX_; }
    double dpiY() const { return dpiY_; }

    int toPixelsX(int twips) const;
    int toPixelsY(int twips) const;
    int toTwipsX(int pixels) const;
    int toTwipsY(int pixels) const;
    // Left/top and right/bottom edges converted separately, so adjacent
    // rectangles in twips stay adjacent in pixels.
    QRect toPixels(int left, int top, int width, int height) const;
    QPoint toTwips(QPoint pixels) const { return {toTwipsX(pixels.x()), toTwipsY(pixels.y())}; }

private:
    double dpiX_, dpiY_;
};

} // namespace qtfront
