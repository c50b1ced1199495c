// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#include "runtime/reader_news.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <algorithm>
#include <functional>

#include "runtime/reader_parts.h"
#include "runtime/surface.h"
#include "runtime/widgets.h"

namespace rt {

namespace {

// Gathers what a handler changes on a window and turns it into one text for the screen reader.
// begin_news opens a fresh record in parts_->news; while it is active, the note functions add
// changed controls to it or announce a starting animation. end_news closes the record, composes
// the text at that moment and returns a call that tells it later. Printed text is kept as the
// accessible description of the surface or shape it was printed on, and end_news reads it from
// there.
PrintedNames printed_names_of(const PrintedNamesOf& printed_names, const QWidget* window) {
    for (const auto& [w, names] : printed_names)
        if (w == window) return names;
    return {};
}

QString spoken(QWidget* control) {
    if (qobject_cast<QLineEdit*>(control) || qobject_cast<QPlainTextEdit*>(control)) return box_text(control);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
    return face == nullptr ? QString() : face->text(QAccessible::Name);
}

}  // namespace

// A box named "Kenar" with the description "cm" and the text " 12 " gives "Kenar: 12 cm". Blanks
// alone count as empty after simplified(), giving "Kenar: boş" without the unit; line breaks
// become single spaces.
QString box_text(QWidget* box) {
    QString value;
    if (auto* edit = qobject_cast<QLineEdit*>(box)) value = edit->text();
    if (auto* edit = qobject_cast<QPlainTextEdit*>(box)) value = edit->toPlainText();
    value = value.simplified();
    if (value.isEmpty()) return box->accessibleName() + QStringLiteral(": boş");
    const QString unit = box->accessibleDescription();
    return box->accessibleName() + QStringLiteral(": ") + value + (unit.isEmpty() ? QString() : u' ' + unit);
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
    // Replacing the whole record also clears the changed list, the start flag and the pending
    // news, so the earlier news has to be told before this line.
    parts_->news = News{.window = window, .active = true, .animated = animated};
}

// The returned call holds the pending news by shared pointer, so it stays usable after the next
// begin_news replaces the record. Without an active record it does nothing.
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
    // The pointers are guarded: a control destroyed since it was noted reads as null and is
    // skipped.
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
    // Controls without a name and areas without text leave empty strings, which would otherwise
    // show as stray ". " separators in the join.
    parts.removeAll(QString());
    n.changed.clear();
    QString text = parts.join(QStringLiteral(". "));
    // With the area named "Sonuç" and "5" and "9" printed on it, the text becomes "Sonuç: 5 9.";
    // without an area name no full stop is added.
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
    // The name change above is sent even outside a handler; only the news skips the control that
    // has the focus. The search below keeps a control changed repeatedly to one entry, at its
    // first place.
    if (!n.active || control->hasFocus()) return;
    if (std::find(n.changed.begin(), n.changed.end(), control) == n.changed.end())
        n.changed.emplace_back(control);
}

void Accessibility::note_printed(QWidget* on, const QString& text, int top) {
    if (qobject_cast<Surface*>(on)) {
        // The top of the first text is kept as the surface's reading top. Blank text leaves the
        // description empty after trimming, so the next print sets the top again.
        if (on->accessibleDescription().isEmpty()) {
            std::erase_if(parts_->reading_tops,
                          [on](const auto& entry) { return entry.first.isNull() || entry.first == on; });
            parts_->reading_tops.emplace_back(on, top);
        }
        on->setAccessibleDescription((on->accessibleDescription() + u' ' + text).trimmed());
    } else {
        // A shape holds one text, so a new one replaces the old, while a surface accumulates its
        // texts.
        on->setAccessibleDescription(text);
    }
    note_change(on);
}

void Accessibility::forget_printed(QWidget* on) {
    std::erase_if(parts_->reading_tops,
                  [on](const auto& entry) { return entry.first.isNull() || entry.first == on; });
    if (on->accessibleDescription().isEmpty()) return;
    on->setAccessibleDescription(QString());
    // Text wiped before the handler ends is not news; a later print notes the control again.
    std::erase(parts_->news.changed, on);
    tell_renamed(on);
}

void Accessibility::note_wait() {
    News& n = parts_->news;
    if (!n.active || !n.animated || n.told_start) return;
    // Set before the visibility check, so only the first wait of an animated handler can announce
    // the start, however many waits follow.
    n.told_start = true;
    if (!n.window.isNull() && n.window->isVisible()) announce(n.window, QStringLiteral("Animasyon başladı"));
}

}  // namespace rt

#include "moc_reader_news.cpp"
