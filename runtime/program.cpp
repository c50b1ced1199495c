#include "program.h"

#include <QApplication>
#include <QMessageBox>
#include <QStyleFactory>
#include <memory>
#include <utility>
#include <vector>

#include "fonts.h"
#include "pacing.h"

namespace rt {
namespace {

// Thrown by end() to leave the handler at once; caught by dispatch.
struct EndRequest {};

struct Forms {
    std::vector<std::pair<const Window*, std::unique_ptr<Form>>> loaded;
    EndHook end_hook;
    bool quitting = false;
    Form* main = nullptr;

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

void report(Form& form, const RuntimeError& error) {
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), error_message(error.code()),
                    QMessageBox::Ok, form.widget());
    box.exec();
}

}  // namespace

void prepare_application() {
    install_font_substitutions();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

int run(int argc, char** argv, const Window& startup) {
    // Programs take no arguments: Qt sees only the program's name.
    int qt_argc = argc > 0 ? 1 : 0;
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

void dispatch(Form& form, ClickHandler handler) {
    try {
        handler(form);
    } catch (const EndRequest&) {
        quit();
        return;
    } catch (const CutShort&) {
        // falls through to showing what was drawn, as at a normal return
    } catch (const RuntimeError& error) {
        flush_drawings();
        report(form, error);
        return;
    }
    flush_drawings();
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
