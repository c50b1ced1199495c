// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#include "runtime/accessibility.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <utility>

#include "runtime/control_accessibles.h"
#include "runtime/desktop/bridge_messages.h"
#include "runtime/desktop/key_forwarding.h"
#include "runtime/reader_news.h"
#include "runtime/reader_parts.h"
#include "runtime/window_table.h"

namespace rt {

namespace {

// The text of the label whose buddy the box is: "Su hızı  (m/s)  :" names its box
// "Su hızı (m/s)".
QString label_text_of(const Window& table, const Control& box) {
    for (const Control& c : table.controls) {
        if (c.kind != Kind::Label || c.buddy != box.name) continue;
        QString text = QString::fromUtf8(c.text).simplified();
        if (text.endsWith(u':')) text.chop(1);
        return text.trimmed();
    }
    return {};
}

QString accessible_name(const Window& table, const Control& c) {
    if (!c.accessible_name.empty()) return QString::fromUtf8(c.accessible_name);
    switch (c.kind) {
        case Kind::TextBox: return label_text_of(table, c);
        case Kind::CommandButton:
        case Kind::OptionButton:
        case Kind::Label: return without_access_key(QString::fromUtf8(c.text));
        case Kind::Shape:
        case Kind::PictureBox: break;
    }
    return {};
}

// What Qt's own windows tell a screen reader beyond Qt's telling, as the desktop's other
// toolkits tell theirs:
// - a dialog (the message box) tells its focused button again once it is the active window:
//   Qt gives the button the focus as the dialog shows, and where the window is made active after
//   that (by a window manager), a reader that reads a window as it becomes active (Orca 48)
//   reads the button, cuts it short with the window, and ends there;
// - a context menu opened from the keyboard (the Menu key, Shift+F10) opens with its first
//   enabled item active: Qt's opens with none, and with no item focused a screen reader hears
//   nothing until an arrow key moves to one. Down then goes on to the next item. A menu opened
//   by the mouse is left as Qt opens it;
// - the control under a menu is told focused again as the menu closes (Escape, or an item
//   chosen): Qt gives it its focus back without telling, and a reader that was in the menu
//   then reads the window at most.
// On X11 the window under a menu has the keyboard focus back once the menu has taken it (Qt
// holds the keyboard for the menu), and Qt tells that window active again: a reader then
// takes the window for the focus and reads it. The item is made active after that, or, should
// that not come in time, is told again after it.
class QtWindowsTold : public QObject {
    Q_OBJECT

public:
    explicit QtWindowsTold(QObject* parent) : QObject(parent) {
        menu_wait_.setSingleShot(true);
        menu_wait_.setInterval(kMenuWaitMs);
        connect(&menu_wait_, &QTimer::timeout, this, [this] { activate_first(menu_); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
                // Shift+F10 opens a box's context menu, as the Menu key does (Qt maps only the
                // latter).
                if (auto* key = static_cast<QKeyEvent*>(event);
                    key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier &&
                    (qobject_cast<QLineEdit*>(watched) || qobject_cast<QPlainTextEdit*>(watched))) {
                    auto* box = static_cast<QWidget*>(watched);
                    const QPoint at = box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
                    QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, box->mapToGlobal(at));
                    QCoreApplication::sendEvent(box, &menu);
                    return true;
                }
                break;
            case QEvent::ContextMenu:
                from_keyboard_ =
                    static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard;
                break;
            case QEvent::WindowActivate:
                if (auto* dialog = qobject_cast<QDialog*>(watched))
                    QMetaObject::invokeMethod(
                        dialog, [to = QPointer<QDialog>(dialog)] { tell_focus_in(to); },
                        Qt::QueuedConnection);
                break;
            case QEvent::Show:
                if (auto* menu = qobject_cast<QMenu*>(watched); menu != nullptr && from_keyboard_) {
                    from_keyboard_ = false;
                    menu_ = menu;
                    menu_wait_.start();
                }
                break;
            case QEvent::FocusIn:
                if (auto* control = qobject_cast<QWidget*>(watched);
                    control != nullptr &&
                    static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason &&
                    QApplication::activePopupWidget() == nullptr)
                    QMetaObject::invokeMethod(
                        control, [to = QPointer<QWidget>(control)] { tell_focused(to); },
                        Qt::QueuedConnection);
                // A window's focus, not a widget's: the window under the menu has it back.
                if (!menu_.isNull() && watched->isWindowType() && watched != menu_->windowHandle()) {
                    QMetaObject::invokeMethod(
                        this,
                        [this, to = menu_] {
                            if (menu_wait_.isActive()) {
                                menu_wait_.stop();
                                activate_first(to);
                            } else {
                                tell_active_item(to);
                            }
                        },
                        Qt::QueuedConnection);
                    menu_.clear();
                }
                break;
            default: break;
        }
        return false;
    }

private:
    static void tell_focus_in(QDialog* dialog) {
        if (dialog == nullptr || !dialog->isActiveWindow()) return;
        tell_focused(dialog->focusWidget());
    }
    static void tell_focused(QWidget* control) {
        if (control == nullptr || !control->hasFocus()) return;
        QAccessibleEvent focused(control, QAccessible::Focus);
        QAccessible::updateAccessibility(&focused);
    }
    static void activate_first(QMenu* menu) {
        if (menu == nullptr || !menu->isVisible() || menu->activeAction() != nullptr) return;
        const QList<QAction*> actions = menu->actions();
        const auto first = std::find_if(actions.begin(), actions.end(), [](const QAction* a) {
            return a->isVisible() && a->isEnabled() && !a->isSeparator();
        });
        if (first != actions.end()) menu->setActiveAction(*first);
    }
    // The menu's item that is active, told focused again (Qt numbers a menu's items as its
    // actions).
    static void tell_active_item(QMenu* menu) {
        if (menu == nullptr || !menu->isVisible() || menu->activeAction() == nullptr) return;
        QAccessibleEvent focused(menu, QAccessible::Focus);
        focused.setChild(int(menu->actions().indexOf(menu->activeAction())));
        QAccessible::updateAccessibility(&focused);
    }

    // How long a menu opened from the keyboard waits for the window under it to have the
    // focus back before its first item is made active all the same (on Wayland it never has).
    static constexpr int kMenuWaitMs = 300;
    bool from_keyboard_ = false;
    QPointer<QMenu> menu_;  // opened from the keyboard, until the window under it has the focus
    QTimer menu_wait_;
};

// Qt's single-line box selects its whole text as Tab reaches it and deselects it as the focus
// leaves, and tells both as selection changes, the first before the focus itself (Qt 6.4 to
// 6.8): a screen reader speaks the value twice on Tab and "selection removed" on leaving. Those
// two are not told; a selection the user makes in the focused box is.
void tell(QAccessibleEvent* event) {
    QPointer<QObject>* focus = told_focus();
    if (focus != nullptr && event->type() == QAccessible::Focus) *focus = event->object();
    if (event->type() == QAccessible::TextSelectionChanged)
        if (auto* edit = qobject_cast<QLineEdit*>(event->object()))
            if (!edit->hasFocus() || focus == nullptr || *focus != edit) return;
    // Qt's own delivery, to the accessibility bridge, is what runs without a handler.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(tell);
}

}  // namespace

Accessibility::Accessibility()
    : parts_(std::make_unique<ReaderParts>()), previous_(std::exchange(newest_parts, parts_.get())) {}

Accessibility::~Accessibility() { newest_parts = previous_; }

bool Accessibility::hand_key(QObject* receiver, QEvent* event) {
    if (!event->spontaneous()) return false;  // only what the display sends; most events are not
    ReaderParts& r = *parts_;
    if (r.keys.isNull()) {
        // Given its parent once it is known here: the parent is told through the notify that
        // comes back here.
        r.keys = new KeyForwarding(reader_bus_of_the_bridge,
                                   QGuiApplication::platformName() == QLatin1String("xcb"));
        r.keys->setParent(QCoreApplication::instance());
    }
    return r.keys->take(receiver, event);
}

void Accessibility::install() {
    install_bridge_message_filter();
    // Qt asks the factory installed last first.
    QAccessible::removeFactory(our_interface);
    QAccessible::installFactory(our_interface);
    QAccessible::installUpdateHandler(tell);
    if (QCoreApplication::instance()->findChild<QtWindowsTold*>(QString(), Qt::FindDirectChildrenOnly) ==
        nullptr)
        QCoreApplication::instance()->installEventFilter(new QtWindowsTold(QCoreApplication::instance()));
}

void name_control(QWidget* widget, const Window& table, const Control& row) {
    widget->setAccessibleName(accessible_name(table, row));
    if (!row.accessible_description.empty())
        widget->setAccessibleDescription(QString::fromUtf8(row.accessible_description));
}

void Accessibility::describe_window(QWidget* window, const Window& table) {
    window->setAccessibleDescription(QString::fromUtf8(table.accessible_description));
    std::erase_if(parts_->printed_names,
                  [window](const auto& entry) { return entry.first.isNull() || entry.first == window; });
    parts_->printed_names.emplace_back(window, PrintedNames{QString::fromUtf8(table.printed_area_name),
                                                            QString::fromUtf8(table.printed_shapes_name)});
}

void name_drawing_area(QWidget* area) { area->setAccessibleName(QStringLiteral("Çizim alanı")); }

void Accessibility::set_tab_start(QWidget* window, QWidget* first) {
    std::erase_if(parts_->tab_starts,
                  [window](const auto& entry) { return entry.first.isNull() || entry.first == window; });
    parts_->tab_starts.emplace_back(window, first);
}

}  // namespace rt

#include "accessibility.moc"
