// User input of the grid: mouse, keyboard, scrolling. The order in which
// events are raised is set out in FlexGrid.h.
#include "grid/FlexGrid.h"

#include "runtime/Text.h"
#include "toolkit/Keys.h"

#include <algorithm>
#include <string>

namespace grid {

namespace button = tk::button;
namespace key = tk::key;
namespace shift = tk::shift;

namespace {

// Formats a mouse event's arguments for traceEvent as comma-separated decimals: button 1, shift 0,
// x 120, y 300 give "1,0,120,300".
std::string mouseArgs(int button, int shift, int x, int y) {
    return std::to_string(button) + ',' + std::to_string(shift) + ',' + std::to_string(x) + ',' +
           std::to_string(y);
}

std::string keyArgs(int keyCode, int shiftState) {
    return std::to_string(keyCode) + ',' + std::to_string(shiftState);
}

// The character a pressed key types, or 0.
int characterOfKey(int keyCode, int shiftState) {
    // Keys held with Ctrl or Alt type nothing, so pressKey raises no KeyPress for them. For
    // example, Ctrl+Back yields 0.
    if (shiftState & (shift::Ctrl | shift::Alt))
        return 0;
    switch (keyCode) {
    case key::Back: return 8;
    case key::Return: return 13;
    case key::Escape: return 27;
    case key::Space: return 32;
    default: return 0;
    }
}

// The next entry after i with a size, not before the first non-fixed one;
// i itself when there is none.
int nextShown(const Axis& a, int i) {
    // Starting at max(i + 1, fixed) makes a cell in a fixed column or row jump to the first shown
    // non-fixed one. Example: fixed 1, count 5, size(2) 0, i 1 → j starts at 2, which is skipped,
    // and 3 is returned.
    for (int j = std::max(i + 1, a.fixed()); j < a.count(); ++j)
        if (a.size(j) > 0)
            return j;
    // Returning i leaves the cell where it is at the end of the axis, so the following select
    // changes nothing and raises no events.
    return i;
}

int previousShown(const Axis& a, int i) {
    // Starting at min(i - 1, count - 1) also copes with an i beyond the last entry. The loop stops
    // at the first non-fixed entry and never steps into the fixed ones.
    for (int j = std::min(i - 1, a.count() - 1); j >= a.fixed(); --j)
        if (a.size(j) > 0)
            return j;
    return i;
}

int firstShown(const Axis& a, int fallback) {
    for (int j = a.fixed(); j < a.count(); ++j)
        if (a.size(j) > 0)
            return j;
    // navigate passes the current index as the fallback, so Home/End keep the cell when every
    // non-fixed entry is hidden or there is none.
    return fallback;
}

int lastShown(const Axis& a, int fallback) {
    for (int j = a.count() - 1; j >= a.fixed(); --j)
        if (a.size(j) > 0)
            return j;
    return fallback;
}

} // namespace

// Starts from the current view and recomputes only an axis with extent and an in-range index.
// Callers pass -1 to leave an axis alone. moveView then raises at most one Scroll.
void FlexGrid::ensureVisible(int row, int col) {
    int top = topRow();
    int left = leftCol();
    if (height() > 0 && row >= 0 && row < rows())
        top = rowAxis_.firstToShow(row, height());
    if (width() > 0 && col >= 0 && col < cols())
        left = colAxis_.firstToShow(col, width());
    moveView(top, left);
}

void FlexGrid::trackMouse(int x, int y) {
    // The raw position is kept because resizing and dragging beyond the cells need the
    // coordinates, not only the hit row and column.
    mouseX_ = x;
    mouseY_ = y;
    mouseRow_ = rowAxis_.hit(y);
    mouseCol_ = colAxis_.hit(x);
}

// ---- mouse --------------------------------------------------------------------

bool FlexGrid::mouseDown(int button, int shift, int x, int y) {
    // Returning false here also makes click and doubleClick stop before their later steps.
    if (!acceptsInput())
        return false;
    trackMouse(x, y);
    pressedButton_ = button;
    // Clears the state of the previous press, so a drag after this plain press may select.
    secondPress_ = false;
    press_ = Press::None;
    traceEvent("MouseDown", mouseArgs(button, shift, x, y));
    if (onMouseDown) {
        // The handler gets references to copies, so any change it makes is discarded; pressSelect
        // still uses the original button and shift.
        int b = button, s = shift, px = x, py = y;
        onMouseDown(b, s, px, py);
    }
    // Only the left button selects; mouseUp likewise raises Click only for the left button.
    if (button == button::Left)
        pressSelect(shift);
    return true;
}

void FlexGrid::pressSelect(int shiftState) {
    // The press kind is decided here and kept in press_, so later mouseMove calls extend the
    // selection in the same way.
    const int r = mouseRow_, c = mouseCol_;
    if (r < 0 || c < 0 || r >= rows() || c >= cols())
        return;
    const int fr = fixedRows(), fc = fixedCols();
    const int lastRow = rows() - 1, lastCol = cols() - 1;

    // The grip is measured back from the column's right edge. Example: pos 960, width 960, x 1900
    // → 1920 - 1900 = 20 ≤ 45, so resizing starts. Columns are tested first, so a press in the
    // fixed corner with Both resizes the column.
    if ((allowUserResizing_ & resize::Columns) && r < fr &&
        colAxis_.pos(c) + colAxis_.size(c) - mouseX_ <= kResizeGrip) {
        press_ = Press::ResizeCol;
        resizeIndex_ = c;
        // dragSelect sets the width to the mouse x minus this left edge.
        resizeStart_ = static_cast<int>(colAxis_.pos(c));
        return;
    }
    if ((allowUserResizing_ & resize::Rows) && c < fc &&
        rowAxis_.pos(r) + rowAxis_.size(r) - mouseY_ <= kResizeGrip) {
        press_ = Press::ResizeRow;
        resizeIndex_ = r;
        resizeStart_ = static_cast<int>(rowAxis_.pos(r));
        return;
    }

    const bool extend = (shiftState & shift::Shift) != 0;
    if (r >= fr && c >= fc) {
        press_ = Press::Cells;
        select(extend ? Sel{row_, col_, r, c} : Sel{r, c, r, c});
        // Only a press on a cell scrolls; heading presses leave the view as it is.
        ensureVisible(r, c);
    } else if (r >= fr) {   // row heading
        // With no non-fixed column there is nothing to select, and press_ stays None, so dragging
        // does nothing.
        if (lastCol < fc)
            return;
        press_ = Press::RowHeads;
        select(extend ? Sel{row_, fc, r, lastCol} : Sel{r, fc, r, lastCol});
    } else if (c >= fc) {   // column heading
        if (lastRow < fr)
            return;
        press_ = Press::ColHeads;
        select(extend ? Sel{fr, col_, lastRow, c} : Sel{fr, c, lastRow, c});
    } else {                // corner
        if (lastRow < fr || lastCol < fc)
            return;
        press_ = Press::All;
        // The corner ignores Shift and always selects every non-fixed cell.
        select({fr, fc, lastRow, lastCol});
    }
}

bool FlexGrid::mouseMove(int button, int shift, int x, int y) {
    if (!acceptsInput())
        return false;
    trackMouse(x, y);
    traceEvent("MouseMove", mouseArgs(button, shift, x, y));
    if (onMouseMove) {
        int b = button, s = shift, px = x, py = y;
        onMouseMove(b, s, px, py);
    }
    // After the second press of a double click, secondPress_ stops movement from changing the
    // selection.
    if (pressedButton_ == button::Left && !secondPress_)
        dragSelect();
    return true;
}

void FlexGrid::dragSelect() {
    switch (press_) {
    // A corner press already selected everything, so dragging it changes nothing.
    case Press::None:
    case Press::All:
        return;
    case Press::ResizeCol:
        if (resizeIndex_ < cols())
            setColWidth(resizeIndex_, std::max(0, mouseX_ - resizeStart_));
        return;
    case Press::ResizeRow:
        if (resizeIndex_ < rows())
            setRowHeight(resizeIndex_, std::max(0, mouseY_ - resizeStart_));
        return;
    default:
        break;
    }
    if (rows() <= fixedRows() || cols() <= fixedCols())
        return;
    // Outside the cells: before them the first row/column in view, after
    // them the last one; over the fixed ones the first in view.
    int r = mouseRow_, c = mouseCol_;
    // Above the cells (y < 0) the row becomes the first in view; below them, the last row.
    if (r < 0)
        r = mouseY_ < 0 ? topRow() : rows() - 1;
    if (c < 0)
        c = mouseX_ < 0 ? leftCol() : cols() - 1;
    // A pointer over the fixed rows or columns maps to the first one in view. Example: fixed 1,
    // TopRow 3, pointer on row 0 → r 3.
    r = std::max(r, std::min(topRow(), rows() - 1));
    c = std::max(c, std::min(leftCol(), cols() - 1));
    r = std::min(r, rows() - 1);
    c = std::min(c, cols() - 1);
    // Cells move both coordinates of the other corner; row headings move only its row (colSel_
    // kept); column headings move only its column. Passing -1 leaves that axis unscrolled.
    if (press_ == Press::Cells) {
        select({row_, col_, r, c});
        ensureVisible(r, c);
    } else if (press_ == Press::RowHeads) {
        select({row_, col_, r, colSel_});
        ensureVisible(r, -1);
    } else {
        select({row_, col_, rowSel_, c});
        ensureVisible(-1, c);
    }
}

bool FlexGrid::mouseUp(int button, int shift, int x, int y) {
    if (!acceptsInput())
        return false;
    trackMouse(x, y);
    // Evaluated before the reset below clears the press state. Only a left press-and-release that
    // was neither a double click's second press nor a resize counts as a click.
    const bool isClick = button == button::Left && pressedButton_ == button::Left && !secondPress_ &&
                         press_ != Press::ResizeCol && press_ != Press::ResizeRow;
    pressedButton_ = 0;
    secondPress_ = false;
    press_ = Press::None;
    traceEvent("MouseUp", mouseArgs(button, shift, x, y));
    if (onMouseUp) {
        int b = button, s = shift, px = x, py = y;
        onMouseUp(b, s, px, py);
    }
    if (isClick) {
        traceEvent("Click");
        if (onClick)
            onClick();
    }
    return true;
}

bool FlexGrid::dblClick(int button, int shift, int x, int y) {
    if (!acceptsInput())
        return false;
    // Any button other than the left one is handled as a plain press, with MouseDown and no
    // DblClick.
    if (button != button::Left)
        return mouseDown(button, shift, x, y);
    trackMouse(x, y);
    pressedButton_ = button;
    secondPress_ = true;
    // press_ None plus secondPress_ true means the following moves select nothing and the closing
    // mouseUp raises no Click.
    press_ = Press::None;
    traceEvent("DblClick");
    if (onDblClick)
        onDblClick();
    return true;
}

bool FlexGrid::click(int x, int y, int button, int shift) {
    if (!mouseDown(button, shift, x, y))
        return false;
    // mouseUp's result is not checked; once the press was accepted, true is returned even if a
    // MouseDown handler disabled the grid.
    mouseUp(button, shift, x, y);
    return true;
}

bool FlexGrid::doubleClick(int x, int y, int shift) {
    if (!mouseDown(button::Left, shift, x, y))
        return false;
    mouseUp(button::Left, shift, x, y);
    dblClick(button::Left, shift, x, y);
    mouseUp(button::Left, shift, x, y);
    return true;
}

// ---- keyboard -----------------------------------------------------------------

bool FlexGrid::keyDown(int keyCode, int shiftState) {
    if (!acceptsInput())
        return false;
    traceEvent("KeyDown", keyArgs(keyCode, shiftState));
    // The handler receives keyCode by reference; setting it to 0 skips navigation.
    if (onKeyDown)
        onKeyDown(keyCode, shiftState);
    if (keyCode != 0)
        navigate(keyCode, shiftState);
    return true;
}

bool FlexGrid::keyUp(int keyCode, int shiftState) {
    if (!acceptsInput())
        return false;
    traceEvent("KeyUp", keyArgs(keyCode, shiftState));
    if (onKeyUp)
        onKeyUp(keyCode, shiftState);
    return true;
}

bool FlexGrid::keyPress(int keyAscii) {
    if (!acceptsInput())
        return false;
    traceEvent("KeyPress", std::to_string(keyAscii));
    if (onKeyPress)
        onKeyPress(keyAscii);
    return true;
}

// A keystroke goes on to its end even when a handler disables or hides the
// grid on the way, as the key is already on its way to it.
void FlexGrid::keyStroke(int keyCode, int shiftState, int keyAscii) {
    // No acceptsInput check between events. KeyUp gets the original code and shift, not the values
    // a KeyDown handler may have changed.
    int code = keyCode, sh = shiftState;
    traceEvent("KeyDown", keyArgs(code, sh));
    if (onKeyDown)
        onKeyDown(code, sh);
    if (code != 0)
        navigate(code, sh);
    // 0 means the key types no character, so no KeyPress is raised.
    if (keyAscii != 0) {
        int ch = keyAscii;
        traceEvent("KeyPress", std::to_string(ch));
        if (onKeyPress)
            onKeyPress(ch);
    }
    int upCode = keyCode, upShift = shiftState;
    traceEvent("KeyUp", keyArgs(upCode, upShift));
    if (onKeyUp)
        onKeyUp(upCode, upShift);
}

bool FlexGrid::pressKey(int keyCode, int shiftState) {
    if (!acceptsInput())
        return false;
    keyStroke(keyCode, shiftState, characterOfKey(keyCode, shiftState));
    return true;
}

bool FlexGrid::typeText(std::string_view utf8) {
    if (!acceptsInput())
        return false;
    // Each code point becomes one full keystroke, with its KeyDown possibly moving the current
    // cell.
    for (std::uint32_t cp : rt::text::toCodePoints(utf8)) {
        const tk::KeyStroke ks = tk::keyStrokeFor(static_cast<char32_t>(cp));
        keyStroke(ks.keyCode, ks.shift, static_cast<int>(cp));
    }
    return true;
}

void FlexGrid::navigate(int keyCode, int shiftState) {
    if (rows() <= fixedRows() || cols() <= fixedCols())
        return;
    const bool extend = (shiftState & shift::Shift) != 0;
    const bool ctrl = (shiftState & shift::Ctrl) != 0;
    // With Shift held, the selection's other corner moves instead of the current cell.
    int r = extend ? rowSel_ : row_;
    int c = extend ? colSel_ : col_;
    int pageScroll = 0;
    switch (keyCode) {
    case key::Left: c = previousShown(colAxis_, c); break;
    case key::Right: c = nextShown(colAxis_, c); break;
    case key::Up: r = previousShown(rowAxis_, r); break;
    case key::Down: r = nextShown(rowAxis_, r); break;
    case key::Home:
        c = firstShown(colAxis_, c);
        if (ctrl)
            r = firstShown(rowAxis_, r);
        break;
    case key::End:
        c = lastShown(colAxis_, c);
        if (ctrl)
            r = lastShown(rowAxis_, r);
        break;
    case key::PageDown: {
        const int page = rowAxis_.pageSize(height());
        // Aims a page below r, counting from the last fixed row when r is a fixed one. Example: r
        // 5, page 10, Rows 12 → min(11, 15) = 11. It then backs over hidden rows; if it reaches r,
        // nextShown is used instead.
        int t = std::min(rows() - 1, std::max(r, fixedRows() - 1) + page);
        while (t > r && rowAxis_.size(t) == 0)
            --t;
        r = t > r ? t : nextShown(rowAxis_, r);
        pageScroll = page;
        break;
    }
    case key::PageUp: {
        const int page = rowAxis_.pageSize(height());
        // Mirror of PageDown: a page above r, but never into the fixed rows, skipping hidden rows
        // forward.
        int t = std::max(fixedRows(), r - page);
        while (t < r && rowAxis_.size(t) == 0)
            ++t;
        r = t < r ? t : previousShown(rowAxis_, r);
        pageScroll = -page;
        break;
    }
    default:
        return;
    }
    select(extend ? Sel{row_, col_, r, c} : Sel{r, c, r, c});

    int top = topRow();
    if (pageScroll != 0)
        top = std::clamp(top + pageScroll, fixedRows(), std::max(fixedRows(), maxTopRow()));
    // Show the moved corner as seen from the paged view, then scroll once.
    const int oldTop = topRow();
    // The paged top is set only temporarily, so firstToShow works from the paged view. Restoring
    // oldTop lets moveView see the full change and raise a single Scroll.
    rowAxis_.setFirst(top);
    const int wantTop = (height() > 0 && r < rows()) ? rowAxis_.firstToShow(r, height()) : top;
    const int wantLeft = (width() > 0 && c < cols()) ? colAxis_.firstToShow(c, width()) : leftCol();
    rowAxis_.setFirst(oldTop);
    moveView(wantTop, wantLeft);
}

// ---- scrolling ----------------------------------------------------------------

bool FlexGrid::scrollTo(int top, int left) {
    if (!acceptsInput())
        return false;
    // Out-of-range values are clamped silently rather than raising 380 or 381.
    moveView(std::clamp(top, fixedRows(), std::max(fixedRows(), maxTopRow())),
             std::clamp(left, fixedCols(), std::max(fixedCols(), maxLeftCol())));
    return true;
}

bool FlexGrid::wheel(int delta, int shift) {
    // Integer division truncates: 120 → 3 rows, -240 → -6 (scrolls down 6), 30 → 0 (no scroll).
    // The enabled/visible check happens in scrollTo.
    const int steps = delta * kWheelRows / kWheelNotch;
    if (shift & tk::shift::Shift) return scrollTo(topRow(), leftCol() - steps);
    return scrollTo(topRow() - steps, leftCol());
}

bool FlexGrid::input(const tk::Input& in) {
    using tk::InputKind;
    switch (in.kind) {
    case InputKind::Click: return click(in.x, in.y, in.button, in.shift);
    case InputKind::DblClick: return dblClick(in.button, in.shift, in.x, in.y);
    case InputKind::MouseDown: return mouseDown(in.button, in.shift, in.x, in.y);
    case InputKind::MouseMove: return mouseMove(in.button, in.shift, in.x, in.y);
    case InputKind::MouseUp: return mouseUp(in.button, in.shift, in.x, in.y);
    case InputKind::Wheel: return wheel(static_cast<int>(in.value), in.shift);
    case InputKind::Key: return pressKey(in.keyCode, in.shift);
    case InputKind::Type: return typeText(in.text);
    // Other kinds, such as Focus, go to the base class.
    default: return tk::Control::input(in);
    }
}

} // namespace grid
