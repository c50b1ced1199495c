// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

// The accessible interfaces of our control kinds, which Qt asks our factory for: the window,
// buttons and option buttons, shapes and the drawing area, the single-line and plain-text boxes.
// They say what a control is and read its text; the news of a handler is reader_news.h's.

#include <QString>

class QAccessibleInterface;
class QObject;

namespace rt {

// A caption as read: "&Hesapla" is "Hesapla", "&&" one "&".
QString without_access_key(QString caption);

// Our interface for the object, by the class Qt asks for, or none (Qt's own then).
QAccessibleInterface* our_interface(const QString& class_name, QObject* object);

}  // namespace rt
