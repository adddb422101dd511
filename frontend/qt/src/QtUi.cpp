#include "qtfront/QtUi.h"

#include <ctime>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>

#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Text.h"
#include "toolkit/MenuItem.h"

namespace qtfront {

namespace {

double localToday() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return rt::dateSerial(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QMessageBox::StandardButton standardOf(int answer) {
    switch (answer) {
    case tk::mb::OK: return QMessageBox::Ok;
    case tk::mb::Cancel: return QMessageBox::Cancel;
    case tk::mb::Abort: return QMessageBox::Abort;
    case tk::mb::Retry: return QMessageBox::Retry;
    case tk::mb::Ignore: return QMessageBox::Ignore;
    case tk::mb::Yes: return QMessageBox::Yes;
    case tk::mb::No: return QMessageBox::No;
    default: return QMessageBox::NoButton;
    }
}

QMessageBox::Icon iconOf(int style) {
    switch (style & 0x70) {
    case tk::mb::Critical: return QMessageBox::Critical;
    case tk::mb::Question: return QMessageBox::Question;
    case tk::mb::Exclamation: return QMessageBox::Warning;
    case tk::mb::Information: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// Menu captions mark the access key with "&" as Qt does; "&&" is a literal
// ampersand in both.
void addItems(QMenu& qmenu, const tk::MenuItem& menu) {
    bool separatorPending = false;
    for (tk::MenuItem* item : menu.items()) {
        if (!item->visible()) continue;
        if (item->isSeparator()) {
            separatorPending = !qmenu.actions().isEmpty();
            continue;
        }
        if (separatorPending) {
            QAction* sep = qmenu.addSeparator();
            sep->setObjectName(q("-"));
            separatorPending = false;
        }
        QAction* action;
        if (!item->items().empty()) {
            QMenu* sub = qmenu.addMenu(q(item->caption()));
            addItems(*sub, *item);
            action = sub->menuAction();
        } else {
            action = qmenu.addAction(q(item->caption()));
            action->setCheckable(item->checked());
            action->setChecked(item->checked());
            action->setData(QVariant::fromValue(static_cast<void*>(item)));
        }
        action->setObjectName(q(item->name()));
        action->setEnabled(item->enabled());
    }
}

// A box without Cancel (and with more than OK) cannot be closed without
// choosing: Escape and the window's close button do nothing, where Qt would
// pick an escape button of its own (No on a Yes/No box).
class Box : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    bool escapable = true;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (!escapable && e->matches(QKeySequence::Cancel)) {
            e->accept();
            return;
        }
        QMessageBox::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override {
        if (!escapable) {
            e->ignore();
            return;
        }
        QMessageBox::closeEvent(e);
    }
};

tk::MenuItem* itemOf(QAction* a) {
    if (!a || !a->data().isValid()) return nullptr;
    return static_cast<tk::MenuItem*>(a->data().value<void*>());
}

} // namespace

QtUi::QtUi(std::string caption)
    : caption_(std::move(caption)), today_(localToday()) {}

QtUi::~QtUi() {
    if (overridden_ && QGuiApplication::instance()) QGuiApplication::restoreOverrideCursor();
}

int QtUi::answerOf(const QMessageBox& box, const QAbstractButton* button) {
    if (!button) return 0;
    switch (box.standardButton(const_cast<QAbstractButton*>(button))) {
    case QMessageBox::Ok: return tk::mb::OK;
    case QMessageBox::Cancel: return tk::mb::Cancel;
    case QMessageBox::Abort: return tk::mb::Abort;
    case QMessageBox::Retry: return tk::mb::Retry;
    case QMessageBox::Ignore: return tk::mb::Ignore;
    case QMessageBox::Yes: return tk::mb::Yes;
    case QMessageBox::No: return tk::mb::No;
    default: return 0;
    }
}

int QtUi::msgBox(std::string_view prompt, int style, std::string_view title) {
    Box box(parent_);
    box.setWindowTitle(q(title.empty() ? std::string_view(caption_) : title));
    box.setText(q(prompt));
    box.setIcon(iconOf(style));
    const std::vector<int> answers = tk::mb::buttonsOf(style);
    QMessageBox::StandardButtons buttons;
    for (int a : answers) buttons |= standardOf(a);
    box.setStandardButtons(buttons);
    box.setDefaultButton(standardOf(tk::mb::defaultAnswer(style)));
    // Escape answers Cancel where there is one, OK on a box with OK alone;
    // other boxes cannot be closed without choosing.
    if (buttons & QMessageBox::Cancel)
        box.setEscapeButton(QMessageBox::Cancel);
    else if (answers.size() == 1)
        box.setEscapeButton(QMessageBox::Ok);
    else
        box.escapable = false;

    // A question is never asked under the busy pointer: while the box is
    // open the arrow goes over whatever pointer the work before it set (a
    // host's or the control's), and the busy pointer returns afterwards.
    struct ArrowWhileOpen {
        bool on = QGuiApplication::overrideCursor() != nullptr;
        ArrowWhileOpen() {
            if (on) QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
        }
        ~ArrowWhileOpen() {
            if (on) QGuiApplication::restoreOverrideCursor();
        }
    } arrow;

    if (boxAnswerer_) {
        const int answer = boxAnswerer_(box);
        if (!box.button(standardOf(answer)))
            throw rt::Error(rt::err::InvalidProcedureCall, "Answer " + std::to_string(answer) +
                                                               " is no button of message box style " +
                                                               std::to_string(style));
        return answer;
    }
    box.exec();
    const int answer = answerOf(box, box.clickedButton());
    return answer ? answer : tk::mb::defaultAnswer(style);
}

QAction* QtUi::findAction(QMenu& menu, std::string_view name) {
    for (QAction* a : menu.actions()) {
        if (rt::text::equalsNoCase(a->objectName().toStdString(), name)) return a;
        if (QMenu* sub = a->menu())
            if (QAction* found = findAction(*sub, name)) return found;
    }
    return nullptr;
}

tk::MenuItem* QtUi::pickFromMenu(tk::MenuItem& menu, int x, int y, int /*flags*/) {
    QMenu qmenu(parent_);
    qmenu.setObjectName(q(menu.name()));
    addItems(qmenu, menu);
    QAction* chosen = nullptr;
    const QPoint at = hasMenuAt_ ? menuAt_ : QCursor::pos();
    hasMenuAt_ = false;
    if (menuAnswerer_) {
        chosen = menuAnswerer_(qmenu);
        // What a user could not click chooses nothing: a disabled, hidden
        // or separator action, a submenu, an item of a disabled submenu.
        if (chosen && (!chosen->isEnabled() || !chosen->isVisible() || chosen->isSeparator() || chosen->menu()))
            chosen = nullptr;
        for (auto* m = qobject_cast<QMenu*>(chosen ? chosen->parent() : nullptr); chosen && m && m != &qmenu;
             m = qobject_cast<QMenu*>(m->parent()))
            if (!m->menuAction()->isEnabled() || !m->menuAction()->isVisible()) chosen = nullptr;
    } else {
        // x, y are twips in the user control: the view showing it turned
        // them into a screen position (setNextMenuPosition).
        (void)x;
        (void)y;
        chosen = qmenu.exec(at);
    }
    return itemOf(chosen);
}

void QtUi::setMousePointer(int shape) {
    pointer_ = shape;
    if (shape == 11 && !overridden_) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        overridden_ = true;
    } else if (shape != 11 && overridden_) {
        QGuiApplication::restoreOverrideCursor();
        overridden_ = false;
    }
}

bool QtUi::clipboardHasText() const {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

std::string QtUi::clipboardText() const {
    return clipboardHasText() ? QGuiApplication::clipboard()->text().toStdString() : std::string();
}

void QtUi::setClipboardText(std::string_view text) { QGuiApplication::clipboard()->setText(q(text)); }

void QtUi::clearClipboard() { QGuiApplication::clipboard()->clear(); }

tk::EventQueue& QtUi::events() { return events_; }

std::size_t QtUi::doEvents() {
    // Qt's pending events (posted by the windows and the user) come before
    // the controls' own, as the classic DoEvents lets the window messages
    // through first.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return events_.doEvents();
}

} // namespace qtfront
