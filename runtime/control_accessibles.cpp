// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#include "runtime/control_accessibles.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QHash>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QStringList>
#include <QTextCursor>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "runtime/reader_news.h"
#include "runtime/reader_parts.h"
#include "runtime/surface.h"
#include "runtime/widgets.h"

namespace rt {

QString without_access_key(QString caption) {
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(u'&');
    caption.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return caption;
}

namespace {

QWidget* tab_start(const QWidget* window) {
    for (const auto& [w, first] : tab_starts())
        if (w == window) return first;
    return nullptr;
}

// Where a drawing area's first printed text stands, if it holds any.
std::optional<int> printed_top(const QWidget* area) {
    for (const auto& [w, top] : reading_tops())
        if (w == area) return top;
    return std::nullopt;
}

// Where a control is read, top to bottom: its top, or a drawing area's first text.
int reading_top(const QWidget* control) { return printed_top(control).value_or(control->y()); }

// A window is a frame; its controls are listed in Tab order, then the others by position
// (top to bottom, left to right), as they are seen, not as they were made.
class WindowAccessible : public QAccessibleWidget {
public:
    explicit WindowAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

    // Its name is its caption, then what the window is for (kept as the widget's description):
    // a screen reader says the name of a window as it opens, where Orca 48 says no
    // description of the first window. Its description is what its dimmed boxes say, which
    // Tab never reaches.
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) {
            QString caption = QAccessibleWidget::text(kind).trimmed();
            // Qt 6.11 names a window not yet shown by nothing (seen with 6.11.2); 6.4 and 6.8
            // by its caption.
            if (caption.isEmpty()) caption = widget()->windowTitle().trimmed();
            const QString purpose = widget()->accessibleDescription();
            if (purpose.isEmpty()) return caption;
            return caption.isEmpty() ? purpose : caption + QStringLiteral(": ") + purpose;
        }
        if (kind != QAccessible::Description) return QAccessibleWidget::text(kind);
        QStringList parts;
        for (QWidget* w : children())
            if (!w->isEnabled() && (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)))
                parts << box_text(w);
        parts.removeAll(QString());
        return parts.join(QStringLiteral(". "));
    }

    int childCount() const override { return int(children().size()); }
    QAccessibleInterface* child(int index) const override {
        const std::vector<QWidget*> all = children();
        if (index < 0 || index >= int(all.size())) return nullptr;
        return QAccessible::queryAccessibleInterface(all[std::size_t(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const std::vector<QWidget*> all = children();
        const auto at = std::find(all.begin(), all.end(), child != nullptr ? child->object() : nullptr);
        return at == all.end() ? -1 : int(at - all.begin());
    }

private:
    std::vector<QWidget*> children() const {
        QWidget* window = widget();
        std::vector<QWidget*> tab_chain;
        for (QWidget* w = window->nextInFocusChain(); w != nullptr && w != window; w = w->nextInFocusChain())
            if (w->parentWidget() == window && (w->focusPolicy() & Qt::TabFocus)) tab_chain.push_back(w);
        const auto first = std::find(tab_chain.begin(), tab_chain.end(), tab_start(window));
        if (first != tab_chain.end()) std::rotate(tab_chain.begin(), first, tab_chain.end());
        struct Key {
            std::size_t tab;
            int top;
            int left;
            auto operator<=>(const Key&) const = default;
        };
        std::vector<std::pair<Key, QWidget*>> keyed;
        for (QObject* object : window->children()) {
            auto* w = qobject_cast<QWidget*>(object);
            if (w == nullptr || w->isWindow()) continue;
            const bool note = qobject_cast<Notification*>(w) != nullptr;
            if (note && w->isHidden()) continue;  // a notification put away leaves the tree
            std::size_t tab =
                std::size_t(std::find(tab_chain.begin(), tab_chain.end(), w) - tab_chain.begin());
            if (note) tab = tab_chain.size() + 1;
            keyed.push_back({Key{tab, reading_top(w), w->x()}, w});
        }
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<QWidget*> ordered;
        for (const auto& entry : keyed) ordered.push_back(entry.second);
        return ordered;
    }
};

// The key binding a screen reader is sent for pressing a button: its access key, in Qt's
// portable words ("Alt+Y"), or none. Qt's bridge sends the accelerator text where an action
// has no binding, and that names the modifier in the user's language (Qt 6.8's Turkish
// translation calls Alt "Seçenek"), which a screen reader cannot read as a key.
QStringList access_key_binding(const QAbstractButton* button) {
    const QKeySequence key = QKeySequence::mnemonic(button->text());
    if (key.isEmpty()) return {};
    return {key.toString(QKeySequence::PortableText)};
}

// An action asked over the accessibility bus is answered at once, and the click runs after,
// from the event loop, in its turn with the user's input: Qt's bridge replies only once
// doAction has returned, and a click that runs a handler there (an animation of 24 s) leaves
// the asker without an answer. Like a real click, it does nothing to a button dimmed by then.
void click_later(QAbstractButton* button) {
    QMetaObject::invokeMethod(
        button,
        [to = QPointer<QAbstractButton>(button)] {
            if (!to.isNull() && to->isEnabled()) to->click();
        },
        Qt::QueuedConnection);
}

// What a button and an option button tell alike: pressed while held down, their access key as
// accelerator and as the binding of their press action, nothing else.
class PressableAccessible : public QAccessibleWidget {
public:
    PressableAccessible(QAbstractButton* button, QAccessible::Role role) : QAccessibleWidget(button, role) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.pressed = button()->isDown();
        return s;
    }
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Accelerator)
            return QKeySequence::mnemonic(button()->text()).toString(QKeySequence::NativeText);
        return QAccessibleWidget::text(kind);
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        return action == pressAction() ? access_key_binding(button()) : QStringList{};
    }

protected:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

// A command button, ours or a message box's, told as Qt tells it but for its key. Qt's own
// interface (QAccessibleButton, 6.4 to 6.8) gives a focused button that Enter presses the Enter
// key as its accelerator, "Giriş" in Turkish, which its bridge sends as the button's key
// binding; Orca 48 takes that binding for a mnemonic and says a stray "ş" after the button.
// Every button of ours takes Enter when it has the focus, so only the access key is told.
class ButtonAccessible : public PressableAccessible {
public:
    explicit ButtonAccessible(QPushButton* button) : PressableAccessible(button, QAccessible::Button) {
        addControllingSignal(QStringLiteral("clicked(bool)"));
    }

    QAccessible::State state() const override {
        QAccessible::State s = PressableAccessible::state();
        s.defaultButton = static_cast<QPushButton*>(widget())->isDefault();
        return s;
    }
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && button()->accessibleName().isEmpty())
            return without_access_key(button()->text());
        return PressableAccessible::text(kind);
    }
    QStringList actionNames() const override {
        if (!widget()->isEnabled()) return QAccessibleWidget::actionNames();
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action != pressAction()) return QAccessibleWidget::doAction(action);
        click_later(button());
    }
};

// One of the window's option buttons: a radio button, whether Qt groups it or we do. The
// option buttons of a window are one group; a screen reader is told its place in it ("2 / 4")
// where Qt can tell it: Qt 6.8's bridge passes on an interface's custom attributes as the
// object's attributes, and Orca reads the place from "posinset" and "setsize". No Qt bridge
// passes on a member-of relation, which is where Orca 43 looks.
class OptionAccessible : public PressableAccessible
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    ,
                         public QAccessibleAttributesInterface
#endif
{
public:
    explicit OptionAccessible(QAbstractButton* button)
        : PressableAccessible(button, QAccessible::RadioButton) {
        addControllingSignal(QStringLiteral("toggled(bool)"));
    }

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::AttributesInterface) return static_cast<QAccessibleAttributesInterface*>(this);
        return PressableAccessible::interface_cast(t);
    }
    QList<QAccessible::Attribute> attributeKeys() const override { return {QAccessible::Attribute::Custom}; }
    QVariant attributeValue(QAccessible::Attribute key) const override {
        if (key != QAccessible::Attribute::Custom) return {};
        const auto [place, count] = place_in_group();
        if (place == 0) return QVariant::fromValue(QHash<QString, QString>{});
        return QVariant::fromValue(
            QHash<QString, QString>{{QStringLiteral("posinset"), QString::number(place)},
                                    {QStringLiteral("setsize"), QString::number(count)}});
    }
#endif

    QAccessible::State state() const override {
        QAccessible::State s = PressableAccessible::state();
        s.checkable = true;
        s.checked = button()->isChecked();
        return s;
    }
    QStringList actionNames() const override {
        if (!widget()->isEnabled()) return {};
        return {pressAction(), toggleAction()};
    }
    void doAction(const QString& action) override {
        if (action == pressAction() || action == toggleAction()) click_later(button());
    }

    // Its place among its window's option buttons as a reader lists them, from 1, and their
    // number; 0 where it is not listed.
    std::pair<int, int> place_in_group() const {
        QAccessibleInterface* window = parent();
        if (window == nullptr) return {0, 0};
        int place = 0, count = 0;
        for (int i = 0; i < window->childCount(); ++i) {
            QAccessibleInterface* sibling = window->child(i);
            if (sibling == nullptr || sibling->role() != QAccessible::RadioButton) continue;
            ++count;
            if (sibling->object() == object()) place = count;
        }
        return {place, count};
    }
};

// A shape, or the drawing area: named by what is printed on it (its description) after its own
// name. The drawing area is unnamed while empty, and a reader passes over it as over any unnamed
// area. It stays visible for a reader all along: Qt's bridge tells no change of visibility, so
// a reader that first met it hidden would keep it hidden, and leave its text out of a review.
class PrintedOnAccessible : public QAccessibleWidget {
public:
    PrintedOnAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QString text(QAccessible::Text kind) const override {
        if (kind != QAccessible::Name) return QAccessibleWidget::text(kind);
        const QString own = widget()->accessibleName();
        const QString printed = widget()->accessibleDescription();
        if (printed.isEmpty()) return role() == QAccessible::Canvas ? QString() : own;
        return own.isEmpty() ? printed : own + QStringLiteral(": ") + printed;
    }
    // The drawing area stands, for a reader, where its first text line is printed: it covers
    // the whole window, and a flat review, which lays out lines by where objects stand, read
    // it above everything else (Vedovez's line of numbers above its title).
    QRect rect() const override {
        const QRect whole = QAccessibleWidget::rect();
        const std::optional<int> top = role() == QAccessible::Canvas ? printed_top(widget()) : std::nullopt;
        if (!top) return whole;
        const int height = QFontMetrics(static_cast<Surface*>(widget())->font()).height();
        return QRect(whole.x(), whole.y() + *top, whole.width(), height) & whole;
    }
};

// The boundary searches of a box's text, as a reader means them: -2 is the caret, an offset
// outside the text its nearest end, and the word or sentence at the very end the one before
// it; the searches themselves are Qt's shared ones (QAccessibleTextInterface's), which never
// end at or beyond the end.
class BoxText : public QAccessibleTextInterface {
public:
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                             int* end) const override {
        return QAccessibleTextInterface::textBeforeOffset(meant(offset), type, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                            int* end) const override {
        return QAccessibleTextInterface::textAfterOffset(meant(offset), type, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                         int* end) const override {
        offset = meant(offset);
        const int length = characterCount();
        if (offset == length && length > 0 && type != QAccessible::CharBoundary &&
            type != QAccessible::NoBoundary)
            offset = length - 1;
        return QAccessibleTextInterface::textAtOffset(offset, type, start, end);
    }

protected:
    int within(int offset) const { return std::clamp(offset, 0, characterCount()); }
    int meant(int offset) const { return offset == -2 ? cursorPosition() : within(offset); }
};

// A single-line box. Qt's own interface (QAccessibleLineEdit::textAtOffset) searches for ever
// for the word or sentence at the very end of the text: its boundary search never passes the
// end, and the program hangs. Measured in Qt 6.4.2 and 6.8.2; no Qt release is known to mend it,
// so this holds for every version. Here the end answers as the position before it does, as a
// reader means it.
// Only that search is ours in intent, but Qt's interface is internal to QtWidgets (the class is
// not exported in 6.4 or 6.8), so it can be neither derived from nor asked. This one answers
// the other text and editing calls from the box's public API, and leaves every boundary search
// to Qt's shared one (QAccessibleTextInterface's).
class LineEditAccessible : public QAccessibleWidget, public BoxText, public QAccessibleEditableTextInterface {
public:
    explicit LineEditAccessible(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {
        addControllingSignal(QStringLiteral("textChanged(const QString&)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) return edit()->text();
        return QAccessibleWidget::text(kind);
    }
    void setText(QAccessible::Text kind, const QString& text) override {
        if (kind == QAccessible::Value && !edit()->isReadOnly())
            edit()->setText(text);
        else
            QAccessibleWidget::setText(kind, text);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = !edit()->isReadOnly();
        s.readOnly = edit()->isReadOnly();
        s.selectableText = true;
        return s;
    }

    // Text.
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index != 0 || !edit()->hasSelectedText()) return;
        *start = edit()->selectionStart();
        *end = *start + int(edit()->selectedText().size());
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override {
        if (index == 0) edit()->deselect();
    }
    void setSelection(int index, int start, int end) override {
        if (index == 0) edit()->setSelection(start, end - start);
    }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    QString text(int start, int end) const override {
        return edit()->text().mid(start, qMax(0, end - start));
    }
    int characterCount() const override { return int(edit()->text().size()); }
    QRect characterRect(int offset) const override {
        const QString t = edit()->text();
        if (offset < 0 || offset > t.size()) return {};
        const QFontMetrics fm(edit()->font());
        const int x = text_origin() + fm.horizontalAdvance(t.left(offset));
        const QRect cursor = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const int width = offset < t.size() ? fm.horizontalAdvance(t.at(offset)) : 1;
        return QRect(edit()->mapToGlobal(QPoint(x, cursor.top())), QSize(width, fm.height()));
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QString t = edit()->text();
        const QFontMetrics fm(edit()->font());
        const int x = edit()->mapFromGlobal(point).x() - text_origin();
        for (int i = 0; i < t.size(); ++i)
            if (x < fm.horizontalAdvance(t.left(i + 1))) return i;
        return int(t.size());
    }
    void scrollToSubstring(int, int end) override { edit()->setCursorPosition(end); }
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

    // Editing.
    void deleteText(int start, int end) override { replaceText(start, end, QString()); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override {
        if (edit()->isReadOnly()) return;
        QString t = edit()->text();
        t.replace(start, qMax(0, end - start), text);
        edit()->setText(t);
    }

private:
    QLineEdit* edit() const { return static_cast<QLineEdit*>(widget()); }
    // Where the text's first character starts, in the box: from the caret's place.
    int text_origin() const {
        const QRect cursor = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        return cursor.left() -
               QFontMetrics(edit()->font()).horizontalAdvance(edit()->text().left(edit()->cursorPosition()));
    }
};

// A multi-line box (the help window's contact line). Qt's own interface moves a text cursor to
// every offset a reader names, and a flat review names offsets outside the text: each is a
// warning on standard error ("QTextCursor::setPosition: Position '20' out of range"), Qt 6.4 to
// 6.11. This one reads the box's plain text, its offsets those of its document, and answers an
// offset outside the text as its nearest end. The box is never edited by a reader.
class PlainTextAccessible : public QAccessibleWidget, public BoxText {
public:
    explicit PlainTextAccessible(QPlainTextEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {
        addControllingSignal(QStringLiteral("textChanged()"));
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) return edit()->toPlainText();
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.multiLine = true;
        s.editable = !edit()->isReadOnly();
        s.readOnly = edit()->isReadOnly();
        s.selectableText = true;
        return s;
    }

    void selection(int index, int* start, int* end) const override {
        const QTextCursor cursor = edit()->textCursor();
        *start = *end = 0;
        if (index != 0 || !cursor.hasSelection()) return;
        *start = cursor.selectionStart();
        *end = cursor.selectionEnd();
    }
    int selectionCount() const override { return edit()->textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override {
        if (index != 0) return;
        QTextCursor cursor = edit()->textCursor();
        cursor.clearSelection();
        edit()->setTextCursor(cursor);
    }
    void setSelection(int index, int start, int end) override {
        if (index != 0) return;
        QTextCursor cursor = edit()->textCursor();
        cursor.setPosition(within(start));
        cursor.setPosition(within(end), QTextCursor::KeepAnchor);
        edit()->setTextCursor(cursor);
    }
    int cursorPosition() const override { return edit()->textCursor().position(); }
    void setCursorPosition(int position) override {
        QTextCursor cursor = edit()->textCursor();
        cursor.setPosition(within(position));
        edit()->setTextCursor(cursor);
    }
    QString text(int start, int end) const override {
        return edit()->toPlainText().mid(start, qMax(0, end - start));
    }
    int characterCount() const override { return int(edit()->toPlainText().size()); }
    QRect characterRect(int offset) const override {
        if (offset < 0 || offset > characterCount()) return {};
        QTextCursor cursor(edit()->document());
        cursor.setPosition(offset);
        const QRect place = edit()->cursorRect(cursor);
        const QString t = edit()->toPlainText();
        const int width =
            offset < t.size() ? QFontMetrics(edit()->font()).horizontalAdvance(t.at(offset)) : 1;
        return QRect(edit()->viewport()->mapToGlobal(place.topLeft()), QSize(width, place.height()));
    }
    int offsetAtPoint(const QPoint& point) const override {
        return edit()->cursorForPosition(edit()->viewport()->mapFromGlobal(point)).position();
    }
    void scrollToSubstring(int, int end) override { setCursorPosition(end); }
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

private:
    QPlainTextEdit* edit() const { return static_cast<QPlainTextEdit*>(widget()); }
};

}  // namespace

QAccessibleInterface* our_interface(const QString& class_name, QObject* object) {
    if (object == nullptr || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    // By the class Qt asks for, which it names: it may ask while the base part of a button is
    // being built, when a cast would not yet see the button. The names come from the classes,
    // so a class renamed or removed here does not compile.
    auto is = [&](const QMetaObject& meta) { return class_name == QLatin1String(meta.className()); };
    if (is(QPushButton::staticMetaObject)) return new ButtonAccessible(static_cast<QPushButton*>(widget));
    if (is(QRadioButton::staticMetaObject))
        return new OptionAccessible(static_cast<QAbstractButton*>(widget));
    if (is(QLineEdit::staticMetaObject)) return new LineEditAccessible(static_cast<QLineEdit*>(widget));
    if (is(QPlainTextEdit::staticMetaObject))
        return new PlainTextAccessible(static_cast<QPlainTextEdit*>(widget));
    if (is(ShapeWidget::staticMetaObject)) return new PrintedOnAccessible(widget, QAccessible::Graphic);
    if (is(Surface::staticMetaObject)) return new PrintedOnAccessible(widget, QAccessible::Canvas);
    if (is(Notification::staticMetaObject)) return new QAccessibleWidget(widget, QAccessible::Notification);
    // Our windows are plain widgets; Qt's own windows (a message box) have classes of their own.
    if (is(QWidget::staticMetaObject) && widget->isWindow()) return new WindowAccessible(widget);
    return nullptr;
}

}  // namespace rt
