#pragma once
// GridView: a grid::FlexGrid drawn from its model. It listens to the grid
// (grid::GridListener) and repaints; it paints only the cells in view
// (fixed rows and columns, then the scrolled part from TopRow/LeftCol), so
// a screen of cells costs the same whatever the grid's size. Per cell: the
// text with its alignment, bold and fore colour, fixed cells in the button
// face, the selection highlighted, the current cell framed by the focus
// display (FocusRect) while the grid has the focus. Hidden rows and columns
// (size 0) take no room.
// Mouse presses, moves, releases, double clicks and the wheel go into the
// control as tk::Input (x, y in twips relative to the grid) through the
// owning ControlView; so does a column border dragged with
// AllowUserResizing: the grid itself takes the new width into ColWidth.
// Keys reach the grid through the ControlView (the grid has the model's
// focus).
// A vertical scroll bar lies over the right edge while rows are scrolled
// out of view (the model's visible area does not leave room for it, as the
// classic grid's does not). Moving it goes in as Wheel input of 40 a row,
// which the grid turns into exactly that TopRow; it follows TopRow back.
// (Input has no kind for LeftCol: columns scroll by keys and dragging.)
#include <QWidget>

#include "grid/GridListener.h"

class QScrollBar;

namespace grid { class FlexGrid; }

namespace qtfront {

class ControlView;

class GridView : public QWidget, private grid::GridListener {
public:
    GridView(ControlView& owner, grid::FlexGrid& grid, QWidget* parent);
    ~GridView() override;

    grid::FlexGrid& grid() const { return grid_; }
    // Whether the grid shows its focus display (set by the ControlView).
    void setFocusShown(bool on);

    // The cell's rectangle in pixels as painted (empty when out of view or
    // hidden).
    QRect cellRect(int row, int col) const;
    // The scroll bars (each hidden while every row / column fits).
    QScrollBar* verticalBar() const { return vbar_; }
    QScrollBar* horizontalBar() const { return hbar_; }
    // Cells drawn by the last paint, for tests and the benchmark.
    int paintedCells() const { return painted_; }
    int paints() const { return paints_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void repaint(grid::Repaint what) override;
    void cellChanged(int row, int col) override;
    void mouse(int kind, QMouseEvent* event);
    void updatePointer(QPoint pos);
    void syncBar();
    void barMoved(int value);
    void hbarMoved(int value);
    void resizeEvent(QResizeEvent* event) override;

    ControlView& owner_;
    grid::FlexGrid& grid_;
    bool focusShown_ = false;
    int painted_ = 0, paints_ = 0;
    int wheelRest_ = 0, hwheelRest_ = 0;
    QScrollBar* vbar_ = nullptr;
    QScrollBar* hbar_ = nullptr;
    bool syncingBar_ = false;
    // Qt delivers a double click as press, release, press, double click,
    // release; the model wants MouseDown, MouseUp, DblClick, MouseUp. The
    // second press is recognised as Qt recognises it (same button, within
    // the double-click time, not moved away) and goes in as DblClick.
    qint64 lastPress_ = -1;
    QPoint lastPressAt_;
    int lastButton_ = 0;
    bool dblSent_ = false;
};

} // namespace qtfront
