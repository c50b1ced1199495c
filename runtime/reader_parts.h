// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

// What the screen reader's part holds for the windows of a program, and the newest part alive,
// which what Qt calls (our factory, the interfaces it makes, the update handler) reaches.
// It tells nothing itself: accessibility.h, control_accessibles.h and reader_news.h do.

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <utility>
#include <vector>

#include "runtime/desktop/key_forwarding.h"
#include "runtime/reader_news.h"

namespace rt {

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

// The newest part alive: what Qt calls (our factory, the interfaces it makes, the update
// handler) reaches it here, at any time, the program's end included, and finds none then.
extern ReaderParts* newest_parts;

// What the newest part holds, or nothing while none is alive.
// The first control of each window's Tab cycle; a window gone leaves a null entry behind.
std::vector<std::pair<QPointer<QWidget>, QPointer<QWidget>>>& tab_starts();
// Where a drawing area's first printed text stands; a drawing area covers the whole window,
// and is read where its text is, not at the window's top.
std::vector<std::pair<QPointer<QWidget>, int>>& reading_tops();
// The object whose focus was told last; null when no part is alive.
QPointer<QObject>* told_focus();

}  // namespace rt
