#pragma once
// QtUi: the UI services of the desktop (tk::UiServices) with Qt widgets.
//   message boxes   QMessageBox with the style's buttons, icon and default
//                   button; an empty title gives the program's caption
//   popup menus     QMenu built from the tk::MenuItem tree
//   mouse pointer   11 (hourglass) sets Qt::WaitCursor as the application's
//                   override cursor, 0 removes it; while a message box is
//                   open an arrow covers any override cursor
//   clipboard       the system clipboard's text
//   events()        the controls' pending window events; doEvents() first
//                   lets Qt process its own pending events
//   version/today   as tk::HeadlessUi: settable, today defaults to the local
//                   date when the object is made
// A QApplication must exist before a QtUi is made.
//
// For tests and unattended runs, answerers replace the user: with one set,
// a message box or menu is built in full and handed to it instead of being
// shown modally; the answerer returns the answer (an mb:: number) or the
// chosen action (nullptr for none). An answer that is no button of the box
// raises rt::Error 5; an action the user could not choose (disabled,
// hidden, a separator, a submenu) chooses nothing.
#include <functional>
#include <string>

#include <QPoint>

#include "toolkit/UiServices.h"

class QMessageBox;
class QMenu;
class QAction;
class QAbstractButton;
class QWidget;

namespace qtfront {

class QtUi : public tk::UiServices {
public:
    explicit QtUi(std::string caption = "pruefgrid");
    ~QtUi() override;

    const std::string& caption() const { return caption_; }
    // The window message boxes and menus belong to (may be null).
    void setParentWindow(QWidget* w) { parent_ = w; }
    // Where the next popup menu opens (global pixels); without one it opens
    // at the mouse pointer. ControlView sets it from the position the
    // control asks for.
    void setNextMenuPosition(QPoint global) { menuAt_ = global; hasMenuAt_ = true; }

    using BoxAnswerer = std::function<int(QMessageBox&)>;
    using MenuAnswerer = std::function<QAction*(QMenu&)>;
    void setAutoAnswer(BoxAnswerer a) { boxAnswerer_ = std::move(a); }
    void setMenuAutoAnswer(MenuAnswerer a) { menuAnswerer_ = std::move(a); }

    // The mb:: answer of one of the box's buttons (0 for a foreign button).
    static int answerOf(const QMessageBox& box, const QAbstractButton* button);
    // The action of a menu shown by this object that stands for the item
    // `name` (ignoring case), searched through the submenus; nullptr if none.
    static QAction* findAction(QMenu& menu, std::string_view name);

    void setToday(double serial) { today_ = serial; }
    void setVersion(tk::Version v) { version_ = v; }

    int msgBox(std::string_view prompt, int style = tk::mb::OKOnly, std::string_view title = {}) override;
    int mousePointer() const override { return pointer_; }
    void setMousePointer(int shape) override;
    bool clipboardHasText() const override;
    std::string clipboardText() const override;
    void setClipboardText(std::string_view text) override;
    void clearClipboard() override;
    tk::EventQueue& events() override;
    std::size_t doEvents() override;
    tk::Version version() const override { return version_; }
    double today() const override { return today_; }

protected:
    tk::MenuItem* pickFromMenu(tk::MenuItem& menu, int x, int y, int flags) override;

private:
    std::string caption_;
    QWidget* parent_ = nullptr;
    QPoint menuAt_;
    bool hasMenuAt_ = false;
    BoxAnswerer boxAnswerer_;
    MenuAnswerer menuAnswerer_;
    int pointer_ = 0;
    bool overridden_ = false;
    tk::EventQueue events_;
    tk::Version version_;
    double today_ = 0;
};

} // namespace qtfront
