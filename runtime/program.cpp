// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#include "runtime/program.h"

#include <langinfo.h>

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

#include "runtime/desktop/bus_check.h"
#include "runtime/fonts.h"
#include "runtime/form_access.h"
#include "runtime/pictures.h"
#include "runtime/runtime.h"
#include "runtime/settings_check.h"
#include "runtime/widgets.h"

namespace rt {
namespace {

// Qt's Wayland client can hang for good as it takes its connection down (~QWaylandDisplay):
// its event thread may leave without cancelling a read the main thread prepared just before,
// and the frame thread then waits in wl_display_read_events for ever, the program lingering
// with its windows gone. Seen on a loaded machine with Qt 6.4.2 and 6.8.2; the code is the same
// in Qt's Wayland client today and no release is known to mend it, so this holds for every
// version. By now the windows are closed, so the program leaves without that teardown; the
// compositor lets go of what a client held once its connection ends.
[[noreturn]] void leave_without_teardown(int code) {
    std::fflush(nullptr);
    std::_Exit(code);
}

// What follows the event loop (the windows' and Qt's teardown, the libraries' exit handlers) is
// given this long. Whatever would keep the process on after its windows have gone (a thread
// joined at exit, a D-Bus call waited out), it ends then all the same: nothing is left to do.
// Not under the address sanitizer, whose leak check at exit takes longer.
void end_within_a_moment(int code) {
#if !defined(__SANITIZE_ADDRESS__)
    try {
        std::thread([code] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::_Exit(code);
        }).detach();
    } catch (const std::system_error&) {
        // No thread: the teardown takes what it takes.
    }
#else
    (void)code;
#endif
}

}  // namespace

Application::Application(int& argc, char** argv, Runtime& runtime)
    : QApplication(argc, argv), runtime_(runtime) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    // Before every filter, the bridge's too.
    if (runtime_.accessibility().hand_key(receiver, event)) return true;
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // Not from a handler (dispatch has its own): from Qt's handling of an event, such as a
        // paste too large for the memory left. The event is dropped; the program goes on.
        runtime_.windows().report_later(std::current_exception());
    }
    return false;
}

void prepare_application(Runtime& runtime) {
    runtime.windows().hold().install();  // before the accessibility bridge's filter: see input_hold.h
    QApplication::setStyle(new Style);
    // Our own faces, texts and font, whatever the desktop's theme says.
    QApplication::setPalette(system_palette());
    QApplication::setFont(make_font(Font{}));
    runtime.accessibility().install();
    load_qt_turkish(QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

bool load_qt_turkish(const QString& folder) {
    // Kept by the application object, which ends it: one for it, loaded anew by each call.
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return false;  // nothing to install it on
    const QString name = QStringLiteral("rt-qt-turkish");
    auto* qt_turkish = app->findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly);
    if (qt_turkish == nullptr) {
        qt_turkish = new QTranslator(app);
        qt_turkish->setObjectName(name);
    }
    QCoreApplication::removeTranslator(qt_turkish);
    // QTranslator::load says nothing when the file is not there: Qt's English texts then show.
    if (!qt_turkish->load(QStringLiteral("qtbase_tr"), folder)) return false;
    QCoreApplication::installTranslator(qt_turkish);
    return true;
}

namespace {

// Qt 6.8 takes a UTF-8 character type where the session's is not (LANG unset, C, POSIX); 6.4
// keeps the C locale's ASCII, and Xlib then writes the caption that older window managers and
// tools read (WM_NAME) byte by byte: "YardÄ±m". The same choice on every version.
void use_utf8_character_type() {
    const char* codeset = nl_langinfo(CODESET);
    if (codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0))
        return;
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) (void)std::setlocale(LC_CTYPE, "C.utf8");
}

int run_program(Runtime& runtime, int argc, char** argv, const Window& startup,
                std::string_view desktop_name) {
    Messages& messages = runtime.messages();
    // Programs take no arguments: Qt sees only the program's name.
    int qt_argc = argc > 0 ? 1 : 0;
    messages.install_message_handler(argc > 0 ? argv[0] : "");
    if (!room_to_start()) messages.end_for_want_of_memory();
    // Before the rest, so that fontconfig reads its files while Qt loads its platform plugin and
    // connects to the display.
    FontconfigStart fontconfig;
    fontconfig.start();
    AccessibilityBusCheck bus_check;
    bus_check.start();
    const bool input_method_answered = input_method_answers();
    refuse_odd_display_settings(messages);
    // The desktop's theme (a dark one, its icons, its fonts) does not reach our windows.
    QApplication::setDesktopSettingsAware(false);
    Application app(qt_argc, argv, runtime);
    use_utf8_character_type();
    messages.guard_exit();
    messages.set_stage(Stage::Running);
    // The buses' one line, if any: what a bus did instead of answering, or an address not used.
    if (const std::optional<QString> line = bus_check.finish()) messages.say(*line);
    if (!input_method_answered)
        messages.say(QStringLiteral("giriş yöntemi (ibus) yanıt vermiyor, program onsuz sürüyor."));
    // Who the program is to the desktop: its entry, and the icon built into it.
    QGuiApplication::setDesktopFileName(QString::fromUtf8(desktop_name));
    prepare_application(runtime);
    fontconfig.finish();  // the window's controls measure their texts as they are made
    tell_missing_faces(messages);
    give_program_icon_once_painted(widget_of(runtime.windows().start(startup)));
    messages.set_stage(Stage::Looping);
    const int code = QApplication::exec();
    messages.set_stage(Stage::Finished);
    end_within_a_moment(code);
    runtime.windows().unload_all();
    if (QGuiApplication::platformName() == QLatin1String("wayland")) leave_without_teardown(code);
    return code;
}

}  // namespace

int run(int argc, char** argv, const Window& startup, std::string_view desktop_name) {
    // Everything the runtime keeps, for as long as the program runs: made before the application
    // object and ended after it (see runtime.h for the order). The program's end, step by step:
    //  1. the event loop returns; the stage is Finished (Qt's messages are written as they come);
    //  2. a moment's grace is set for the rest (end_within_a_moment);
    //  3. every window is destroyed, under the application object (unload_all);
    //  4. on Wayland the program leaves here (leave_without_teardown);
    //  5. the application object ends, and with it its children: the input hold's and the
    //     pacer's helpers, the screen reader's key queue;
    //  6. the runtime ends its parts: windows, screen reader, pacer, generator, print seam,
    //     messages; from then on Qt's messages are written as they come.
    Runtime runtime;
    try {
        return run_program(runtime, argc, argv, startup, desktop_name);
    } catch (const std::bad_alloc&) {
        // Out of memory before the event loop (which reports it in a message box): at start-up.
        runtime.messages().end_for_want_of_memory();
    }
}

}  // namespace rt

#include "moc_program.cpp"
