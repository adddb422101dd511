/*
 * Draws a grid model as a Qt widget with two scroll bars and turns the user's mouse, wheel and
 * scroll-bar actions into toolkit inputs sent through the owning ControlView. The view never moves
 * the grid itself: each input goes to the model, which calls back through the listener set in the
 * constructor (repaint, cellChanged), and syncBar then copies the model's top row and left column
 * back into the bars. Positions are kept in twips on the model side and converted to pixels with
 * the owner's Twips for painting and hit testing. syncingBar_ guards the bars against feeding
 * their own programmatic changes back as input.
 */
#include "qtfront/GridView.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include "grid/FlexGrid.h"
#include "qtfront/ControlView.h"
#include "qtfront/Keys.h"
#include "qtfront/SystemColors.h"

namespace qtfront {

namespace {

// a % 3 picks the vertical part (0 top, 1 centre, 2 bottom); comparing against the LeftBottom and
// CenterBottom constants picks the horizontal part, so values are grouped in threes per horizontal
// position.
Qt::Alignment qtAlignment(int a) {
    Qt::Alignment h = a <= grid::align::LeftBottom    ? Qt::AlignLeft
                      : a <= grid::align::CenterBottom ? Qt::AlignHCenter
                                                       : Qt::AlignRight;
    Qt::Alignment v = a % 3 == 0 ? Qt::AlignTop : a % 3 == 1 ? Qt::AlignVCenter : Qt::AlignBottom;
    return h | v;
}

// One row or column in view: its index and its pixel edges.
struct Span {
    // from and to are edges in whatever unit px returns: paintEvent passes pixels, updatePointer
    // passes twips unchanged; the extent is to - from.
    int index, from, to;
};

// The visible spans of one axis: the fixed ones, then from the first
// scrolled one until the edge. `pos`/`size` give twips relative to the
// visible area; hidden (size 0) ones take no room and are left out.
template <class Pos, class Size, class Px>
void visibleSpans(std::vector<Span>& out, int fixed, int first, int count, int extent, Pos pos, Size size, Px px) {
    out.clear();
    auto add = [&](int i) {
        const int s = size(i);
        if (s <= 0) return;
        const int p = pos(i);
        out.push_back({i, px(p), px(p + s)});
    };
    // Fixed spans come first so that they are drawn and hit-tested even when scrolled spans follow
    // at higher indices; e.g. fixed 1, first 5 yields 0, 5, 6, … .
    for (int i = 0; i < fixed && i < count; ++i) add(i);
    for (int i = first; i < count; ++i) {
        // pos is relative to the visible area, so the first span starting at or past the edge ends
        // the walk; a partly visible last span is still added.
        if (pos(i) >= extent) break;
        add(i);
    }
}

} // namespace

GridView::GridView(ControlView& owner, grid::FlexGrid& grid, QWidget* parent)
    : QWidget(parent), owner_(owner), grid_(grid) {
    // Mouse tracking delivers moves without a held button, which updatePointer needs for the
    // sizing arrow.
    setMouseTracking(true);
    // paintEvent fills the whole dirty rectangle itself, so Qt can skip clearing the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    vbar_ = new QScrollBar(Qt::Vertical, this);
    // The bars never take keyboard focus, so keys keep reaching the grid.
    vbar_->setFocusPolicy(Qt::NoFocus);
    connect(vbar_, &QScrollBar::valueChanged, this, [this](int v) { barMoved(v); });
    hbar_ = new QScrollBar(Qt::Horizontal, this);
    hbar_->setFocusPolicy(Qt::NoFocus);
    connect(hbar_, &QScrollBar::valueChanged, this, [this](int v) { hbarMoved(v); });
    // From here the model calls repaint and cellChanged on this view; the destructor clears it
    // again so the model never calls into a destroyed view.
    grid_.setListener(this);
    syncBar();
}

void GridView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    syncBar();
}

void GridView::syncBar() {
    // The vertical range runs from the first scrollable row to the model's largest allowed top
    // row.
    const int first = grid_.fixedRows(), last = grid_.maxTopRow();
    const int firstCol = grid_.fixedCols(), lastCol = grid_.maxLeftCol();
    // Both conditions together keep a bar hidden on a grid that fits, or on a widget not yet laid
    // out.
    const bool needed = last > first && height() > 0;
    const bool hneeded = lastCol > firstCol && width() > 0;
    // setRange and setValue emit valueChanged; the flag makes barMoved and hbarMoved ignore those
    // emissions instead of sending them back as input.
    syncingBar_ = true;
    vbar_->setRange(first, std::max(first, last));
    vbar_->setValue(grid_.topRow());
    // (rows - first) - (last - first) is rows - last, the rows shown on the last page: 100 rows, 1
    // fixed, max top row 80 gives range 1..80 and page step 20.
    vbar_->setPageStep(std::max(1, last > first ? (grid_.rows() - first) - (last - first) : 1));
    hbar_->setRange(firstCol, std::max(firstCol, lastCol));
    hbar_->setValue(grid_.leftCol());
    hbar_->setPageStep(std::max(1, lastCol > firstCol ? (grid_.cols() - firstCol) - (lastCol - firstCol) : 1));
    const int w = vbar_->sizeHint().width(), h = hbar_->sizeHint().height();
    // Each bar is shortened by the other's thickness when that other is visible, so they do not
    // overlap in the corner.
    vbar_->setGeometry(width() - w, 0, w, height() - (hneeded ? h : 0));
    hbar_->setGeometry(0, height() - h, width() - (needed ? w : 0), h);
    vbar_->setVisible(needed);
    hbar_->setVisible(hneeded);
    syncingBar_ = false;
}

void GridView::barMoved(int value) {
    if (syncingBar_) return;
    // Positive when the bar moved to an earlier row: top row 10, bar dragged to 13 gives -3, sent
    // as three single-row wheel steps in the negative direction.
    const int rows = grid_.topRow() - value;
    if (rows) owner_.send(tk::Input::of(tk::InputKind::Wheel, &grid_, rows * (grid::kWheelNotch / grid::kWheelRows)));
    syncBar();   // the model may have clamped it
}

void GridView::hbarMoved(int value) {
    if (syncingBar_) return;
    const int cols = grid_.leftCol() - value;
    // Sent with Shift, the same form wheelEvent uses for horizontal scrolling.
    if (cols)
        owner_.send(tk::Input::of(tk::InputKind::Wheel, &grid_, cols * (grid::kWheelNotch / grid::kWheelRows))
                        .withShift(tk::shift::Shift));
    syncBar();
}

GridView::~GridView() { grid_.setListener(nullptr); }

void GridView::setFocusShown(bool on) {
    // Skips the repaint when nothing changes.
    if (focusShown_ == on) return;
    focusShown_ = on;
    update();
}

void GridView::repaint(grid::Repaint what) {
    // The grid's MousePointer (a Look change) shows at once, not only when
    // the pointer moves next.
    if (what == grid::Repaint::Look || what == grid::Repaint::All) {
        if (grid_.mousePointer() == grid::kPointerBusy)
            setCursor(Qt::WaitCursor);
        else if (cursor().shape() == Qt::WaitCursor)
            unsetCursor();
    }
    // Selection and Look changes leave the scrolling state alone, so only other kinds re-sync the
    // bars.
    if (what != grid::Repaint::Selection && what != grid::Repaint::Look) syncBar();
    update();
}

void GridView::cellChanged(int row, int col) {
    const QRect r = cellRect(row, col);
    // An empty rectangle (cell hidden, scrolled off or outside the widget) repaints nothing.
    if (!r.isEmpty()) update(r);
}

QRect GridView::cellRect(int row, int col) const {
    // Returns an empty rectangle for indexes out of range, hidden rows or columns, and scrollable
    // cells above the top row or left of the left column.
    if (row < 0 || col < 0 || row >= grid_.rows() || col >= grid_.cols()) return {};
    const int w = grid_.colWidth(col), h = grid_.rowHeight(row);
    if (w <= 0 || h <= 0) return {};
    if ((row >= grid_.fixedRows() && row < grid_.topRow()) || (col >= grid_.fixedCols() && col < grid_.leftCol()))
        return {};
    // rowPos and colPos are already relative to the visible area, so no scroll offset is
    // subtracted here.
    const QRect r = owner_.twips().toPixels(grid_.colPos(col), grid_.rowPos(row), w, h);
    return r.intersects(rect()) ? r : QRect();
}

void GridView::paintEvent(QPaintEvent* event) {
    const Twips& tw = owner_.twips();
    QPainter p(this);
    const QPalette& pal = palette();
    const QColor back = toQColor(grid_.backColor(), pal);
    const QColor face = toQColor(tk::kButtonFace, pal);
    const QColor faceText = toQColor(tk::kButtonText, pal);
    // These colour values go through toQColor's palette table, with its high bit set, so they
    // follow the widget's palette rather than fixed RGB.
    const QColor gridLine = toQColor(0x80000010u, pal);
    const QColor highlight = toQColor(0x8000000Du, pal);
    const QColor highlightText = toQColor(0x8000000Eu, pal);
    const tk::Color gridFore = grid_.foreColor();
    // The whole dirty area gets the palette background first; space beyond the last row or column
    // keeps it.
    p.fillRect(event->rect(), toQColor(0x8000000Cu, pal));

    // Static per thread so the span vectors keep their capacity between paints instead of
    // reallocating.
    static thread_local std::vector<Span> rows, cols;
    const int widthTw = tw.toTwipsX(width()), heightTw = tw.toTwipsY(height());
    visibleSpans(
        rows, grid_.fixedRows(), grid_.topRow(), grid_.rows(), heightTw, [&](int i) { return grid_.rowPos(i); },
        [&](int i) { return grid_.rowHeight(i); }, [&](int v) { return tw.toPixelsY(v); });
    visibleSpans(
        cols, grid_.fixedCols(), grid_.leftCol(), grid_.cols(), widthTw, [&](int i) { return grid_.colPos(i); },
        [&](int i) { return grid_.colWidth(i); }, [&](int v) { return tw.toPixelsX(v); });

    // The selection runs between the current cell (row, col) and (rowSel, colSel) in either
    // direction, so both ends are ordered here.
    const int selTop = std::min(grid_.row(), grid_.rowSel()), selBottom = std::max(grid_.row(), grid_.rowSel());
    const int selLeft = std::min(grid_.col(), grid_.colSel()), selRight = std::max(grid_.col(), grid_.colSel());
    const QFont normal = font();
    QFont bold = normal;
    bold.setBold(true);
    const QRect clip = event->rect();
    int painted = 0;
    for (const Span& r : rows) {
        // QRect::bottom() is top + height - 1, hence r.from > bottom rather than >=; spans wholly
        // outside the dirty area are skipped.
        if (r.to <= clip.top() || r.from > clip.bottom()) continue;
        const bool fixedRow = r.index < grid_.fixedRows();
        for (const Span& c : cols) {
            if (c.to <= clip.left() || c.from > clip.right()) continue;
            const bool fixed = fixedRow || c.index < grid_.fixedCols();
            const QRect cell(c.from, r.from, c.to - c.from, r.to - r.from);
            const bool current = r.index == grid_.row() && c.index == grid_.col();
            // The current cell is never drawn as selected, so it keeps the normal background under
            // the focus frame.
            const bool selected = !fixed && !current && r.index >= selTop && r.index <= selBottom &&
                                  c.index >= selLeft && c.index <= selRight;
            p.fillRect(cell, fixed ? face : selected ? highlight : back);
            p.setPen(gridLine);
            // right() and bottom() are the last pixels inside the cell, so each cell draws its own
            // right and bottom grid line.
            p.drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
            p.drawLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());
            ++painted;
            const std::string_view text = grid_.textView(r.index, c.index);
            if (!text.empty()) {
                const tk::Color fc = grid_.foreColorAt(r.index, c.index);
                // Only a cell using the grid's default fore colour takes the button text or
                // highlighted text colour; a cell with its own colour keeps it on fixed and
                // selected cells.
                QColor pen = fixed && fc == gridFore ? faceText : toQColor(fc, pal);
                if (selected && fc == gridFore) pen = highlightText;
                p.setPen(pen);
                p.setFont(grid_.fontBoldAt(r.index, c.index) ? bold : normal);
                // Insets keep text 2 pixels from the left edge and clear of the grid lines on the
                // right and bottom.
                const QRect inner = cell.adjusted(2, 0, -3, -1);
                const int flags = static_cast<int>(qtAlignment(grid_.alignmentAt(r.index, c.index))) |
                                  (grid_.wordWrap() ? Qt::TextWordWrap : 0);
                p.drawText(inner, flags,
                           QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
            }
            // Drawn only while the view shows focus and FocusRect is above 0: 1 gives a dotted
            // 1-pixel frame, any larger value a solid 2-pixel one, inset to stay inside the grid
            // lines.
            if (current && focusShown_ && grid_.focusRect() > 0 && !fixed) {
                QPen pen(pal.color(QPalette::WindowText));
                pen.setStyle(grid_.focusRect() == 1 ? Qt::DotLine : Qt::SolidLine);
                pen.setWidth(grid_.focusRect() == 1 ? 1 : 2);
                p.setPen(pen);
                p.setBrush(Qt::NoBrush);
                p.drawRect(cell.adjusted(1, 1, -2, -2));
            }
        }
    }
    // painted_ holds the number of cells drawn in the last paint, and paints_ counts paint events.
    painted_ = painted;
    ++paints_;
}

// The shape of the pointer: the grid's MousePointer (11 hourglass), else
// the sizing arrows over a column border in a fixed row (AllowUserResizing).
void GridView::updatePointer(QPoint pos) {
    // The busy pointer takes precedence over the sizing arrow.
    if (grid_.mousePointer() == grid::kPointerBusy) {
        setCursor(Qt::WaitCursor);
        return;
    }
    const Twips& tw = owner_.twips();
    Qt::CursorShape shape = Qt::ArrowCursor;
    const int x = tw.toTwipsX(pos.x()), y = tw.toTwipsY(pos.y());
    const int mode = grid_.allowUserResizing();
    // Bottom edge of the last fixed row in twips, or 0 with no fixed rows, so no sizing arrow
    // shows then.
    const int fixedHeight = grid_.fixedRows() > 0 ? grid_.rowPos(grid_.fixedRows() - 1) + grid_.rowHeight(grid_.fixedRows() - 1) : 0;
    if ((mode & grid::resize::Columns) && y < fixedHeight) {
        std::vector<Span> cols;
        // The identity px keeps the span edges in twips, comparable with x; every visible column's
        // right edge counts, fixed ones included.
        visibleSpans(
            cols, grid_.fixedCols(), grid_.leftCol(), grid_.cols(), tw.toTwipsX(width()),
            [&](int i) { return grid_.colPos(i); }, [&](int i) { return grid_.colWidth(i); }, [](int v) { return v; });
        for (const Span& c : cols)
            if (std::abs(x - c.to) <= grid::kResizeGrip) shape = Qt::SplitHCursor;
    }
    setCursor(shape);
}

void GridView::mouse(int kind, QMouseEvent* event) {
    // Positions reach the model in twips.
    const QPoint t = owner_.twips().toTwips(event->position().toPoint());
    const auto k = static_cast<tk::InputKind>(kind);
    // A move reports all buttons held; press and release report only the button that changed.
    const int button = k == tk::InputKind::MouseMove ? buttonOf(event->buttons()) : buttonOf(event->button());
    owner_.send(tk::Input::mouse(k, grid_, t.x(), t.y(), button, shiftOf(event->modifiers())));
}

void GridView::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const qint64 t = static_cast<qint64>(event->timestamp());
    // A second press counts as part of a double click only with the same button, within the
    // platform's double-click interval, and no farther than its drag distance.
    const bool second = lastPress_ >= 0 && static_cast<int>(event->button()) == lastButton_ &&
                        t - lastPress_ < QGuiApplication::styleHints()->mouseDoubleClickInterval() &&
                        (at - lastPressAt_).manhattanLength() <= QGuiApplication::styleHints()->startDragDistance();
    if (second) {
        // Resetting lastPress_ stops a third quick press from pairing with the second.
        lastPress_ = -1;
        dblSent_ = true;
        // The second press goes out as DblClick instead of MouseDown, giving MouseDown, MouseUp,
        // DblClick, MouseUp.
        mouse(static_cast<int>(tk::InputKind::DblClick), event);
        return;
    }
    dblSent_ = false;
    lastPress_ = t;
    lastPressAt_ = at;
    lastButton_ = static_cast<int>(event->button());
    // A click into the grid gives it the focus first, as the window takes
    // the focus before it sees the press.
    if (event->button() == Qt::LeftButton && !grid_.hasFocus())
        owner_.send(tk::Input::of(tk::InputKind::Focus, &grid_));
    mouse(static_cast<int>(tk::InputKind::MouseDown), event);
}

void GridView::mouseMoveEvent(QMouseEvent* event) {
    mouse(static_cast<int>(tk::InputKind::MouseMove), event);
    // The pointer shape is left alone while a button is held, so a drag keeps its pointer.
    if (event->buttons() == Qt::NoButton) updatePointer(event->position().toPoint());
}

void GridView::mouseReleaseEvent(QMouseEvent* event) { mouse(static_cast<int>(tk::InputKind::MouseUp), event); }

void GridView::mouseDoubleClickEvent(QMouseEvent* event) {
    // After a second press already sent as DblClick, Qt's own double-click
    // event adds nothing; without that press (synthesised input) it is the
    // double click.
    if (dblSent_) {
        dblSent_ = false;
        return;
    }
    // Clears the press record so the next press starts a new pair.
    lastPress_ = -1;
    mouse(static_cast<int>(tk::InputKind::DblClick), event);
}

void GridView::wheelEvent(QWheelEvent* event) {
    // Whole steps of 40 (one row) go in; the rest waits for the next turn
    // (touchpads send small deltas).
    // A horizontal wheel (or Shift with the wheel, which some platforms
    // leave vertical) scrolls the columns.
    QPoint d = event->angleDelta();
    // Only when there is no horizontal delta does Shift turn the vertical delta into a horizontal
    // one.
    if (d.x() == 0 && (event->modifiers() & Qt::ShiftModifier)) d = QPoint(d.y(), 0);
    const int step = grid::kWheelNotch / grid::kWheelRows;
    wheelRest_ += d.y();
    hwheelRest_ += d.x();
    // Integer division truncates toward zero, so the remainder keeps its sign: with a step of 40,
    // a total of 100 sends 80 and keeps 20, and -100 sends -80 and keeps -20.
    const int delta = wheelRest_ / step * step, hdelta = hwheelRest_ / step * step;
    wheelRest_ -= delta;
    hwheelRest_ -= hdelta;
    if (delta) owner_.send(tk::Input::of(tk::InputKind::Wheel, &grid_, delta));
    if (hdelta) owner_.send(tk::Input::of(tk::InputKind::Wheel, &grid_, hdelta).withShift(tk::shift::Shift));
    // Accepting stops the wheel from reaching a parent widget.
    event->accept();
}

} // namespace qtfront
