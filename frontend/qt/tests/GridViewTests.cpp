// The measurement grid drawn by GridView: what the loaded circuit shows,
// failing values in bold red, hidden columns, fixed rows and columns kept
// while the rest scrolls; and the user's mouse and keys on the grid, down
// to the value stored in the back-end.
#include "MeasFixture.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

namespace {

// Colours are stored with red in the low byte; MappingTests shows toQColor turning this value into
// QColor(255, 0, 0).
constexpr tk::Color kRed = 0x000000FFu;

// The thresholds are loose so that anti-aliased glyph edges still count as red: the red channel
// must be high and the other two low.
bool isRed(QRgb p) { return qRed(p) > 180 && qGreen(p) < 90 && qBlue(p) < 90; }

// Pixels inside the cell (grid lines left out) that differ from its
// background, and of those the red ones.
struct Ink {
    // any counts the pixels that differ from the background; red counts the subset of those that
    // pass isRed.
    int any = 0, red = 0;
};
Ink inkOf(const QImage& img, const QRect& cell) {
    Ink ink;
    // The rect shrinks by one pixel on the left and top and by two on the right and bottom. For
    // example, a cell at 0,0 of 50 x 20 pixels (right 49, bottom 19) gives an inner rect spanning
    // x 1 to 47 and y 1 to 17.
    const QRect inner = cell.adjusted(1, 1, -2, -2);
    // The background is sampled at the inner top-left pixel, so the text must not reach that
    // corner.
    const QRgb back = img.pixel(inner.topLeft());
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x) {
            const QRgb p = img.pixel(x, y);
            // Any exact difference from the background counts as ink, including anti-aliased
            // pixels.
            if (p == back) continue;
            ++ink.any;
            if (isRed(p)) ++ink.red;
        }
    return ink;
}

} // namespace

TEST_F(MeasView, TheLoadedCircuitsCellsAreDrawnWithTheirTexts) {
    open("cells");
    QImage img = gv->grab().toImage();
    int cellsWithText = 0, inView = 0;
    for (int r = 0; r < grid().rows(); ++r)
        for (int c = 0; c < grid().cols(); ++c) {
            const QRect cell = gv->cellRect(r, c);
            // An empty rect means the cell is scrolled out of view or sits in a zero-width column.
            if (cell.isEmpty()) continue;
            ++inView;
            // Cells cut at the widget edge still count as in view but are not pixel-checked,
            // because inkOf would read outside the image.
            if (!img.rect().contains(cell)) continue;   // cut at the edge
            const bool hasText = !grid().textView(r, c).empty();
            EXPECT_EQ(inkOf(img, cell).any > 0, hasText) << "cell " << r << "," << c << " \""
                                                         << grid().textView(r, c) << "\"";
            cellsWithText += hasText;
        }
    EXPECT_GT(cellsWithText, 20);
    // The count of painted cells must equal the count of cells whose rect is non-empty, so cells
    // off-screen are not painted.
    EXPECT_EQ(gv->paintedCells(), inView) << "only the cells in view are painted";
    // Fewer cells are in view than exist, so the painting check above actually covers clipping.
    EXPECT_LT(inView, grid().rows() * grid().cols());
    ASSERT_EQ(grid().textView(4, 1), "001");
}

TEST_F(MeasView, FailingValuesAreBoldAndRed) {
    open("failing");
    ASSERT_EQ(grid().textView(5, 6), "1,5");
    ASSERT_TRUE(grid().fontBoldAt(5, 6));
    ASSERT_EQ(grid().foreColorAt(5, 6), kRed);
    ASSERT_FALSE(grid().fontBoldAt(4, 6));
    QImage img = gv->grab().toImage();
    const QRect failing = gv->cellRect(5, 6);
    const Ink ink = inkOf(img, failing);
    EXPECT_GT(ink.red, 0);
    EXPECT_EQ(inkOf(img, gv->cellRect(4, 6)).red, 0) << "\"0,2\" passes: not red";

    // Bold: more ink than the same text in the normal weight.
    QImage normal(failing.size(), QImage::Format_ARGB32);
    normal.fill(img.pixel(failing.topLeft() + QPoint(1, 1)));
    {
        QPainter p(&normal);
        p.setFont(gv->font());
        p.setPen(Qt::red);
        // The same text is drawn with the grid's font in normal weight, red and right-aligned, so
        // it can serve as a baseline.
        p.drawText(normal.rect().adjusted(2, 0, -3, -1), Qt::AlignRight | Qt::AlignVCenter, "1,5");
    }
    // The extra pixel on the right and bottom offsets inkOf's asymmetric shrink. For example, a 50
    // x 20 image (0 to 49) becomes 0 to 50, and its inner rect is then x 1 to 48, trimming one
    // pixel on each side.
    const Ink plain = inkOf(normal, normal.rect().adjusted(0, 0, 1, 1));
    // Bold strokes are wider, so the failing cell must contain more red pixels than the
    // normal-weight baseline.
    EXPECT_GT(ink.red, plain.red) << "bold " << ink.red << " against normal " << plain.red;
}

TEST_F(MeasView, HiddenColumnsTakeNoRoom) {
    open("hidden");
    ASSERT_EQ(grid().colWidth(2), 0);
    ASSERT_EQ(grid().colWidth(4), 0);
    EXPECT_TRUE(gv->cellRect(4, 2).isEmpty());
    EXPECT_TRUE(gv->cellRect(4, 4).isEmpty());
    // Column 5 starts right after column 1, so column 3 also takes no room here, not just columns
    // 2 and 4.
    EXPECT_EQ(gv->cellRect(4, 5).left(), gv->cellRect(4, 1).right() + 1);
    grid().setColWidth(3, 500);
    // Setting a width in twips brings the column back at that width converted to pixels.
    EXPECT_EQ(gv->cellRect(4, 3).width(), view->twips().toPixelsX(500)) << "shown again";
    EXPECT_EQ(gv->cellRect(4, 5).left(), gv->cellRect(4, 3).right() + 1);
}

TEST_F(MeasView, FixedRowsAndColumnsStayWhileTheRestScrolls) {
    open("scroll", 8000, 2400);   // room for the headings and about two places
    // fixedW is the pixel width of the fixed columns: one past the right edge of column 1.
    const int fixedW = gv->cellRect(4, 1).right() + 1;
    // fixedH is the pixel height of the fixed rows: one past the bottom edge of row 3.
    const int fixedH = gv->cellRect(3, 5).bottom() + 1;
    // Returns a pair of strips: the fixed columns' strip as first and the full-width heading strip
    // as second.
    auto strips = [&](const QImage& img) {
        // The fixed columns down to the horizontal scroll bar (its thumb moves).
        const int bar = gv->horizontalBar()->isVisible() ? gv->horizontalBar()->height() : 0;
        return std::pair{img.copy(0, 0, fixedW, img.height() - bar), img.copy(0, 0, img.width(), fixedH)};
    };
    QImage before = gv->grab().toImage();
    const int left = grid().leftCol(), top = grid().topRow();
    ASSERT_FALSE(gv->cellRect(4, 1).isEmpty()) << "the first place is in view";
    ASSERT_TRUE(gv->cellRect(6, 1).isEmpty()) << "the last one is not";

    // Focus is put on the grid through the view so that the following keys go to the grid.
    view->send(tk::Input::of(tk::InputKind::Focus, &grid()));
    key(Qt::Key_End);   // to the last column: scrolls right
    ASSERT_GT(grid().leftCol(), left);
    QImage right = gv->grab().toImage();
    EXPECT_EQ(strips(right).first, strips(before).first) << "the fixed columns did not move";
    // The headings change because the columns to the right of the fixed ones have scrolled.
    EXPECT_NE(strips(right).second, strips(before).second) << "the headings of the scrolled columns changed";
    EXPECT_FALSE(gv->cellRect(0, grid().cols() - 1).isEmpty());
    EXPECT_TRUE(gv->cellRect(0, 5).isEmpty()) << "scrolled out of view";

    // In Qt an angle delta of 120 is one wheel notch; a negative y value turns the wheel toward
    // the user, which scrolls down.
    QWheelEvent down(QPointF(50, 50), gv->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(gv, &down);
    ASSERT_GT(grid().topRow(), top) << "a notch down scrolls down";
    QImage lower = gv->grab().toImage();
    // Only the heading area of the scrolled columns is compared: the width excludes the fixed
    // columns on the left and the vertical bar on the right.
    const int cells = lower.width() - fixedW - gv->verticalBar()->width();   // the scroll bar's thumb moved
    EXPECT_EQ(strips(lower).second.copy(fixedW, 0, cells, fixedH), strips(right).second.copy(fixedW, 0, cells, fixedH))
        << "the fixed rows did not move";
    // Row 4, the first place, is now scrolled above the visible area.
    EXPECT_TRUE(gv->cellRect(4, 1).isEmpty());
}

TEST_F(MeasView, TypingIntoTheGridEditsAValueThatLandsInTheBackEnd) {
    open("edit");
    clickCell(4, 6);
    ASSERT_EQ(focused(), "txtEdit") << "a click opens the edit box";
    type("1,5");
    // Return commits the value. "1,5" fails here and is therefore red, and it lands in field LOW
    // of MessID 1001, the record shown in row 4.
    key(Qt::Key_Return);
    EXPECT_EQ(grid().textView(4, 6), "1,5");
    EXPECT_EQ(grid().foreColorAt(4, 6), kRed);
    EXPECT_EQ(stored("LOW", 1001), "1,5");
    EXPECT_EQ(grid().col(), 7) << "Enter moves on";

    // This Escape goes to the grid, since Return already closed the box and moved on to column 7.
    key(Qt::Key_Escape);
    EXPECT_EQ(focused(), "fg2") << "Escape closes the box";
    EXPECT_TRUE(view->isAncestorOf(QApplication::focusWidget())) << "the Qt focus stayed in the control";
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    // Two Downs from row 4 lead to row 6, which is MessID 1003, still in column 7, which the test
    // ties to LoopRS.
    EXPECT_EQ(grid().row(), 6);
    type("9");   // typing into the grid opens the box with the character
    key(Qt::Key_Backspace);
    type("0,8");
    key(Qt::Key_Return);
    EXPECT_EQ(grid().textView(6, 7), "0,8");
    EXPECT_EQ(stored("LoopRS", 1003), "0,8");
    // gtest only builds the failure message when the expectation fails, so front() is read only
    // when the log is not empty.
    EXPECT_TRUE(host.log.empty()) << host.log.front();
}

TEST_F(MeasView, DraggingAColumnBorderSetsItsWidth) {
    open("resize");
    const int before = grid().colWidth(6);
    const QRect heading = gv->cellRect(1, 6);
    // The first pixel past the right edge of the heading is where column 6's border sits.
    const QPoint border(heading.right() + 1, heading.center().y());
    QTest::mousePress(gv, Qt::LeftButton, Qt::NoModifier, border);
    // The button is NoButton and the held buttons are LeftButton: this is a move made while the
    // left button is pressed.
    QMouseEvent move(QEvent::MouseMove, QPointF(border + QPoint(40, 0)), gv->mapToGlobal(QPointF(border + QPoint(40, 0))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(gv, &move);
    QTest::mouseRelease(gv, Qt::LeftButton, Qt::NoModifier, border + QPoint(40, 0));
    // The 20-twip tolerance absorbs rounding. For example, at 96 dpi one pixel is 15 twips, so 40
    // pixels add 600 twips.
    EXPECT_NEAR(grid().colWidth(6), before + view->twips().toTwipsX(40), 20);
    EXPECT_EQ(gv->cellRect(1, 6).width(), heading.width() + 40);
}

TEST_F(MeasView, DraggingSelectsARangeShownHighlighted) {
    open("drag");
    const QPoint from = gv->cellRect(4, 6).center(), to = gv->cellRect(6, 8).center();
    QTest::mousePress(gv, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), gv->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(gv, &move);
    QTest::mouseRelease(gv, Qt::LeftButton, Qt::NoModifier, to);
    ASSERT_EQ(focused(), "fg2");
    // The anchor stays at the pressed cell, 4,6, while rowSel and colSel take the release cell,
    // 6,8.
    EXPECT_EQ(grid().row(), 4);
    EXPECT_EQ(grid().col(), 6);
    EXPECT_EQ(grid().rowSel(), 6);
    EXPECT_EQ(grid().colSel(), 8);

    const QImage img = gv->grab().toImage();
    const QColor highlight = gv->palette().color(QPalette::Highlight);
    // The pixel is sampled one pixel inside the cell's top-left corner to stay clear of the grid
    // lines.
    auto backOf = [&](int r, int c) { return QColor(img.pixel(gv->cellRect(r, c).topLeft() + QPoint(1, 1))); };
    EXPECT_EQ(backOf(5, 7), highlight);
    EXPECT_EQ(backOf(6, 8), highlight);
    EXPECT_NE(backOf(4, 6), highlight) << "the current cell is not highlighted";
    EXPECT_NE(backOf(4, 9), highlight) << "outside the range";

    // Delete on the range asks first (Yes empties it) and goes through the
    // keys of the grid.
    ASSERT_EQ(grid().textView(5, 7), "0,6");
    // The queued Yes answers the message box that Delete raises, and host.boxes records each box
    // that is shown.
    host.answers = {tk::mb::Yes};
    key(Qt::Key_Delete);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(grid().textView(5, 7), "");
}

TEST_F(MeasView, AWidgetHiddenWithTheFocusKeepsItInTheControl) {
    open("hide");
    clickCell(4, 6);
    ASSERT_EQ(focused(), "txtEdit");
    ASSERT_TRUE(view->widgetFor("txtEdit")->hasFocus());
    uc().control("txtEdit").setVisible(false);   // the control hides its box itself
    // The view itself or one of its children must still hold the Qt focus after the focused box is
    // hidden.
    EXPECT_TRUE(view->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == view)
        << "no Leave the user never made";
    // elsewhere is the host's other field in the same window; focus must not jump there.
    EXPECT_FALSE(elsewhere->hasFocus());
}

TEST_F(MeasView, TheScrollBarShowsAndMovesTheTopRow) {
    open("bar", 8000, 2400);   // the headings and about two places
    QScrollBar* bar = gv->verticalBar();
    ASSERT_GT(grid().maxTopRow(), grid().fixedRows());
    EXPECT_TRUE(bar->isVisible());
    // The bar's range runs from the first scrollable row to maxTopRow, and its value follows
    // topRow.
    EXPECT_EQ(bar->minimum(), grid().fixedRows());
    EXPECT_EQ(bar->maximum(), grid().maxTopRow());
    EXPECT_EQ(bar->value(), grid().topRow());

    bar->triggerAction(QAbstractSlider::SliderToMaximum);   // the user drags it to the end
    EXPECT_EQ(grid().topRow(), grid().maxTopRow());
    EXPECT_FALSE(gv->cellRect(grid().rows() - 1, 1).isEmpty());
    // One single step back moves up exactly one row.
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(grid().topRow(), grid().maxTopRow() - 1);

    view->send(tk::Input::of(tk::InputKind::Focus, &grid()));
    // Ctrl+Home returns topRow to the first scrollable row.
    key(Qt::Key_Home, Qt::ControlModifier);   // keys scroll back; the bar follows
    EXPECT_EQ(grid().topRow(), grid().fixedRows());
    EXPECT_EQ(bar->value(), grid().fixedRows());

    // The control is resized in twips; at this height every row fits.
    ctl->resize(8000, 9000);   // every row fits: no bar
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(MeasView, TheHorizontalBarAndWheelScrollTheColumnsBesideTheFixedOnes) {
    open("hbar", 6000, 2400);   // a few of the columns
    QScrollBar* bar = gv->horizontalBar();
    ASSERT_GT(grid().maxLeftCol(), grid().fixedCols());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->minimum(), grid().fixedCols());
    EXPECT_EQ(bar->maximum(), grid().maxLeftCol());
    const QRect fixedBefore = gv->cellRect(4, 1);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);   // the user drags it to the end
    EXPECT_EQ(grid().leftCol(), grid().maxLeftCol());
    EXPECT_FALSE(gv->cellRect(4, grid().cols() - 1).isEmpty());   // the last column in view
    // The fixed place-number cell keeps its exact rect while the other columns scroll.
    EXPECT_EQ(gv->cellRect(4, 1), fixedBefore);                    // the place number stays
    EXPECT_EQ(grid().topRow(), grid().fixedRows());                // the rows did not move

    // A horizontal wheel turn back by one notch: kWheelRows columns.
    const int left = grid().leftCol();
    // A positive x angle delta of 120 is one notch back. leftCol then drops by kWheelRows but
    // never below fixedCols: if leftCol were fixedCols + 1, it would stop at fixedCols.
    QWheelEvent back(QPointF(50, 50), gv->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(120, 0), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(gv, &back);
    EXPECT_EQ(grid().leftCol(), std::max(grid().fixedCols(), left - grid::kWheelRows));
    EXPECT_EQ(bar->value(), grid().leftCol());
    // Shift with a vertical wheel does the same.
    QWheelEvent shifted(QPointF(50, 50), gv->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120), Qt::NoButton,
                        Qt::ShiftModifier, Qt::NoScrollPhase, false);
    const int left2 = grid().leftCol();
    QApplication::sendEvent(gv, &shifted);
    EXPECT_EQ(grid().leftCol(), std::max(grid().fixedCols(), left2 - grid::kWheelRows));
    // Shift turns the vertical wheel into a horizontal one, so topRow stays unchanged.
    EXPECT_EQ(grid().topRow(), grid().fixedRows());
}
