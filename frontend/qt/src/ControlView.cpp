/*
 * Builds one Qt widget for each supported child of the user control and keeps the widgets in
 * children_, keyed by their model control. Model changes come in through changed(), which calls
 * sync() to copy one aspect of the model into the widget. User actions go the other way. An event
 * filter sits on the view, on each child widget and on the combo boxes' line edits. It turns keys
 * (through inputOf) and mouse presses into tk::Input and sends them with send(). The syncing_ flag
 * marks model-driven updates, so widget signals and resizes that they cause are not sent back as
 * input.
 */
#include "qtfront/ControlView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include "grid/FlexGrid.h"
#include "qtfront/GridView.h"
#include "qtfront/Keys.h"
#include "qtfront/QtUi.h"
#include "qtfront/SystemColors.h"
#include "runtime/Text.h"
#include "toolkit/CheckBox.h"
#include "toolkit/ComboBox.h"
#include "toolkit/EditControl.h"
#include "toolkit/MenuItem.h"
#include "toolkit/UserControl.h"

namespace qtfront {

namespace {

// Model strings are read as UTF-8, which is what QString::fromStdString expects.
QString q(const std::string& s) { return QString::fromStdString(s); }

// A position counted in characters (code points) as a QString index
// (UTF-16 units).
int utf16Index(const QString& s, long chars) {
    // A high surrogate followed by another unit counts as two UTF-16 units. The walk stops at the
    // string's end, so a count past the text gives s.size(). Example: "a😀b" with chars 2 gives 0 →
    // 1 → 3.
    int i = 0;
    for (long n = 0; n < chars && i < s.size(); ++n)
        i += s.at(i).isHighSurrogate() && i + 1 < s.size() ? 2 : 1;
    return i;
}

// The combo box's list closed by the user without a choice must close the
// model's list too.
class ComboWidget : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Set by build to queue a CloseUp for the model.
    std::function<void()> onHidePopup;
    // Set by sync while the model closes its own list, so that close does not come back as a
    // CloseUp input.
    bool closingFromModel = false;
    void hidePopup() override {
        QComboBox::hidePopup();
        if (!closingFromModel && onHidePopup) onHidePopup();
    }
};

} // namespace

// One entry per shown model control. kind selects how sync and mouseEvent treat the widget. The
// widgets are deleted by rebuild and the destructor.
struct ControlView::Child {
    enum Kind { Label, Button, Check, Text, Combo, Grid };
    tk::Control* model = nullptr;
    QWidget* widget = nullptr;
    Kind kind = Label;
    bool pressed = false;   // a button or check box pressed, waiting for the release
};

ControlView::ControlView(hosting::IControl& control, QtUi& ui, QWidget* parent)
    : QWidget(parent), control_(control), ui_(ui), uc_(control.userControl()), twips_(Twips::screen()) {
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    // The view filters its own events as well, so keys pressed while the view itself holds the Qt
    // focus (no model focus) still reach keyEvent.
    installEventFilter(this);
    build();
    if (uc_) {
        QPalette p = palette();
        p.setColor(QPalette::Window, toQColor(uc_->backColor()));
        setPalette(p);
        uc_->setListener(this);
        // Keeps resizeEvent from sending this first size back into the control as a resize.
        syncing_ = true;
        QWidget::resize(sizeHint());
        syncing_ = false;
    }
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this,
                          [this](QWidget* old, QWidget* now) { applicationFocusChanged(old, now); });
}

ControlView::~ControlView() {
    // Nothing reaches the control any more: no focus notices, no listener;
    // the widgets go now, while the view is whole (the grid views unregister
    // from their grids as they go).
    disconnect(focusWatch_);
    // The listener is cleared only while it is still this view.
    if (uc_ && uc_->listener() == this) uc_->setListener(nullptr);
    for (auto& [model, child] : children_) delete child->widget;
    children_.clear();
}

// The user control's size in pixels; 0×0 without a user control.
QSize ControlView::sizeHint() const {
    if (!uc_) return QSize(0, 0);
    return QSize(twips_.toPixelsX(uc_->width()), twips_.toPixelsY(uc_->height()));
}

hosting::InputResult ControlView::send(const tk::Input& in) { return control_.input(in); }

// Linear search that returns the first match. Menu items never enter children_, so they give
// nullptr.
QWidget* ControlView::widgetFor(std::string_view name) const {
    for (const auto& [model, child] : children_)
        if (rt::text::equalsNoCase(model->name(), name)) return child->widget;
    return nullptr;
}

// nullptr for a child that is not a grid as well as for unknown names.
GridView* ControlView::gridView(std::string_view name) const { return dynamic_cast<GridView*>(widgetFor(name)); }

// Every Child pointer held before this call is invalid afterwards.
void ControlView::rebuild() {
    for (auto& [model, child] : children_) delete child->widget;
    children_.clear();
    build();
}

// Controls of any other kind get no widget and no entry. children_ is ordered by pointer, not by
// the model's order.
void ControlView::build() {
    if (!uc_) return;
    for (tk::Control* c : uc_->controls()) {
        auto child = std::make_unique<Child>();
        child->model = c;
        const std::string& kind = c->kind();
        if (kind == "Label") {
            auto* w = new QLabel(this);
            w->setTextFormat(Qt::PlainText);
            child->widget = w;
        } else if (kind == "CommandButton") {
            child->widget = new QPushButton(this);
            child->kind = Child::Button;
        } else if (kind == "CheckBox") {
            auto* w = new QCheckBox(this);
            w->setTristate(true);
            child->widget = w;
            child->kind = Child::Check;
        } else if (kind == "TextBox") {
            auto* w = new QLineEdit(this);
            w->setContextMenuPolicy(Qt::NoContextMenu);
            w->setDragEnabled(false);
            w->setAcceptDrops(false);
            child->widget = w;
            child->kind = Child::Text;
        } else if (kind == "ComboBox") {
            auto* w = new ComboWidget(this);
            // NoInsert keeps Qt from adding typed text to the list. The line edit gets no Qt focus
            // and is filtered, so its keys and clicks reach this view like the combo's own.
            w->setEditable(true);
            w->setInsertPolicy(QComboBox::NoInsert);
            w->lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
            w->lineEdit()->installEventFilter(this);
            w->lineEdit()->setFocusPolicy(Qt::NoFocus);
            w->lineEdit()->setAttribute(Qt::WA_InputMethodEnabled, false);
            tk::Control* model = c;
            // Ignored while syncing_ is set, so setCurrentIndex calls made by sync never come back
            // as a Choose.
            connect(w, &QComboBox::activated, this, [this, model](int index) {
                if (!syncing_) send(tk::Input::of(tk::InputKind::Choose, model, index));
            });
            // The list closes before Qt reports the entry chosen in it: the
            // CloseUp waits, and a Choose that came meanwhile closed the
            // model's list already (as chooseItem does).
            w->onHidePopup = [this, model] {
                // Deferred so that a Choose from activated is handled first. If it closed the
                // model's list, droppedDown() is false and no CloseUp goes in.
                QTimer::singleShot(0, this, [this, model] {
                    if (static_cast<tk::ComboBox*>(model)->droppedDown())
                        send(tk::Input::of(tk::InputKind::CloseUp, model));
                });
            };
            child->widget = w;
            child->kind = Child::Combo;
        } else if (kind == "FlexGrid") {
            child->widget = new GridView(*this, static_cast<grid::FlexGrid&>(*c), this);
            child->kind = Child::Grid;
        } else {
            // The continue comes before the entry is created, so such controls have no Child.
            continue;   // menu items: shown by QtUi::popupMenu only
        }
        child->widget->setObjectName(q(c->name()));
        // NoFocus keeps Qt from moving its focus to a child by click or Tab. showFocus sets it
        // directly.
        child->widget->setFocusPolicy(Qt::NoFocus);
        child->widget->setAttribute(Qt::WA_InputMethodEnabled, false);
        child->widget->installEventFilter(this);
        // The reference stays valid after the move, because the Child object itself does not move.
        Child& ref = *child;
        children_[c] = std::move(child);
        syncAll(ref);
    }
}

// Walks up the parents until it reaches the view, so events on inner widgets (the combo's line
// edit) map to their owning child.
ControlView::Child* ControlView::childOf(QObject* o) {
    for (; o && o != this; o = o->parent())
        for (auto& [model, child] : children_)
            if (child->widget == o) return child.get();
    return nullptr;
}

// Geometry comes first, and List before Value so that the index is set after the items exist.
// Selection, DroppedDown and Focus are left out, so the first sync neither opens a list nor moves
// the focus.
void ControlView::syncAll(Child& c) {
    for (tk::Change what : {tk::Change::Geometry, tk::Change::Caption, tk::Change::List, tk::Change::Value,
                            tk::Change::Text, tk::Change::Look, tk::Change::Enabled, tk::Change::Visible})
        sync(c, what);
}

void ControlView::sync(Child& c, tk::Change what) {
    tk::Control& m = *c.model;
    QWidget* w = c.widget;
    // Saved and restored rather than cleared, because nested calls (Value → Text) must not end
    // syncing_ early.
    const bool was = syncing_;
    syncing_ = true;
    switch (what) {
    case tk::Change::Caption:
        if (auto* l = qobject_cast<QLabel*>(w)) l->setText(q(m.caption()));
        else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(q(m.caption()));
        break;
    case tk::Change::Text:
    case tk::Change::Selection: {
        QLineEdit* e = c.kind == Child::Text    ? static_cast<QLineEdit*>(w)
                       : c.kind == Child::Combo ? static_cast<QComboBox*>(w)->lineEdit()
                                                : nullptr;
        if (!e) break;
        auto& edit = static_cast<tk::EditControl&>(m);
        const QString text = q(edit.text());
        // Compared first, because setText also resets the cursor and selection.
        if (e->text() != text) e->setText(text);
        // The model counts selStart and selLength in code points. Example: text "ab", selStart 1,
        // selLength 0 gives start = end = 1, so the text is deselected with the caret at 1.
        const int start = utf16Index(text, edit.selStart());
        const int end = utf16Index(text, edit.selStart() + edit.selLength());
        if (end > start)
            e->setSelection(start, end - start);
        else {
            e->deselect();
            e->setCursorPosition(start);
        }
        break;
    }
    case tk::Change::Value:
        if (c.kind == Child::Check) {
            const int v = static_cast<tk::CheckBox&>(m).value();
            // 1 is checked, 2 is grayed, and any other value is unchecked.
            static_cast<QCheckBox*>(w)->setCheckState(v == 1 ? Qt::Checked : v == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
        } else if (c.kind == Child::Combo) {
            // setCurrentIndex rewrites an editable combo's text, so the model's text and selection
            // are synced again after it.
            static_cast<QComboBox*>(w)->setCurrentIndex(static_cast<int>(static_cast<tk::ComboBox&>(m).listIndex()));
            sync(c, tk::Change::Text);
        }
        break;
    case tk::Change::List:
        if (c.kind == Child::Combo) {
            auto& combo = static_cast<tk::ComboBox&>(m);
            auto* cw = static_cast<QComboBox*>(w);
            cw->clear();
            for (long i = 0; i < combo.listCount(); ++i) cw->addItem(q(combo.list(i)));
            cw->setCurrentIndex(static_cast<int>(combo.listIndex()));
            sync(c, tk::Change::Text);
        }
        break;
    case tk::Change::DroppedDown:
        if (c.kind == Child::Combo) {
            auto* cw = static_cast<ComboWidget*>(w);
            if (static_cast<tk::ComboBox&>(m).droppedDown()) {
                // The list opens only while the view is visible.
                if (isVisible()) cw->showPopup();
            } else {
                cw->closingFromModel = true;
                cw->hidePopup();
                cw->closingFromModel = false;
            }
        }
        break;
    case tk::Change::Visible: w->setVisible(m.visible()); break;
    case tk::Change::Enabled: w->setEnabled(m.enabled()); break;
    // toPixels converts the edges separately, so children that touch in twips also touch in
    // pixels.
    case tk::Change::Geometry: w->setGeometry(twips_.toPixels(m.left(), m.top(), m.width(), m.height())); break;
    case tk::Change::Look: {
        // The grid paints from its model, so a repaint is all it needs.
        if (c.kind == Child::Grid) {
            w->update();
            break;
        }
        QPalette p = w->palette();
        const QColor back = toQColor(m.backColor()), fore = toQColor(m.foreColor());
        for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) p.setColor(role, back);
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) p.setColor(role, fore);
        w->setPalette(p);
        // Only labels fill their own background; the other widgets draw it from the palette.
        w->setAutoFillBackground(c.kind == Child::Label);
        // Locked applies to text boxes only; a combo's line edit is driven entirely by input
        // anyway.
        if (c.kind == Child::Text) static_cast<QLineEdit*>(w)->setReadOnly(static_cast<tk::EditControl&>(m).locked());
        break;
    }
    case tk::Change::Focus: showFocus(); break;
    }
    syncing_ = was;
}

void ControlView::changed(tk::Control& control, tk::Change what) {
    // Changes to controls without a widget (menu items, unknown kinds) are ignored.
    auto it = children_.find(&control);
    if (it != children_.end()) sync(*it->second, what);
}

void ControlView::menuShown(tk::MenuItem&, int x, int y) {
    // The model gives the position in twips relative to the view; QtUi needs global pixels.
    ui_.setNextMenuPosition(mapToGlobal(QPoint(twips_.toPixelsX(x), twips_.toPixelsY(y))));
}

// The model's focus shown in Qt: the focused child's widget gets the Qt
// focus (a caret in a text box, the focus frame of a button) while the view
// has it; the grid shows its focus display.
void ControlView::showFocus() {
    // Grids show their focus display even while the Qt focus is elsewhere. The Qt focus itself
    // moves only while inside_ is set, and it goes to the view when no child has the model's
    // focus.
    tk::Control* focused = uc_ ? uc_->focus().focused() : nullptr;
    for (auto& [model, child] : children_)
        if (child->kind == Child::Grid) static_cast<GridView*>(child->widget)->setFocusShown(model == focused);
    if (!inside_) return;
    auto it = children_.find(focused);
    QWidget* target = it != children_.end() ? it->second->widget : this;
    if (!target->hasFocus()) target->setFocus(Qt::OtherFocusReason);
}

void ControlView::applicationFocusChanged(QWidget*, QWidget* now) {
    const bool nowInside = now && (now == this || isAncestorOf(now));
    if (nowInside) {
        if (!inside_) {
            inside_ = true;
            showFocus();
        }
        return;
    }
    // Message boxes, menus and popups are other windows: the focus comes
    // back. Another widget of this window takes it for good.
    if (inside_ && now && now->window() == window()) {
        inside_ = false;
        send(tk::Input::of(tk::InputKind::Leave));
    }
}

void ControlView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    inside_ = true;
    // When Tab or Shift+Tab enters a view where the model has no focus, the model receives the Tab
    // itself and picks the first or last control.
    if (uc_ && !uc_->focus().focused() &&
        (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)) {
        tk::Input in = tk::Input::of(tk::InputKind::Tab);
        if (event->reason() == Qt::BacktabFocusReason) in.shift = tk::shift::Shift;
        send(in);
    }
    showFocus();
}

// Tab goes to the model; and a focused widget that the model hides or
// disables does not hand Qt's focus on to a widget outside the view (which
// would be a Leave the user never made).
bool ControlView::focusNextPrevChild(bool) { return false; }

void ControlView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // syncing_ is set while the constructor sizes the view.
    if (syncing_ || !uc_) return;
    // Skips sizes that already match, so rounding does not nudge the model. At 96 dpi a width of
    // 1000 twips shows as 67 pixels, and 67 pixels converts back to 1005 twips.
    if (width() == twips_.toPixelsX(uc_->width()) && height() == twips_.toPixelsY(uc_->height())) return;
    control_.resize(twips_.toTwipsX(width()), twips_.toTwipsY(height()));
}

bool ControlView::keyEvent(QKeyEvent& e) {
    // Returning true consumes the event.
    if (!uc_) return false;
    tk::Control* target = uc_->focus().focused();
    if (!target) {
        // Without a model focus, only Tab and Backtab are taken (sent as Tab, with Shift for
        // Backtab or Shift+Tab). Other keys stay with Qt.
        if (e.key() != Qt::Key_Tab && e.key() != Qt::Key_Backtab) return false;
        tk::Input in = tk::Input::of(tk::InputKind::Tab);
        if (e.key() == Qt::Key_Backtab || (e.modifiers() & Qt::ShiftModifier)) in.shift = tk::shift::Shift;
        send(in);
        return true;
    }
    // Every key is consumed, even when inputOf gives nothing, so no widget edits itself.
    if (std::optional<tk::Input> in = inputOf(e, *target)) send(*in);
    return true;
}

bool ControlView::mouseEvent(Child& c, QObject* in, QMouseEvent& e) {
    tk::Control& m = *c.model;
    // Mapped from the global position, because the event may come from an inner widget whose local
    // coordinates differ from the child widget's.
    const QPoint local = c.widget->mapFrom(this, mapFromGlobal(e.globalPosition().toPoint()));
    const QPoint tw = twips_.toTwips(local);
    const int shift = shiftOf(e.modifiers());
    // A double click counts as a press for buttons, check boxes and text boxes.
    const bool press = e.type() == QEvent::MouseButtonPress || e.type() == QEvent::MouseButtonDblClick;
    switch (c.kind) {
    case Child::Label: return true;
    case Child::Button:
    case Child::Check:
        if (e.button() != Qt::LeftButton) return true;
        if (press) {
            c.pressed = true;
            if (auto* b = qobject_cast<QAbstractButton*>(c.widget)) b->setDown(true);
        } else if (e.type() == QEvent::MouseButtonRelease && c.pressed) {
            c.pressed = false;
            if (auto* b = qobject_cast<QAbstractButton*>(c.widget)) b->setDown(false);
            // Only a release inside the widget clicks; pressing and then moving away cancels the
            // click.
            if (c.widget->rect().contains(local)) send(tk::Input::click(m, tw.x(), tw.y(), tk::button::Left, shift));
        }
        return true;
    case Child::Text:
        if (press)
            send(tk::Input::mouse(tk::InputKind::MouseDown, m, tw.x(), tw.y(), buttonOf(e.button()), shift));
        else if (e.type() == QEvent::MouseButtonRelease)
            send(tk::Input::mouse(tk::InputKind::MouseUp, m, tw.x(), tw.y(), buttonOf(e.button()), shift));
        return true;
    case Child::Combo:
        if (e.type() == QEvent::MouseButtonPress && e.button() == Qt::LeftButton) {
            // The model gets the focus before the list opens or closes.
            if (!m.hasFocus()) send(tk::Input::of(tk::InputKind::Focus, &m));
            // The text part takes the focus only; the rest (the arrow)
            // opens or closes the list.
            if (in == static_cast<QComboBox*>(c.widget)->lineEdit()) return true;
            if (static_cast<tk::ComboBox&>(m).droppedDown())
                send(tk::Input::of(tk::InputKind::CloseUp, &m));
            else
                send(tk::Input::of(tk::InputKind::DropDown, &m));
        }
        return true;
    // false lets Qt deliver the event to GridView's own mouse handlers.
    case Child::Grid: return false;   // the grid view feeds its own mouse input
    }
    return true;
}

bool ControlView::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: return keyEvent(static_cast<QKeyEvent&>(*event));
    case QEvent::KeyRelease: return true;   // a key press is a whole keystroke in the model
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        // The view's own mouse events go to Qt.
        if (watched == this) return false;
        if (Child* c = childOf(watched)) {
            // Moves are swallowed for every child except grids, which need them.
            if (event->type() == QEvent::MouseMove) return c->kind != Child::Grid;
            return mouseEvent(*c, watched, static_cast<QMouseEvent&>(*event));
        }
        return false;
    case QEvent::ContextMenu:
    case QEvent::Drop:
    // Blocked on the children so no widget changes its own text by a context menu, a drop or an
    // input method.
    case QEvent::InputMethod: return watched != this;
    default: return false;
    }
}

} // namespace qtfront
