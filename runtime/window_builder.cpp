// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#include "runtime/window_builder.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

#include "runtime/accessibility.h"
#include "runtime/dispatch.h"
#include "runtime/fonts.h"
#include "runtime/pictures.h"
#include "runtime/surface.h"
#include "runtime/widgets.h"

namespace rt {

void FormWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (ends_program_on_close && event->isAccepted() && program != nullptr) program->main_window_closed();
}

QWidget* FormWindow::control(std::string_view name) const {
    for (const auto& [control_name, widget] : controls)
        if (control_name == name) return widget;
    return nullptr;
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
// From Qt 6.7 on, Qt's Wayland client takes the size a compositor configures even beyond a
// window's minimum and maximum size (qtwayland 36098d43, QTBUG-120035), and weston's
// kiosk-shell configures every window to its whole output. The window keeps its fixed size; a
// fullscreen window smaller than its output is shown in its middle. The window's own resizes
// are watched, not the widget's: a configure that arrives while the window is being shown can
// leave it at the compositor's size with the widget sent no resize (seen under load with Qt
// 6.8.2, and found by the Wayland test).
void FormWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (watching_window_ || windowHandle() == nullptr) return;
    watching_window_ = true;
    windowHandle()->installEventFilter(this);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    connect(windowHandle(), &QWindow::screenChanged, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { show_at_screen_scale(); }, Qt::QueuedConnection);
    });
#endif
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Resize)
        QMetaObject::invokeMethod(
            this, [this] { keep_fixed_size(); }, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void FormWindow::keep_fixed_size() {
    QWindow* window = windowHandle();
    if (window == nullptr || minimumSize() != maximumSize() || window->size() == minimumSize()) return;
    resize(minimumSize());
    window->resize(minimumSize());
}
#endif

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
// From Qt 6.8 on, Qt's Wayland client takes a window's scale from the screen it was on before
// it entered another (qtwayland e0361352: updateScale() reads QWindow::screen(), which changes
// only when the queued screen change is delivered). Where the compositor sends no preferred
// buffer scale (wl_compositor before version 6, such as weston 14's), a window that opens on a
// sharper output than the first keeps scale 1 there and the compositor enlarges it, blurred.
// Shown anew, the window takes the scale of the screen it is on.
void FormWindow::show_at_screen_scale() {
    const QWindow* window = windowHandle();
    if (!isVisible() || window == nullptr || window->screen() == nullptr) return;
    if (QGuiApplication::platformName() != QLatin1String("wayland")) return;
    if (window->devicePixelRatio() >= window->screen()->devicePixelRatio()) return;
    if (window->screen() == reshown_on_) return;  // once a screen: the compositor may want it so
    reshown_on_ = window->screen();
    hide();
    show();
}
#endif

namespace {

int pixels(int twips) { return qRound(twips / kTwipsPerPixel); }

QRect geometry_of(const Control& c) {
    return QRect(pixels(c.left), pixels(c.top), pixels(c.width), pixels(c.height));
}

Qt::Alignment alignment_of(Align align) {
    switch (align) {
        case Align::Right: return Qt::AlignRight | Qt::AlignVCenter;
        case Align::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
        case Align::Left: break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

QColor color_or(const std::optional<Color>& color, int system_index) {
    return to_qcolor(color.value_or(system_color(system_index)));
}

bool is_windowless(Kind kind) {
    switch (kind) {
        case Kind::Shape:
        case Kind::Label: return true;
        case Kind::CommandButton:
        case Kind::TextBox:
        case Kind::OptionButton:
        case Kind::PictureBox: break;
    }
    return false;
}

// A label as tall as two lines wraps its text; a one-line label that is too narrow for its text
// in our fonts grows to the right rather than cut it off.
void fit_label(QLabel* label) {
    const QFontMetrics fm(label->font());
    const bool one_line = label->height() < 2 * fm.height();
    label->setWordWrap(!one_line);
    if (one_line)
        label->resize(qMax(label->width(), fm.horizontalAdvance(label->text()) + 2), label->height());
}

QWidget* make_windowless(const Control& c, QWidget* parent) {
    if (c.kind == Kind::Shape) {
        std::optional<QColor> fill;
        if (c.fill_color) fill = to_qcolor(*c.fill_color);
        return new ShapeWidget(c.shape, fill, parent);
    }
    auto* label = new QLabel(QString::fromUtf8(c.text), parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, color_or(c.back_color, sys::kButtonFace));
    palette.setColor(QPalette::WindowText, color_or(c.fore_color, sys::kButtonText));
    label->setPalette(palette);
    label->setAutoFillBackground(true);
    return label;
}

// Frames, circles and bevels in the standard greys whatever the window's colour: the style
// derives them from the window role, which a control otherwise takes from its window.
void standard_frames(QPalette& palette) {
    palette.setColor(QPalette::Window, color_or(std::nullopt, sys::kButtonFace));
}

// A control's own text colour, while it is enabled; dimmed, it keeps the system's grey text.
void own_text_color(QPalette& palette, QPalette::ColorRole role, const QColor& color) {
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, role, color);
}

// The keypad's decimal key types the decimal point the programs read, whatever the layout
// makes of it: the Turkish layouts (tr, tr f) send KP_Separator, a comma, from it. The comma of
// the main row stays a comma.
class KeypadDecimalPoint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        if (!is_keypad_decimal(*static_cast<const QKeyEvent*>(event))) return false;
        auto* edit = static_cast<QLineEdit*>(watched);
        if (edit->isReadOnly()) return false;
        edit->insert(QStringLiteral("."));
        return true;
    }

private:
    static bool is_keypad_decimal(const QKeyEvent& key) {
        constexpr quint32 kKpSeparator = 0xffac, kKpDecimal = 0xffae;  // X keysyms, also Wayland's
        if (!(key.modifiers() & Qt::KeypadModifier)) return false;
        const Qt::KeyboardModifiers others =
            key.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier | Qt::GroupSwitchModifier);
        if (others != Qt::NoModifier) return false;
        return key.key() == Qt::Key_Period || key.key() == Qt::Key_Comma ||
               key.nativeVirtualKey() == kKpSeparator || key.nativeVirtualKey() == kKpDecimal;
    }
};

// A line edit lays its text out as it is made, in the application's font and then in its
// parent's, before it has a font of its own. Made apart while the application's font is the
// box's, it loads no font that nothing shows.
QLineEdit* make_line_edit(const QString& text, const QFont& font, QWidget* parent) {
    const QFont application_font = QApplication::font();
    QApplication::setFont(font);
    auto* edit = new QLineEdit(text);
    edit->setFont(font);
    edit->setParent(parent);
    QApplication::setFont(application_font);
    return edit;
}

QWidget* make_control(const Control& c, QWidget* parent) {
    switch (c.kind) {
        case Kind::CommandButton: {
            const QColor back = color_or(c.back_color, sys::kButtonFace);
            const QPixmap picture = c.picture.empty()
                                        ? QPixmap()
                                        : QPixmap::fromImage(read_picture(QString::fromUtf8(c.picture)));
            QPushButton* button = c.graphical
                                      ? new SolidButton(QString::fromUtf8(c.text), back, picture, parent)
                                      : new QPushButton(QString::fromUtf8(c.text), parent);
            button->setAutoDefault(true);  // Enter presses the focused button
            QPalette palette = button->palette();
            standard_frames(palette);
            own_text_color(palette, QPalette::ButtonText, color_or(c.fore_color, sys::kButtonText));
            button->setPalette(palette);
            return button;
        }
        case Kind::TextBox: {
            QWidget* box = nullptr;
            if (c.multi_line) {
                auto* edit = new QPlainTextEdit(parent);
                edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                QString text = QString::fromUtf8(c.text);
                text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
                edit->setPlainText(text);
                box = edit;
            } else {
                auto* edit = make_line_edit(QString::fromUtf8(c.text), make_font(c.font), parent);
                edit->installEventFilter(new KeypadDecimalPoint(edit));
                edit->setAlignment(alignment_of(c.alignment));
                edit->setCursorPosition(0);
                box = edit;
            }
            QPalette palette = box->palette();
            standard_frames(palette);
            palette.setColor(QPalette::Base, color_or(c.back_color, 0x05));
            own_text_color(palette, QPalette::Text, color_or(c.fore_color, sys::kWindowText));
            box->setPalette(palette);
            return box;
        }
        case Kind::OptionButton: {
            auto* option = new OptionButton(QString::fromUtf8(c.text), parent);
            QPalette palette = option->palette();
            standard_frames(palette);
            palette.setColor(QPalette::Button, color_or(c.back_color, sys::kButtonFace));
            own_text_color(palette, QPalette::WindowText, color_or(c.fore_color, sys::kButtonText));
            option->setPalette(palette);
            option->setAutoFillBackground(true);
            return option;
        }
        case Kind::PictureBox: {
            auto* picture = new QLabel(parent);
            picture->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            if (!c.picture.empty())
                picture->setPixmap(QPixmap::fromImage(read_picture(QString::fromUtf8(c.picture))));
            QPalette palette = picture->palette();
            palette.setColor(QPalette::Window, color_or(c.back_color, sys::kButtonFace));
            picture->setPalette(palette);
            picture->setAutoFillBackground(true);
            return picture;
        }
        case Kind::Label:
        case Kind::Shape: break;
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<FormWindow> build_window(const Window& table, Dispatcher& program,
                                         Accessibility& accessibility) {
    auto window = std::make_unique<FormWindow>();
    FormWindow& w = *window;
    w.program = &program;
    w.setObjectName(QString::fromUtf8(table.name));
    w.setWindowTitle(QString::fromUtf8(table.caption));
    if (!table.icon.empty()) w.setWindowIcon(read_icon(QString::fromUtf8(table.icon)));
    w.setFixedSize(pixels(table.width), pixels(table.height));
    QPalette palette = w.palette();
    palette.setColor(QPalette::Window, color_or(table.back_color, sys::kButtonFace));
    w.setPalette(palette);
    w.setAutoFillBackground(true);
    w.setFont(make_font(table.font));

    // Stacking, bottom to top: shapes and labels, the run-time drawing, the other controls.
    auto add = [&](const Control& c, QWidget* widget) {
        widget->setObjectName(QString::fromUtf8(c.name));
        widget->setGeometry(geometry_of(c));
        widget->setFont(make_font(c.font));
        widget->setEnabled(c.enabled);
        widget->setFocusPolicy(Qt::NoFocus);
        name_control(widget, table, c);
        w.controls.emplace_back(c.name, widget);
        if (c.kind == Kind::Label) fit_label(static_cast<QLabel*>(widget));
    };
    for (const Control& c : table.controls)
        if (is_windowless(c.kind)) add(c, make_windowless(c, &w));
    w.surface = new Surface(make_font(table.font), color_or(table.fore_color, sys::kButtonText), &w);
    name_drawing_area(w.surface);
    accessibility.describe_window(&w, table);
    for (const Control& c : table.controls)
        if (!is_windowless(c.kind)) add(c, make_control(c, &w));
    auto* access_keys = new AccessKeys(&w);
    for (const auto& entry : w.controls) access_keys->watch(entry.second);

    // A label is its box's, for screen readers as for the eye.
    for (const Control& c : table.controls)
        if (c.kind == Kind::Label && !c.buddy.empty())
            static_cast<QLabel*>(w.control(c.name))->setBuddy(w.control(c.buddy));

    QWidget* previous = nullptr;
    for (std::string_view name : table.tab_order) {
        QWidget* widget = w.control(name);
        if (!widget->isEnabled()) continue;  // dimmed, it refuses the focus too
        widget->setFocusPolicy(qobject_cast<QLabel*>(widget) ? Qt::TabFocus : Qt::StrongFocus);
        if (previous) QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
    for (std::string_view name : table.tab_order) {
        QWidget* widget = w.control(name);
        if (widget->isEnabled()) {
            widget->setFocus();
            accessibility.set_tab_start(&w, widget);
            break;
        }
    }
    return window;
}

}  // namespace rt
