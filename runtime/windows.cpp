// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#include "runtime/windows.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <new>

#include "runtime/accessibility.h"
#include "runtime/form_access.h"
#include "runtime/numbers.h"
#include "runtime/pacing.h"

namespace rt {
namespace {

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

}  // namespace

Windows::Windows(Pacer& pacer, Accessibility& accessibility, PrintSeam& print_seam, Generator& generator)
    : pacer_(pacer), parts_{*this, accessibility, print_seam, generator} {}

Windows::~Windows() {
    if (QCoreApplication::instance() == nullptr)
        for (auto& entry : loaded_) (void)entry.second.release();
}

Form* Windows::find(const Window& table) const {
    for (const auto& [key, instance] : loaded_)
        if (key == &table) return instance.get();
    return nullptr;
}

bool Windows::belongs_to_a_form(QObject* receiver) const {
    for (const auto& entry : loaded_) {
        QWidget* window = widget_of(*entry.second);
        if (receiver == window || receiver == static_cast<QObject*>(window->windowHandle())) return true;
        if (receiver->isWidgetType() && static_cast<QWidget*>(receiver)->window() == window) return true;
    }
    return false;
}

// Pushes every window's pending run-time drawing to the screen now.
void Windows::flush_drawings() {
    for (auto& entry : loaded_) rt::flush(*entry.second);
}

// Closes every window and leaves the event loop: what end does once the handler has stopped.
void Windows::quit() {
    if (quitting_) return;  // closing the windows comes back here from the main window
    quitting_ = true;
    end_requested_ = false;
    for (auto& entry : loaded_) widget_of(*entry.second)->close();
    quitting_ = false;
    if (end_hook_)
        end_hook_();
    else
        QCoreApplication::exit(0);
}

void Windows::report_later(const std::exception_ptr& failure) {
    const QString text = report_of(failure);
    auto show = [this, text] { report(main_ != nullptr ? widget_of(*main_) : nullptr, text); };
    if (running_)
        hold_.defer(show);
    else
        QTimer::singleShot(0, QCoreApplication::instance(), show);
}

Form& Windows::start(const Window& startup) {
    Form& main = form(startup);
    main_ = &main;
    main.set_ends_program_on_close(true);
    main.show();
    return main;
}

Form& Windows::form(const Window& table) {
    if (Form* loaded = find(table)) return *loaded;
    loaded_.emplace_back(&table, std::make_unique<Form>(table, parts_));
    return *loaded_.back().second;
}

bool Windows::is_loaded(const Window& table) const { return find(table) != nullptr; }

void Windows::show(const Window& table) {
    Form& shown = form(table);
    // Like the desktop's default placement, a further window opens cascaded from the main one
    // rather than on top of it (where no window manager places it, both would sit at 0, 0).
    QWidget* widget = widget_of(shown);
    if (main_ != nullptr && main_ != &shown && !widget->testAttribute(Qt::WA_Moved))
        widget->move(widget_of(*main_)->pos() + QPoint(30, 30));
    shown.show();
}

void Windows::end() { throw HandlerStop{}; }

void Windows::idle_count(std::int64_t steps) {
    if (steps <= 0) return;
    flush_drawings();
    parts_.accessibility.note_wait();
    if (idle_hook_) {
        if (idle_hook_(steps) == seams::AfterWait::CutShort) throw HandlerStop{.ends_program = false};
        if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
    } else {
        pacer_.sleep_steps(steps);
    }
    if (end_requested_) end();
}

void Windows::main_window_closed() {
    if (quitting_) return;
    if (!running_) return quit();
    end_requested_ = true;
    pacer_.interrupt_wait();
}

void Windows::dispatch(Form& form, ClickHandler handler, QWidget* button) {
    if (running_) {
        // A click that reached a button by another way than the held input (an accessibility
        // action, say) waits its turn like the rest, and like a held press of the pointer it
        // does nothing to a button the handler has dimmed meanwhile.
        hold_.defer([this, table = &form.table(), handler, from = QPointer<QWidget>(button)] {
            if (from.isNull() || !from->isEnabled()) return;
            if (Form* loaded = find(*table)) dispatch(*loaded, handler, from);
        });
        return;
    }
    running_ = true;
    hold_.begin();
    parts_.accessibility.begin_news(widget_of(form), form.table().animated);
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
        hold_.defer(parts_.accessibility.end_news());
        if (failure) report(widget_of(form), report_of(failure));
    }
    running_ = false;
    if (ending || end_requested_) {
        hold_.discard();
        quit();
        return;
    }
    hold_.release();
}

void Windows::unload_all() {
    main_ = nullptr;
    loaded_.clear();
}

}  // namespace rt
