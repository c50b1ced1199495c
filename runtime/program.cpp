// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#include "runtime/program.h"

#include <langinfo.h>

#include <QApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QTranslator>
#include <QWindow>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "runtime/accessibility.h"
#include "runtime/desktop/bus_check.h"
#include "runtime/diagnostics.h"
#include "runtime/dispatch.h"
#include "runtime/fonts.h"
#include "runtime/form_access.h"
#include "runtime/input_hold.h"
#include "runtime/pacing.h"
#include "runtime/pictures.h"
#include "runtime/runtime.h"
#include "runtime/seams.h"
#include "runtime/settings_check.h"
#include "runtime/widgets.h"

namespace rt {
namespace {

// Thrown to leave the handler at once; caught by dispatch. By end, and by a wait when the
// program is to end, it ends the program too; by a wait that a test cuts short, it does not.
struct HandlerStop {
    bool ends_program = true;
};

bool belongs_to_a_form(QObject* receiver);

}  // namespace

struct Windows {
    std::vector<std::pair<const Window*, std::unique_ptr<Form>>> loaded;
    seams::EndHook end_hook;
    seams::IdleHook idle_hook;
    bool quitting = false;
    bool running = false;        // a handler is on the stack
    bool end_requested = false;  // by the main window's close box, while a handler runs
    Form* main = nullptr;
    InputHold hold{belongs_to_a_form};

    ~Windows() {
        // Widgets cannot outlive the application object: any left once it has gone are let go
        // (run() destroys them before; a test's owner is never ended).
        if (QCoreApplication::instance() == nullptr)
            for (auto& entry : loaded) (void)entry.second.release();
    }
};

template <>
Owned<Windows> make_part<Windows>() {
    return Owned<Windows>(new Windows);
}
template <>
void PartEnd<Windows>::operator()(Windows* part) const {
    delete part;
}

namespace {

Windows& windows() { return *Runtime::current().windows; }

Form* find(const Window& table) {
    for (auto& [key, instance] : windows().loaded)
        if (key == &table) return instance.get();
    return nullptr;
}

bool belongs_to_a_form(QObject* receiver) {
    for (const auto& entry : windows().loaded) {
        QWidget* window = widget_of(*entry.second);
        if (receiver == window || receiver == static_cast<QObject*>(window->windowHandle())) return true;
        if (receiver->isWidgetType() && static_cast<QWidget*>(receiver)->window() == window) return true;
    }
    return false;
}

// The Turkish report of whatever a handler, or Qt's own handling of an event, threw.
QString report_of(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const RuntimeError& error) {
        return error_message(error.code());
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Bellek yetersiz:\n\nBu işlem için yeterli bellek yok.");
    } catch (const std::exception& error) {
        return QStringLiteral("İç hata:\n\nProgramda beklenmeyen bir hata oluştu (%1).")
            .arg(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        return QStringLiteral("İç hata:\n\nProgramda beklenmeyen bir hata oluştu.");
    }
}

void report(QWidget* over, const QString& text) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Hata"), text, QMessageBox::Ok, over);
    box.exec();
}

// Pushes every window's pending run-time drawing to the screen now.
void flush_drawings() {
    for (auto& entry : windows().loaded) rt::flush(*entry.second);
}

// Closes every window and leaves the event loop: what end does once the handler has stopped.
void quit() {
    Windows& w = windows();
    if (w.quitting) return;  // closing the windows comes back here from the main window
    w.quitting = true;
    w.end_requested = false;
    for (auto& entry : w.loaded) widget_of(*entry.second)->close();
    w.quitting = false;
    if (w.end_hook)
        w.end_hook();
    else
        QCoreApplication::exit(0);
}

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

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    if (hand_key_to_reader(receiver, event)) return true;  // before every filter, the bridge's too
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // Not from a handler (dispatch has its own): from Qt's handling of an event, such as a
        // paste too large for the memory left. The event is dropped; the program goes on.
        const QString text = report_of(std::current_exception());
        auto show = [text] {
            Form* main = windows().main;
            report(main != nullptr ? widget_of(*main) : nullptr, text);
        };
        if (windows().running)
            windows().hold.defer(show);
        else
            QTimer::singleShot(0, this, show);
    }
    return false;
}

void prepare_application() {
    windows().hold.install();  // before the accessibility bridge's filter: see input_hold.h
    QApplication::setStyle(new Style);
    // Our own faces, texts and font, whatever the desktop's theme says.
    QApplication::setPalette(system_palette());
    QApplication::setFont(make_font(Font{}));
    install_accessibility();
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

int run_program(int argc, char** argv, const Window& startup, std::string_view desktop_name) {
    // Programs take no arguments: Qt sees only the program's name.
    int qt_argc = argc > 0 ? 1 : 0;
    install_message_handler(argc > 0 ? argv[0] : "");
    if (!room_to_start()) end_for_want_of_memory();
    // Before the rest, so that fontconfig reads its files while Qt loads its platform plugin and
    // connects to the display.
    FontconfigStart fontconfig;
    fontconfig.start();
    AccessibilityBusCheck bus_check;
    bus_check.start();
    const bool input_method_answered = input_method_answers();
    refuse_odd_display_settings();
    // The desktop's theme (a dark one, its icons, its fonts) does not reach our windows.
    QApplication::setDesktopSettingsAware(false);
    Application app(qt_argc, argv);
    use_utf8_character_type();
    guard_exit();
    set_stage(Stage::Running);
    // The buses' one line, if any: what a bus did instead of answering, or an address not used.
    if (const std::optional<QString> line = bus_check.finish()) say(*line);
    if (!input_method_answered)
        say(QStringLiteral("giriş yöntemi (ibus) yanıt vermiyor, program onsuz sürüyor."));
    // Who the program is to the desktop: its entry, and the icon built into it.
    QGuiApplication::setDesktopFileName(QString::fromUtf8(desktop_name));
    prepare_application();
    fontconfig.finish();  // the window's controls measure their texts as they are made
    tell_missing_faces();
    give_program_icon_once_painted(widget_of(start(startup)));
    set_stage(Stage::Looping);
    const int code = QApplication::exec();
    set_stage(Stage::Finished);
    end_within_a_moment(code);
    unload_all();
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
        return run_program(argc, argv, startup, desktop_name);
    } catch (const std::bad_alloc&) {
        // Out of memory before the event loop (which reports it in a message box): at start-up.
        end_for_want_of_memory();
    }
}

Form& start(const Window& startup) {
    Form& main = form(startup);
    windows().main = &main;
    main.set_ends_program_on_close(true);
    main.show();
    return main;
}

Form& form(const Window& table) {
    if (Form* loaded = find(table)) return *loaded;
    windows().loaded.emplace_back(&table, std::make_unique<Form>(table));
    return *windows().loaded.back().second;
}

bool is_loaded(const Window& table) { return find(table) != nullptr; }

void show(const Window& table) {
    Form& shown = form(table);
    // Like the desktop's default placement, a further window opens cascaded from the main one
    // rather than on top of it (where no window manager places it, both would sit at 0, 0).
    QWidget* widget = widget_of(shown);
    const Form* main = windows().main;
    if (main != nullptr && main != &shown && !widget->testAttribute(Qt::WA_Moved))
        widget->move(widget_of(*main)->pos() + QPoint(30, 30));
    shown.show();
}

void end() { throw HandlerStop{}; }

void idle_count(std::int64_t steps) {
    if (steps <= 0) return;
    flush_drawings();
    note_wait();
    if (const seams::IdleHook& hook = windows().idle_hook) {
        if (hook(steps) == seams::AfterWait::CutShort) throw HandlerStop{.ends_program = false};
        if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
    } else {
        sleep_steps(steps);
    }
    if (windows().end_requested) end();
}

void main_window_closed() {
    Windows& w = windows();
    if (w.quitting) return;
    if (!w.running) return quit();
    w.end_requested = true;
    interrupt_wait();
}

void dispatch(Form& form, ClickHandler handler, QWidget* button) {
    Windows& w = windows();
    if (w.running) {
        // A click that reached a button by another way than the held input (an accessibility
        // action, say) waits its turn like the rest, and like a held press of the pointer it
        // does nothing to a button the handler has dimmed meanwhile.
        w.hold.defer([table = &form.table(), handler, from = QPointer<QWidget>(button)] {
            if (from.isNull() || !from->isEnabled()) return;
            if (Form* loaded = find(*table)) dispatch(*loaded, handler, from);
        });
        return;
    }
    w.running = true;
    w.hold.begin();
    begin_news(widget_of(form), form.table().animated);
    std::exception_ptr failure;
    bool ending = false;
    // The one place where a handler's exceptions end.
    try {
        handler(form);
    } catch (const HandlerStop& stop) {
        ending = stop.ends_program;  // else it shows what was drawn, as at a normal return
    } catch (...) {
        failure = std::current_exception();
    }
    if (!ending) {
        flush_drawings();
        // What it changed out of the user's focus, told once it has returned and the input
        // held meanwhile has been delivered.
        w.hold.defer(end_news());
        if (failure) report(widget_of(form), report_of(failure));
    }
    w.running = false;
    if (ending || w.end_requested) {
        w.hold.discard();
        quit();
        return;
    }
    w.hold.release();
}

void unload_all() {
    windows().main = nullptr;
    windows().loaded.clear();
}

namespace seams::detail {
EndHook set_end_hook(EndHook hook) { return std::exchange(windows().end_hook, std::move(hook)); }
IdleHook set_idle_hook(IdleHook hook) { return std::exchange(windows().idle_hook, std::move(hook)); }
}  // namespace seams::detail

}  // namespace rt
