// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#include "runtime/desktop/bridge_messages.h"

#include <qlogging.h>

#include <QString>
#include <atomic>
#include <cstdio>
#include <string_view>

namespace rt {
namespace {

// The message handler is one for the process: so is the one ours hands the rest to.
std::atomic<QtMessageHandler> next_handler{nullptr};

void drop_noise_of_the_bridge(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if ((type == QtWarningMsg || type == QtInfoMsg) && is_noise_of_the_bridge(context.category, text)) return;
    if (QtMessageHandler next = next_handler.load())
        next(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

}  // namespace

// A screen reader asks after objects that are gone (a notification put away, a window closed)
// until it has let them go, hundreds of times a session; a newer reader listens for an event
// that this Qt does not know (Orca 48, "Window:Destroy:", under Qt 6.8); Qt 6.8's label (a
// message box's text) tells a change of text of an object with no text to read, whose name the
// reader reads anyway; and a newer reader asks the application for a bus of its own (Orca 51,
// "GetApplicationBusAddress"), which Qt's bridge does not offer, and goes on over the
// accessibility bus; and Orca 48's flat review has each object it reads scrolled into view, as
// a whole (which Qt 6.8's bridge does not offer: no window here scrolls) and as its text (which
// the bridge does, noting each time that it does not heed how). Every other message is written.
bool is_noise_of_the_bridge(const char* category, const QString& text) {
    if (category == nullptr || std::string_view(category) != "qt.accessibility.atspi") return false;
    return text.startsWith(QLatin1String("Could not find accessible on path")) ||
           text.startsWith(QLatin1String("Subscription string not handled")) ||
           text.startsWith(QLatin1String("Received text event for invalid interface")) ||
           text.startsWith(QLatin1String("AtSpiAdaptor::ScrollSubstringTo doesn")) ||
           (text.startsWith(QLatin1String("AtSpiAdaptor::componentInterface does not implement")) &&
            text.contains(QLatin1String("\"ScrollTo"))) ||
           (text.startsWith(QLatin1String("AtSpiAdaptor::applicationInterface does not implement")) &&
            text.contains(QLatin1String("GetApplicationBusAddress")));
}

void install_bridge_message_filter() {
    const QtMessageHandler previous = qInstallMessageHandler(drop_noise_of_the_bridge);
    if (previous != drop_noise_of_the_bridge) next_handler.store(previous);
}

}  // namespace rt
