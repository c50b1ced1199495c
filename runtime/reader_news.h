// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

// The news of a handler as a screen reader hears it: the notifications a window shows, and what
// a handler changed out of the user's focus, gathered while it runs and told once.
// It does not say what each control is (control_accessibles.h), nor which window's news runs
// (the reader's part, accessibility.h).

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <utility>
#include <vector>

#include "runtime/accessibility.h"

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

// What the text printed on each window is, by its table.
struct PrintedNames {
    QString area;
    QString shapes;
};
using PrintedNamesOf = std::vector<std::pair<QPointer<QWidget>, PrintedNames>>;

// A box as a screen reader tells it: "Sonuç: 250.00", or "boş" when empty; a value with its
// unit where the box's description gives one ("Sonuç: yerel basınç düşümü: 250.00 mmSS").
QString box_text(QWidget* box);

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

}  // namespace rt
