#include "program.h"

#include <QApplication>
#include <QMessageBox>
#include <QStyleFactory>
#include <QWindow>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "fonts.h"
#include "input_hold.h"
#include "pacing.h"

namespace rt {
namespace {

// Thrown by end() to leave the handler at once; caught by dispatch.
struct EndRequest {};

bool belongs_to_a_form(QObject* receiver);

struct Forms {
    std::vector<std::pair<const Window*, std::unique_ptr<Form>>> loaded;
    EndHook end_hook;
    bool quitting = false;
    bool running = false;        // a handler is on the stack
    bool end_requested = false;  // by the main window's close box, while a handler runs
    Form* main = nullptr;
    InputHold hold{belongs_to_a_form};

    ~Forms() {
        // Widgets cannot outlive the application object; at exit without it, let them go.
        if (QCoreApplication::instance() == nullptr)
            for (auto& entry : loaded) (void)entry.second.release();
    }
};

Forms& forms() {
    static Forms instance;
    return instance;
}

Form* find(const Window& table) {
    for (auto& [key, instance] : forms().loaded)
        if (key == &table) return instance.get();
    return nullptr;
}

bool belongs_to_a_form(QObject* receiver) {
    for (const auto& entry : forms().loaded) {
        QWidget* window = entry.second->widget();
        if (receiver == window || receiver == static_cast<QObject*>(window->windowHandle())) return true;
        if (receiver->isWidgetType() && static_cast<QWidget*>(receiver)->window() == window) return true;
    }
    return false;
}

void report(Form& form, const RuntimeError& error) {
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), error_message(error.code()),
                    QMessageBox::Ok, form.widget());
    box.exec();
}

}  // namespace

void prepare_application() {
    install_font_substitutions();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Our own faces, texts and font, whatever the desktop's theme says.
    QApplication::setPalette(system_palette());
    QApplication::setFont(make_font(Font{}));
}

int run(int argc, char** argv, const Window& startup) {
    // Programs take no arguments: Qt sees only the program's name.
    int qt_argc = argc > 0 ? 1 : 0;
    // The desktop's theme (a dark one, its icons, its fonts) does not reach our windows.
    QApplication::setDesktopSettingsAware(false);
    QApplication app(qt_argc, argv);
    prepare_application();
    start(startup);
    const int code = QApplication::exec();
    unload_all();
    return code;
}

Form& start(const Window& startup) {
    Form& main = form(startup);
    forms().main = &main;
    main.set_ends_program_on_close(true);
    main.show();
    return main;
}

void quit() {
    Forms& f = forms();
    if (f.quitting) return;  // closing the windows comes back here from the main window
    f.quitting = true;
    f.end_requested = false;
    for (auto& entry : f.loaded) entry.second->widget()->close();
    f.quitting = false;
    if (f.end_hook)
        f.end_hook();
    else
        QCoreApplication::exit(0);
}

Form& form(const Window& table) {
    if (Form* loaded = find(table)) return *loaded;
    forms().loaded.emplace_back(&table, std::make_unique<Form>(table));
    return *forms().loaded.back().second;
}

bool is_loaded(const Window& table) { return find(table) != nullptr; }

void show(const Window& table) {
    Form& shown = form(table);
    // Like the desktop's default placement, a further window opens cascaded from the main one
    // rather than on top of it (where no window manager places it, both would sit at 0, 0).
    QWidget* widget = shown.widget();
    const Form* main = forms().main;
    if (main != nullptr && main != &shown && !widget->testAttribute(Qt::WA_Moved))
        widget->move(main->widget()->pos() + QPoint(30, 30));
    shown.show();
}

void end() { throw EndRequest{}; }

void main_window_closed() {
    Forms& f = forms();
    if (f.quitting) return;
    if (!f.running) return quit();
    f.end_requested = true;
    interrupt_wait();
}

bool end_requested() { return forms().end_requested; }

void dispatch(Form& form, ClickHandler handler) {
    Forms& f = forms();
    if (f.running) {
        // A click that reached a button by another way than the held input (an accessibility
        // action, say) waits its turn like the rest.
        f.hold.defer([table = &form.table(), handler] {
            if (Form* loaded = find(*table)) dispatch(*loaded, handler);
        });
        return;
    }
    f.running = true;
    f.hold.begin();
    std::optional<RuntimeError> error;
    bool ending = false;
    try {
        handler(form);
    } catch (const EndRequest&) {
        ending = true;
    } catch (const CutShort&) {
        // shows what was drawn, as at a normal return
    } catch (const RuntimeError& e) {
        error = e;
    }
    if (!ending) {
        flush_drawings();
        if (error) report(form, *error);
    }
    f.running = false;
    if (ending || f.end_requested) {
        f.hold.discard();
        quit();
        return;
    }
    f.hold.release();
}

void flush_drawings() {
    for (auto& entry : forms().loaded) entry.second->flush();
}

void unload_all() {
    forms().main = nullptr;
    forms().loaded.clear();
}

EndHook set_end_hook(EndHook hook) { return std::exchange(forms().end_hook, std::move(hook)); }

}  // namespace rt
