// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#include "runtime/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QContextMenuEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QTimer>
#include <QVariant>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "runtime/desktop/bridge_messages.h"
#include "runtime/desktop/key_forwarding.h"
#include "runtime/surface.h"
#include "runtime/widgets.h"
#include "runtime/window_table.h"

namespace rt {

// A notification: a child of its window that a screen reader speaks as it shows. It takes no
// room, no input and no focus. Of no size, its showing and hiding repaint nothing of what lies
// under it (during an animation, that would be an extra picture). It stays for review a while
// after it was spoken, then is put away and leaves the window's tree.
class Notification : public QWidget {
    Q_OBJECT

public:
    explicit Notification(QWidget* window) : QWidget(window) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(0, 0, 0, 0);
        put_away_.setSingleShot(true);
        put_away_.setInterval(kStayMs);
        connect(&put_away_, &QTimer::timeout, this, &Notification::put_away);
    }

    void tell(const QString& text) {
        hide();
        setAccessibleName(text);
        show();
        told_.start();
        put_away_.start();
    }
    // Told so lately that a reader may not have read it yet: news that comes now goes to a
    // notification of its own, or a reader that reads the name as the show reaches it would hear
    // the later news twice and never the earlier (a run's end and the next run's start).
    bool fresh() const { return isVisible() && told_.isValid() && told_.elapsed() < kFreshMs; }

    // The window's notification told last, if any: the last made of those it holds.
    static Notification* last_of(QWidget* window) {
        const auto notes = window->findChildren<Notification*>(QString(), Qt::FindDirectChildrenOnly);
        return notes.isEmpty() ? nullptr : notes.last();
    }

private:
    // Put away, one that news went past is let go; the last is kept for the next news.
    void put_away() {
        hide();
        if (last_of(parentWidget()) != this) deleteLater();
    }

    static constexpr int kStayMs = 10000;
    static constexpr int kFreshMs = 2000;
    QTimer put_away_{this};
    QElapsedTimer told_;
};

namespace {

QString without_access_key(QString caption) {
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(u'&');
    caption.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return caption;
}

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

// The first control of each window's Tab cycle; a window gone leaves a null entry behind.
std::vector<std::pair<QPointer<QWidget>, QPointer<QWidget>>>& tab_starts();

QWidget* tab_start(const QWidget* window) {
    for (const auto& [w, first] : tab_starts())
        if (w == window) return first;
    return nullptr;
}

// What the text printed on each window is, by its table.
struct PrintedNames {
    QString area;
    QString shapes;
};
using PrintedNamesOf = std::vector<std::pair<QPointer<QWidget>, PrintedNames>>;

PrintedNames printed_names_of(const PrintedNamesOf& printed_names, const QWidget* window) {
    for (const auto& [w, names] : printed_names)
        if (w == window) return names;
    return {};
}

// Where a drawing area's first printed text stands; a drawing area covers the whole window,
// and is read where its text is, not at the window's top.
std::vector<std::pair<QPointer<QWidget>, int>>& reading_tops();

// Where a drawing area's first printed text stands, if it holds any.
std::optional<int> printed_top(const QWidget* area) {
    for (const auto& [w, top] : reading_tops())
        if (w == area) return top;
    return std::nullopt;
}

// Where a control is read, top to bottom: its top, or a drawing area's first text.
int reading_top(const QWidget* control) { return printed_top(control).value_or(control->y()); }

// A box as a screen reader tells it: "Sonuç: 250.00", or "boş" when empty; a value with its
// unit where the box's description gives one ("Sonuç: yerel basınç düşümü: 250.00 mmSS").
QString box_text(QWidget* box) {
    QString value;
    if (auto* edit = qobject_cast<QLineEdit*>(box)) value = edit->text();
    if (auto* edit = qobject_cast<QPlainTextEdit*>(box)) value = edit->toPlainText();
    value = value.simplified();
    if (value.isEmpty()) return box->accessibleName() + QStringLiteral(": boş");
    const QString unit = box->accessibleDescription();
    return box->accessibleName() + QStringLiteral(": ") + value + (unit.isEmpty() ? QString() : u' ' + unit);
}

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
            const QString caption = QAccessibleWidget::text(kind).trimmed();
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
// name. The drawing area, unnamed by itself, is there for a screen reader only while it holds
// run-time text.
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
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (role() == QAccessible::Canvas && widget()->accessibleDescription().isEmpty()) s.invisible = true;
        return s;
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

// What Qt's own windows tell a screen reader beyond Qt's telling, as the desktop's other
// toolkits tell theirs:
// - a dialog (the message box) tells its focused button again once it is the active window:
//   Qt gives the button the focus as the dialog shows, and where the window is made active after
//   that (by a window manager), a reader that reads a window as it becomes active (Orca 48)
//   reads the button, cuts it short with the window, and ends there;
// - a context menu opened from the keyboard (the Menu key, Shift+F10) opens with its first
//   enabled item active: Qt's opens with none, and with no item focused a screen reader hears
//   nothing until an arrow key moves to one. Down then goes on to the next item. A menu opened
//   by the mouse is left as Qt opens it.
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
        QWidget* focus = dialog->focusWidget();
        if (focus == nullptr || !focus->hasFocus()) return;
        QAccessibleEvent focused(focus, QAccessible::Focus);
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

// What a handler changed, told once it has returned and the input held meanwhile has been
// delivered; told at most once.
struct PendingNews {
    QPointer<QWidget> window;
    QString text;
    bool told = false;

    void tell() {
        if (std::exchange(told, true)) return;
        if (!window.isNull() && window->isVisible()) announce(window, text);
    }
};

struct News {
    QPointer<QWidget> window;
    bool active = false;
    bool animated = false;
    bool told_start = false;
    std::vector<QPointer<QWidget>> changed;
    std::shared_ptr<PendingNews> pending;  // the last handler's, once it has returned
};

QString spoken(QWidget* control) {
    if (qobject_cast<QLineEdit*>(control) || qobject_cast<QPlainTextEdit*>(control)) return box_text(control);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
    return face == nullptr ? QString() : face->text(QAccessible::Name);
}

// Qt's single-line box selects its whole text as Tab reaches it and deselects it as the focus
// leaves, and tells both as selection changes, the first before the focus itself (Qt 6.4 to
// 6.8): a screen reader speaks the value twice on Tab and "selection removed" on leaving. Those
// two are not told; a selection the user makes in the focused box is.
QPointer<QObject>* told_focus();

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

struct ReaderParts {
    // The first control of each window's Tab cycle; a window gone leaves a null entry behind.
    std::vector<std::pair<QPointer<QWidget>, QPointer<QWidget>>> tab_starts;
    // What the text printed on each window is, by its table.
    std::vector<std::pair<QPointer<QWidget>, PrintedNames>> printed_names;
    News news;
    // Where each drawing area's first printed text stands, in its window: where it is read.
    std::vector<std::pair<QPointer<QWidget>, int>> reading_tops;
    QPointer<QObject> told_focus;  // the object whose focus was told last
    // A child of the application object: it ends with it, and with the calls it waits for.
    QPointer<KeyForwarding> keys;
};

namespace {

// The newest part alive: what Qt calls (our factory, the interfaces it makes, the update
// handler) reaches it here, at any time, the program's end included, and finds none then.
ReaderParts* newest_parts = nullptr;

std::vector<std::pair<QPointer<QWidget>, QPointer<QWidget>>>& tab_starts() {
    static std::vector<std::pair<QPointer<QWidget>, QPointer<QWidget>>> none;
    return newest_parts != nullptr ? newest_parts->tab_starts : none;
}
std::vector<std::pair<QPointer<QWidget>, int>>& reading_tops() {
    static std::vector<std::pair<QPointer<QWidget>, int>> none;
    return newest_parts != nullptr ? newest_parts->reading_tops : none;
}
QPointer<QObject>* told_focus() { return newest_parts != nullptr ? &newest_parts->told_focus : nullptr; }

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

void announce(QWidget* window, const QString& text) {
    if (window == nullptr || text.isEmpty()) return;
    Notification* note = Notification::last_of(window);
    if (note == nullptr || note->fresh()) note = new Notification(window);
    note->tell(text);
}

void Accessibility::begin_news(QWidget* window, bool animated) {
    // The news of the handler before, still waiting for the input held during it: the click
    // that starts this one was among that input. It is told now, before this one's.
    if (const std::shared_ptr<PendingNews> before = parts_->news.pending) before->tell();
    parts_->news = News{.window = window, .active = true, .animated = animated};
}

std::function<void()> Accessibility::end_news() {
    News& n = parts_->news;
    if (!n.active) return [] {};
    n.active = false;
    QStringList parts;
    if (n.told_start) parts << QStringLiteral("Animasyon bitti");
    // Text printed on the window, told as what it is where the window's table says so
    // (Vedovez: "Çekilen sayılar: …", then "Sıralı: …"), else bare: what the drawing area
    // holds, then what the shapes hold.
    QStringList on_area, on_shapes;
    for (const QPointer<QWidget>& control : n.changed) {
        if (control.isNull()) continue;
        if (qobject_cast<Surface*>(control.data()))
            on_area << control->accessibleDescription();
        else if (qobject_cast<ShapeWidget*>(control.data()))
            on_shapes << control->accessibleDescription();
        else
            parts << spoken(control);
    }
    auto told_as = [](const QString& what, const QStringList& texts) {
        const QString text = texts.join(u' ').simplified();
        if (text.isEmpty() || what.isEmpty()) return text;
        return what + QStringLiteral(": ") + text;
    };
    const PrintedNames names = printed_names_of(parts_->printed_names, n.window);
    parts << told_as(names.area, on_area) << told_as(names.shapes, on_shapes);
    parts.removeAll(QString());
    n.changed.clear();
    QString text = parts.join(QStringLiteral(". "));
    if (!names.area.isEmpty() && !text.isEmpty() && !text.endsWith(u'.')) text += u'.';
    auto pending = std::make_shared<PendingNews>(PendingNews{n.window, text});
    n.pending = pending;
    return [pending] { pending->tell(); };
}

namespace {

void tell_renamed(QWidget* control) {
    QAccessibleEvent renamed(control, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
}

}  // namespace

void Accessibility::note_change(QWidget* control) {
    News& n = parts_->news;
    // A name built from run-time text changes with it; a box's name stays.
    if (!qobject_cast<QLineEdit*>(control) && !qobject_cast<QPlainTextEdit*>(control)) tell_renamed(control);
    if (!n.active || control->hasFocus()) return;
    if (std::find(n.changed.begin(), n.changed.end(), control) == n.changed.end())
        n.changed.emplace_back(control);
}

void Accessibility::note_printed(QWidget* on, const QString& text, int top) {
    if (qobject_cast<Surface*>(on)) {
        if (on->accessibleDescription().isEmpty()) {
            std::erase_if(parts_->reading_tops,
                          [on](const auto& entry) { return entry.first.isNull() || entry.first == on; });
            parts_->reading_tops.emplace_back(on, top);
        }
        on->setAccessibleDescription((on->accessibleDescription() + u' ' + text).trimmed());
    } else {
        on->setAccessibleDescription(text);
    }
    note_change(on);
}

void Accessibility::forget_printed(QWidget* on) {
    std::erase_if(parts_->reading_tops,
                  [on](const auto& entry) { return entry.first.isNull() || entry.first == on; });
    if (on->accessibleDescription().isEmpty()) return;
    on->setAccessibleDescription(QString());
    std::erase(parts_->news.changed, on);
    tell_renamed(on);
}

void Accessibility::note_wait() {
    News& n = parts_->news;
    if (!n.active || !n.animated || n.told_start) return;
    n.told_start = true;
    if (!n.window.isNull() && n.window->isVisible()) announce(n.window, QStringLiteral("Animasyon başladı"));
}

}  // namespace rt

#include "accessibility.moc"
