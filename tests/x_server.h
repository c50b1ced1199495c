// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

// A virtual X server of a test's own, started as the scripts start theirs (tools/x-server.sh):
// Xvfb on a display it picks itself, so tests run at once never race for one, and killed when
// the test ends however it ends. What the test puts in its environment is the test's to choose.

#include <sys/prctl.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <csignal>

namespace test {

struct XServerOptions {
    QString screen = QStringLiteral("1280x1024x24");
    // A server that resets when its last client leaves, as a desktop's does; else it stays as
    // it is (a test that starts many programs on it).
    bool resets = false;
    QString screen_folder;  // where the server keeps its screen in a file (-fbdir), to be read
};

// The display (":N") of a server started on that process, or empty when none took
// connections within 10 s.
inline QString start_x_server(QProcess& server, const XServerOptions& options = {}) {
    QStringList arguments{QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                          QStringLiteral("0"),          options.screen,      QStringLiteral("-nolisten"),
                          QStringLiteral("tcp")};
    if (!options.resets) arguments << QStringLiteral("-noreset");
    if (!options.screen_folder.isEmpty()) arguments << QStringLiteral("-fbdir") << options.screen_folder;
    server.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    server.start(QStringLiteral("Xvfb"), arguments);
    if (!server.waitForReadyRead(10000)) return {};
    return u':' + QString::fromLatin1(server.readLine()).trimmed();
}

}  // namespace test
