// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
// The built programs as an X11 desktop sees them. While rotovane's animation runs, a window
// manager's pings are answered, an uncovered window is painted again and the close box ends
// the program; a click made meanwhile runs once, right after the animation. A dark GTK theme
// on the desktop changes no pixel of fourops' windows. Speaks to the X server itself (xcb);
// clicks are real ones from xdotool.

#include <poll.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "animation/form1.h"
#include "four_ops/form1.h"
#include "runtime/color.h"
#include "tests/test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }
Clock::duration after(double s) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
}

// The margin a desktop request gets for its answer, from outside.
constexpr double kAnswerMargin = 0.5;
// When the help window may appear after the start click: the animation lasts 24.04 s.
constexpr double kHelpEarliest = 23.5;
constexpr double kHelpLatest = 26.0;

constexpr uint32_t kCoverColour = 0xFF00FF;  // a colour rotovane never shows
constexpr QRect kCover{0, 0, 300, 300};      // the buttons and the drawing's upper left

constexpr uint32_t kYellow = 0xFFFF00;

// Points of each button's face in rotovane's window, clear of caption, bevel and focus frame:
// 3 pixels in from either side, half way down, in the button's colour.
struct FacePoint {
    QPoint at;
    uint32_t colour;
};
const std::vector<FacePoint>& rotovane_faces() {
    static const std::vector<FacePoint> faces = [] {
        std::vector<FacePoint> points;
        for (const rt::Control& c : rotovane::kForm1.controls) {
            if (c.kind != rt::Kind::CommandButton || !c.back_color) continue;
            const QRect r = test::rect(rotovane::kForm1, c.name);
            const uint32_t colour = rt::to_qcolor(*c.back_color).rgb() & 0xFFFFFF;
            points.push_back({QPoint(r.left() + 3, r.center().y()), colour});
            points.push_back({QPoint(r.right() - 3, r.center().y()), colour});
        }
        return points;
    }();
    return faces;
}

// rotovane's buttons, from the window's corner to a little past their far corner.
QRect button_strip() {
    QRect buttons;
    for (const rt::Control& c : rotovane::kForm1.controls)
        if (c.kind == rt::Kind::CommandButton) buttons |= test::rect(rotovane::kForm1, c.name);
    return QRect(QPoint(0, 0), buttons.bottomRight() + QPoint(7, 7));
}

// Pixels of a window as the X server shows them, 0xRRGGBB.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> data;
    uint32_t at(QPoint p) const { return data[std::size_t(p.y()) * std::size_t(width) + std::size_t(p.x())]; }
    bool operator==(const Pixels&) const = default;
    QImage image() const {
        QImage result(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y)
            std::memcpy(result.scanLine(y), &data[std::size_t(y) * std::size_t(width)],
                        std::size_t(width) * 4);
        return result;
    }
};

struct Mapped {
    xcb_window_t window = 0;
    qint64 pid = 0;
    QString title;
    Clock::time_point when;
};

struct PingAnswer {
    uint32_t timestamp = 0;
    xcb_window_t window = 0;
    Clock::time_point when;
};

// Our own connection to the X server: it watches the top-level windows come and go and reads
// the answers to pings, which Qt sends to the root window.
class XServer {
public:
    XServer() : c_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(c_)) return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        // Structure for the ping answers (no redirect: we are no window manager, so the
        // programs map their windows themselves), substructure for the maps.
        const uint32_t root_mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &root_mask);
        clock_window_ = xcb_generate_id(c_);
        const uint32_t clock_mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, clock_window_, root_, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &clock_mask);
        wm_protocols_ = atom("WM_PROTOCOLS");
        wm_delete_window_ = atom("WM_DELETE_WINDOW");
        net_wm_ping_ = atom("_NET_WM_PING");
        net_wm_pid_ = atom("_NET_WM_PID");
        net_wm_name_ = atom("_NET_WM_NAME");
        utf8_string_ = atom("UTF8_STRING");
        clock_atom_ = atom("TST_DESKTOP_CLOCK");
        xcb_flush(c_);
    }
    ~XServer() { xcb_disconnect(c_); }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool ok() const { return xcb_connection_has_error(c_) == 0; }
    xcb_connection_t* connection() const { return c_; }
    xcb_window_t root() const { return root_; }
    const std::vector<Mapped>& maps() const { return maps_; }
    const std::vector<PingAnswer>& ping_answers() const { return ping_answers_; }

    // Reads what the X server sends until done() holds or the deadline passes; Qt's own
    // events (a program's end) are handled meanwhile.
    bool pump_until(Clock::time_point deadline, const std::function<bool()>& done = {}) {
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
                handle(event);
                free(event);
            }
            QCoreApplication::processEvents();
            if (done && done()) return true;
            const auto left = deadline - Clock::now();
            if (left <= Clock::duration::zero()) return false;
            pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
            const int ms = int(std::clamp<std::int64_t>(
                std::chrono::duration_cast<std::chrono::milliseconds>(left).count() + 1, 1, 5));
            poll(&fd, 1, ms);
        }
    }
    void pump_for(double s) { pump_until(Clock::now() + after(s)); }

    // The server's time now, as a window manager takes it from an event.
    uint32_t server_time() {
        clock_time_.reset();
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, clock_window_, clock_atom_, XCB_ATOM_STRING, 8, 0, "");
        xcb_flush(c_);
        pump_until(Clock::now() + after(2), [this] { return clock_time_.has_value(); });
        return clock_time_.value_or(XCB_CURRENT_TIME);
    }

    void send_protocol(xcb_window_t window, xcb_atom_t protocol, uint32_t timestamp) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = wm_protocols_;
        message.data.data32[0] = protocol;
        message.data.data32[1] = timestamp;
        message.data.data32[2] = window;
        xcb_send_event(c_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        xcb_flush(c_);
    }
    // Sends a ping as a window manager does; returns its timestamp.
    uint32_t ping(xcb_window_t window) {
        const uint32_t timestamp = server_time();
        send_protocol(window, net_wm_ping_, timestamp);
        return timestamp;
    }
    void close_box(xcb_window_t window) { send_protocol(window, wm_delete_window_, server_time()); }

    std::optional<Clock::time_point> answered(uint32_t timestamp, xcb_window_t window) const {
        for (const PingAnswer& a : ping_answers_)
            if (a.timestamp == timestamp && a.window == window) return a.when;
        return std::nullopt;
    }

    // Waits for a top-level window of the process whose title matches.
    std::optional<Mapped> wait_for_window(qint64 pid, const QRegularExpression& title, double s,
                                          xcb_window_t other_than = 0) {
        std::optional<Mapped> found;
        pump_until(Clock::now() + after(s), [&] {
            for (const Mapped& m : maps_)
                if (m.pid == pid && m.window != other_than && title.match(m.title).hasMatch()) found = m;
            return found.has_value();
        });
        return found;
    }

    bool wait_for_unmap(xcb_window_t window, double s) {
        return pump_until(Clock::now() + after(s), [&] {
            return std::find(unmapped_.begin(), unmapped_.end(), window) != unmapped_.end();
        });
    }

    QPoint origin(xcb_window_t window) {
        xcb_translate_coordinates_reply_t* reply =
            xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, window, root_, 0, 0), nullptr);
        if (reply == nullptr) return {};
        const QPoint result(reply->dst_x, reply->dst_y);
        free(reply);
        return result;
    }
    QSize size(xcb_window_t window) {
        xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, window), nullptr);
        if (reply == nullptr) return {};
        const QSize result(reply->width, reply->height);
        free(reply);
        return result;
    }

    // What the server shows in a part of the window (whatever covers it included).
    std::optional<Pixels> pixels(xcb_window_t window, QRect part) {
        xcb_get_image_reply_t* reply = xcb_get_image_reply(
            c_,
            xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, int16_t(part.x()), int16_t(part.y()),
                          uint16_t(part.width()), uint16_t(part.height()), ~0u),
            nullptr);
        if (reply == nullptr) return std::nullopt;
        Pixels result{part.width(), part.height(), {}};
        const auto count = std::size_t(part.width()) * std::size_t(part.height());
        if (std::size_t(xcb_get_image_data_length(reply)) == count * 4) {
            const uint8_t* data = xcb_get_image_data(reply);
            result.data.resize(count);
            for (std::size_t i = 0; i < count; ++i) {
                uint32_t v = 0;
                std::memcpy(&v, data + i * 4, 4);
                result.data[i] = v & 0xFFFFFF;
            }
        }
        free(reply);
        if (result.data.empty()) return std::nullopt;  // not a 24/32-bit visual
        return result;
    }
    std::optional<Pixels> pixels(xcb_window_t window) {
        return pixels(window, QRect(QPoint(), size(window)));
    }

    // A window of one colour that no window manager places, over a part of the screen.
    xcb_window_t map_cover(QRect where, uint32_t colour) {
        const xcb_window_t cover = xcb_generate_id(c_);
        const uint32_t values[] = {colour, 1};
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, cover, root_, int16_t(where.x()), int16_t(where.y()),
                          uint16_t(where.width()), uint16_t(where.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(c_, cover);
        sync();
        return cover;
    }
    void unmap_and_destroy(xcb_window_t window) {
        xcb_unmap_window(c_, window);
        xcb_destroy_window(c_, window);
        sync();
    }

    // Takes the keyboard focus from every window, so that no caret blinks and no window
    // shows itself active in a grab.
    void take_focus_away() {
        xcb_set_input_focus(c_, XCB_INPUT_FOCUS_NONE, XCB_NONE, XCB_CURRENT_TIME);
        sync();
    }
    // As the server starts: the keyboard follows the pointer (the tests after this one expect it).
    void give_focus_back() {
        xcb_set_input_focus(c_, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_CURRENT_TIME);
        sync();
    }

    // The size of the first picture of a window's icon; none while it has no icon.
    QSize icon_size(xcb_window_t window) {
        const QByteArray icon = property(window, atom("_NET_WM_ICON"), XCB_ATOM_CARDINAL);
        if (icon.size() < 8) return {};
        uint32_t size[2] = {};
        std::memcpy(size, icon.constData(), sizeof size);
        return QSize(int(size[0]), int(size[1]));
    }

    // Every request so far has reached the server.
    void sync() { free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

private:
    xcb_atom_t atom(const char* name) {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t result = reply != nullptr ? reply->atom : XCB_NONE;
        free(reply);
        return result;
    }

    QByteArray property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, window, name, type, 0, 1024), nullptr);
        if (reply == nullptr) return {};
        const QByteArray result(static_cast<const char*>(xcb_get_property_value(reply)),
                                xcb_get_property_value_length(reply));
        free(reply);
        return result;
    }

    void handle(const xcb_generic_event_t* event) {
        switch (event->response_type & 0x7F) {
            case XCB_MAP_NOTIFY: {
                const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
                if (map->event != root_ || map->override_redirect) break;  // our covers
                Mapped m{map->window, 0, {}, Clock::now()};
                const QByteArray pid = property(map->window, net_wm_pid_, XCB_ATOM_CARDINAL);
                if (pid.size() == 4) {
                    uint32_t value = 0;
                    std::memcpy(&value, pid.constData(), 4);
                    m.pid = value;
                }
                m.title = QString::fromUtf8(property(map->window, net_wm_name_, utf8_string_));
                maps_.push_back(m);
                break;
            }
            case XCB_UNMAP_NOTIFY: {
                const auto* unmap = reinterpret_cast<const xcb_unmap_notify_event_t*>(event);
                if (unmap->event == root_) unmapped_.push_back(unmap->window);
                break;
            }
            case XCB_CLIENT_MESSAGE: {
                const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
                if (message->window == root_ && message->type == wm_protocols_ &&
                    message->data.data32[0] == net_wm_ping_)
                    ping_answers_.push_back({message->data.data32[1], message->data.data32[2], Clock::now()});
                break;
            }
            case XCB_PROPERTY_NOTIFY: {
                const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
                if (change->window == clock_window_ && change->atom == clock_atom_)
                    clock_time_ = change->time;
                break;
            }
            default: break;
        }
    }

    xcb_connection_t* c_;
    xcb_window_t root_ = 0;
    xcb_window_t clock_window_ = 0;
    xcb_atom_t wm_protocols_ = 0, wm_delete_window_ = 0, net_wm_ping_ = 0, net_wm_pid_ = 0, net_wm_name_ = 0,
               utf8_string_ = 0, clock_atom_ = 0;
    std::optional<uint32_t> clock_time_;
    std::vector<Mapped> maps_;
    std::vector<xcb_window_t> unmapped_;
    std::vector<PingAnswer> ping_answers_;
};

// Away from every window, so that nothing shows a hovered look.
void pointer_away() {
    test::xdotool({QStringLiteral("mousemove"), QStringLiteral("1270"), QStringLiteral("1010")});
}

QProcessEnvironment plain_environment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"XDG_CURRENT_DESKTOP", "GTK_THEME", "QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "DESKTOP_SESSION"})
        env.remove(QString::fromLatin1(name));
    return env;
}
QProcessEnvironment dark_environment() {
    QProcessEnvironment env = plain_environment();
    env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
    env.insert(QStringLiteral("GTK_THEME"), QStringLiteral("Adwaita:dark"));
    return env;
}

// One run of a built program and its main window; ended when it goes out of scope.
struct Program {
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    xcb_window_t window = 0;
    QPoint origin;
    Clock::time_point started_animation{};  // the start click

    ~Program() {
        if (process->state() == QProcess::NotRunning) return;
        process->terminate();
        if (!process->waitForFinished(3000)) process->kill();
        process->waitForFinished(3000);
    }
    double animation_seconds() const { return seconds(Clock::now() - started_animation); }
    QPoint global(QPoint local) const { return origin + local; }
};

bool faces_shown(XServer& x, xcb_window_t window) {
    const std::optional<Pixels> p = x.pixels(window, button_strip());
    if (!p) return false;
    const std::vector<FacePoint>& faces = rotovane_faces();
    return !faces.empty() && std::all_of(faces.begin(), faces.end(),
                                         [&](const FacePoint& f) { return p->at(f.at) == f.colour; });
}

// The cylinder's black ring is drawn by the first picture of the animation.
bool cylinder_drawn(XServer& x, xcb_window_t window) {
    const std::optional<Pixels> row = x.pixels(window, QRect(380, 266, 40, 2));
    return row && std::find(row->data.begin(), row->data.end(), 0u) != row->data.end();
}

std::unique_ptr<Program> launch(XServer& x, const QString& name, const QRegularExpression& title,
                                const QProcessEnvironment& env = plain_environment()) {
    auto program = std::make_unique<Program>();
    program->process->setProcessEnvironment(env);
    program->process->start(QStringLiteral(PROGRAMS_DIR "/") + name, {});
    if (!program->process->waitForStarted()) return nullptr;
    const std::optional<Mapped> m = x.wait_for_window(program->process->processId(), title, 10);
    if (!m) return nullptr;
    program->window = m->window;
    program->origin = x.origin(m->window);
    return program;
}

std::unique_ptr<Program> launch_rotovane(XServer& x) {
    pointer_away();
    auto program = launch(x, QStringLiteral("rotovane"), QRegularExpression(QStringLiteral("^Form1$")));
    if (program == nullptr) return nullptr;
    if (!x.pump_until(Clock::now() + after(5), [&] { return faces_shown(x, program->window); }))
        return nullptr;
    return program;
}

bool start_animation(XServer& x, Program& program) {
    test::xdotool_click(program.global(test::centre(rotovane::kForm1, "Command1")));
    program.started_animation = Clock::now();
    return x.pump_until(Clock::now() + after(2), [&] { return cylinder_drawn(x, program.window); });
}

// Grabs a window once it has stopped changing: four grabs alike over 0.9 s, longer than a
// caret's blink.
std::optional<Pixels> settled_pixels(XServer& x, xcb_window_t window) {
    std::optional<Pixels> last = x.pixels(window);
    int alike = 0;
    for (int i = 0; i < 30 && alike < 3; ++i) {
        x.pump_for(0.3);
        std::optional<Pixels> now = x.pixels(window);
        alike = now && last && *now == *last ? alike + 1 : 0;
        last = now;
    }
    return alike == 3 ? last : std::nullopt;
}

QString difference(const Pixels& plain, const Pixels& dark, const QString& name) {
    if (plain == dark) return {};
    const QString stem = QDir::temp().filePath(QStringLiteral("tst_desktop_") + name);
    plain.image().save(stem + QStringLiteral("_plain.png"));
    dark.image().save(stem + QStringLiteral("_dark.png"));
    const QString grabs = QStringLiteral(" (grabs: %1_plain.png, _dark.png)").arg(stem);
    if (plain.width != dark.width || plain.height != dark.height)
        return QStringLiteral("sizes differ: %1x%2 plain, %3x%4 dark")
                   .arg(plain.width)
                   .arg(plain.height)
                   .arg(dark.width)
                   .arg(dark.height) +
               grabs;
    QRect box;
    int count = 0;
    for (int y = 0; y < plain.height; ++y)
        for (int x = 0; x < plain.width; ++x)
            if (plain.at({x, y}) != dark.at({x, y})) {
                ++count;
                box |= QRect(x, y, 1, 1);
            }
    return QStringLiteral("%1 pixels differ within x %2..%3, y %4..%5")
               .arg(count)
               .arg(box.left())
               .arg(box.right())
               .arg(box.top())
               .arg(box.bottom()) +
           grabs;
}

enum class Request { Ping, Expose };
constexpr double kIdle = -1;  // a moment before the animation

enum class Grab { MainWindow, ErrorBox };

}  // namespace

Q_DECLARE_METATYPE(Request)
Q_DECLARE_METATYPE(Grab)

class DesktopTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<XServer> x_;
    // One rotovane shared by the requests made during one animation and by the click queued in it.
    std::unique_ptr<Program> shared_;
    Pixels buttons_reference_;

    bool shared_animating() const {
        return shared_ != nullptr && shared_->started_animation != Clock::time_point{};
    }

    // The shared program, idle or animating as asked.
    Program* shared(bool animating) {
        if (shared_ == nullptr) {
            shared_ = launch_rotovane(*x_);
            if (shared_ == nullptr) return nullptr;
        }
        if (!animating) return shared_animating() ? nullptr : shared_.get();
        if (!shared_animating()) {
            if (!start_animation(*x_, *shared_)) return nullptr;
            // What the buttons look like during the animation, after its first picture.
            x_->pump_until(shared_->started_animation + after(0.4));
            std::optional<Pixels> strip = x_->pixels(shared_->window, button_strip());
            if (!strip || !faces_shown(*x_, shared_->window)) return nullptr;
            buttons_reference_ = *strip;
            // A click on Yardım made now waits for the animation to end.
            test::xdotool_click(shared_->global(test::centre(rotovane::kForm1, "Command3")));
            pointer_away();
        }
        return shared_.get();
    }

    // Seconds until the program answers the ping, or nothing within the margin.
    std::optional<double> ping_answer_seconds(Program& program) {
        const uint32_t timestamp = x_->ping(program.window);
        const auto sent = Clock::now();
        std::optional<Clock::time_point> answer;
        x_->pump_until(sent + after(kAnswerMargin), [&] {
            answer = x_->answered(timestamp, program.window);
            return answer.has_value();
        });
        if (!answer) return std::nullopt;
        return seconds(*answer - sent);
    }

    // Seconds from uncovering the window until its own pixels show its buttons again and no
    // trace of the cover, or nothing within the margin.
    std::optional<double> repaint_seconds(Program& program, const Pixels& buttons, QString* left) {
        const xcb_window_t cover = x_->map_cover(kCover.translated(program.origin), kCoverColour);
        const bool covered = x_->pump_until(Clock::now() + after(1), [&] {
            // The server gives no pixels for the covered part of a window: look at the screen.
            const std::optional<Pixels> p =
                x_->pixels(x_->root(), QRect(program.global(rotovane_faces().front().at), QSize(1, 1)));
            return p && p->data[0] == kCoverColour;
        });
        x_->unmap_and_destroy(cover);
        const auto uncovered = Clock::now();
        if (!covered) {
            *left = QStringLiteral("the cover never showed over the window");
            return std::nullopt;
        }
        int cover_pixels = 0;
        bool buttons_back = false;
        const bool repainted = x_->pump_until(uncovered + after(kAnswerMargin), [&] {
            const std::optional<Pixels> p = x_->pixels(program.window, kCover);
            if (!p) return false;
            cover_pixels = int(std::count(p->data.begin(), p->data.end(), kCoverColour));
            buttons_back = x_->pixels(program.window, button_strip()) == buttons;
            return cover_pixels == 0 && buttons_back;
        });
        if (!repainted) {
            *left = QStringLiteral("%1 pixels of the cover left, buttons %2")
                        .arg(cover_pixels)
                        .arg(buttons_back ? QStringLiteral("back") : QStringLiteral("not back"));
            return std::nullopt;
        }
        return seconds(Clock::now() - uncovered);
    }

private slots:
    void initTestCase() {
        TEST_SKIP_ON_A_SMALL_SCREEN();
        if (QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("version")}) != 0)
            QSKIP("xdotool is not installed");
        x_ = std::make_unique<XServer>();
        if (!x_->ok()) QSKIP("no X server");
        x_->give_focus_back();  // whatever an earlier test left, the keyboard follows the pointer
    }

    // The desktop asks; the program must answer within the margin, idle (which shows that the
    // test itself reads the answers) and at moments of one animation (seconds after its start).
    void desktop_requests_answered_data() {
        QTest::addColumn<Request>("request");
        QTest::addColumn<double>("moment");
        QTest::newRow("ping, idle before the animation") << Request::Ping << kIdle;
        QTest::newRow("uncovered, idle before the animation") << Request::Expose << kIdle;
        QTest::newRow("ping 1.5 s into the animation") << Request::Ping << 1.5;
        QTest::newRow("uncovered 3 s into the animation") << Request::Expose << 3.0;
        QTest::newRow("ping 6 s into the animation") << Request::Ping << 6.0;
        QTest::newRow("uncovered 8.5 s into the animation") << Request::Expose << 8.5;
        QTest::newRow("ping 11 s into the animation") << Request::Ping << 11.0;
        QTest::newRow("uncovered 13.5 s into the animation") << Request::Expose << 13.5;
        QTest::newRow("ping 16 s into the animation") << Request::Ping << 16.0;
        QTest::newRow("uncovered 18.5 s into the animation") << Request::Expose << 18.5;
        QTest::newRow("ping 21 s into the animation") << Request::Ping << 21.0;
        QTest::newRow("uncovered 22 s into the animation") << Request::Expose << 22.0;
    }
    void desktop_requests_answered() {
        QFETCH(Request, request);
        QFETCH(double, moment);
        const bool animating = moment != kIdle;
        // Every row gets its moment: where the shared rotovane is past it (on a slow build, or
        // an idle row run after the animation's start), the row has a new one.
        if (shared_animating() && (!animating || shared_->animation_seconds() > moment + 1)) {
            qInfo("a new rotovane for this row: the shared one is %.2f s into its animation",
                  shared_->animation_seconds());
            shared_.reset();
        }
        Program* program = shared(animating);
        QVERIFY2(program != nullptr, "rotovane did not start, or its animation did not");
        if (animating) {
            if (program->animation_seconds() > moment + 1)
                QFAIL(qPrintable(QStringLiteral("a new animation was already %1 s in, past this moment")
                                     .arg(program->animation_seconds(), 0, 'f', 2)));
            x_->pump_until(program->started_animation + after(moment));
        }
        const QString when =
            animating ? QStringLiteral("%1 s into the animation").arg(program->animation_seconds(), 0, 'f', 2)
                      : QStringLiteral("idle");
        std::optional<double> answer;
        QString left;
        if (request == Request::Ping) {
            answer = ping_answer_seconds(*program);
        } else {
            Pixels buttons = buttons_reference_;
            if (!animating) {
                std::optional<Pixels> strip = x_->pixels(program->window, button_strip());
                QVERIFY(strip.has_value());
                buttons = *strip;
            }
            answer = repaint_seconds(*program, buttons, &left);
        }
        const char* what = request == Request::Ping ? "ping answered" : "uncovered window painted again";
        if (answer)
            qInfo("%s, %s: after %.3f s", qPrintable(when), what, *answer);
        else
            qInfo("%s: no %s within %.1f s %s", qPrintable(when), what, kAnswerMargin, qPrintable(left));
        QVERIFY2(answer.has_value(), "no answer within the margin");
    }

    // The click on Yardım made early in the animation opens the help window once, right after
    // the animation, not during it.
    void click_during_animation_runs_after_it() {
        Program* program = shared(true);
        QVERIFY2(program != nullptr, "rotovane did not start, or its animation did not");
        std::unique_ptr<Program> ending = std::move(shared_);  // ends with this test
        const QRegularExpression help(QStringLiteral("^Yardım$"));
        const qint64 pid = program->process->processId();
        auto help_maps = [&] {
            std::vector<double> moments;
            for (const Mapped& m : x_->maps())
                if (m.pid == pid && help.match(m.title).hasMatch())
                    moments.push_back(seconds(m.when - program->started_animation));
            return moments;
        };
        x_->pump_until(program->started_animation + after(kHelpLatest + 1),
                       [&] { return !help_maps().empty() && program->animation_seconds() > kHelpLatest; });
        for (const PingAnswer& a : x_->ping_answers())
            qInfo("a ping answered %.3f s into the animation", seconds(a.when - program->started_animation));
        const std::vector<double> moments = help_maps();
        for (double m : moments) qInfo("help window shown %.3f s after the start click", m);
        QVERIFY2(!moments.empty(), "the help window never appeared");
        QVERIFY2(moments.front() >= kHelpEarliest, "the help window appeared during the animation");
        QVERIFY2(moments.front() <= kHelpLatest, "the help window appeared long after the animation");
        QCOMPARE(moments.size(), std::size_t(1));
    }

    // The close box ends the program at once, a normal end, idle and during the animation.
    void close_box_ends_program_data() {
        QTest::addColumn<double>("moment");
        QTest::newRow("idle") << kIdle;
        QTest::newRow("4 s into the animation") << 4.0;
    }
    void close_box_ends_program() {
        QFETCH(double, moment);
        std::unique_ptr<Program> program = launch_rotovane(*x_);
        QVERIFY2(program != nullptr, "rotovane did not start");
        if (moment != kIdle) {
            QVERIFY2(start_animation(*x_, *program), "the animation did not start");
            x_->pump_until(program->started_animation + after(moment));
        }
        QProcess& process = *program->process;
        x_->close_box(program->window);
        const auto sent = Clock::now();
        auto ended = [&] { return process.state() == QProcess::NotRunning || process.waitForFinished(0); };
        const bool in_time = x_->pump_until(sent + after(kAnswerMargin), ended);
        if (!in_time) x_->pump_until(sent + after(30), ended);  // for the figure only
        if (process.state() == QProcess::NotRunning)
            qInfo("closed %s: the program ended after %.3f s",
                  moment == kIdle ? "idle" : "during the animation", seconds(Clock::now() - sent));
        QVERIFY2(in_time, "the program did not end within the margin");
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
    }

    // The dark run below proves something only if the theme reaches a Qt window of ours that
    // keeps Qt's colours: a bare one looks different under it.
    void dark_theme_reaches_a_bare_qt_window() {
        std::optional<Pixels> looks[2];
        int i = 0;
        for (const QProcessEnvironment& env : {plain_environment(), dark_environment()}) {
            pointer_away();
            std::unique_ptr<Program> bare = launch(*x_, QStringLiteral("bench_bare_window"),
                                                   QRegularExpression(QStringLiteral("^Form1$")), env);
            QVERIFY2(bare != nullptr, "the bare window did not start");
            x_->take_focus_away();
            looks[i++] = settled_pixels(*x_, bare->window);
            QVERIFY2(looks[i - 1].has_value(), "the bare window never settled");
        }
        QVERIFY2(*looks[0] != *looks[1], "the dark theme changed nothing: it is not loaded");
    }

    void dark_theme_changes_nothing_data() {
        QTest::addColumn<bool>("divide_by_zero");  // choose "/" and press İŞLEM YAP first
        QTest::addColumn<Grab>("grab");
        QTest::newRow("Form1 at start") << false << Grab::MainWindow;
        QTest::newRow("Form1 after / and İŞLEM YAP, the box shut") << true << Grab::MainWindow;
        QTest::newRow("the Sıfıra bölme box") << true << Grab::ErrorBox;
    }
    void dark_theme_changes_nothing() {
        QFETCH(bool, divide_by_zero);
        QFETCH(Grab, grab);
        std::optional<Pixels> looks[2];
        for (int i = 0; i < 2; ++i) {
            const bool dark = i == 1;
            pointer_away();
            std::unique_ptr<Program> fourops =
                launch(*x_, QStringLiteral("fourops"), QRegularExpression(QStringLiteral("^Form1$")),
                       dark ? dark_environment() : plain_environment());
            QVERIFY2(fourops != nullptr, "fourops did not start");
            QVERIFY(x_->pump_until(Clock::now() + after(5), [&] {
                const std::optional<Pixels> p = x_->pixels(fourops->window, QRect(5, 5, 1, 1));
                return p && p->data[0] == kYellow;
            }));
            xcb_window_t target = fourops->window;
            if (divide_by_zero) {
                test::xdotool_click(fourops->global(test::centre(fourops::kForm1, "Option4")));  // "/"
                x_->pump_for(0.3);
                test::xdotool_click(fourops->global(test::centre(fourops::kForm1, "Command1")));  // İŞLEM YAP
                const std::optional<Mapped> box =
                    x_->wait_for_window(fourops->process->processId(),
                                        QRegularExpression(QStringLiteral(".")), 5, fourops->window);
                QVERIFY2(box.has_value(), "no message box appeared");
                if (grab == Grab::ErrorBox) {
                    target = box->window;
                } else {
                    // Shut the box with its close box, so that all of Form1 shows again.
                    x_->pump_for(0.3);
                    x_->close_box(box->window);
                    QVERIFY2(x_->wait_for_unmap(box->window, 5), "the box did not shut");
                }
                pointer_away();
            }
            x_->pump_for(0.3);
            x_->take_focus_away();
            looks[i] = settled_pixels(*x_, target);
            QVERIFY2(looks[i].has_value(), "the window never settled");
        }
        const QString differs =
            difference(*looks[0], *looks[1],
                       QString::fromUtf8(QTest::currentDataTag())
                           .replace(QRegularExpression(QStringLiteral("\\W+")), QStringLiteral("_")));
        if (!differs.isEmpty()) qInfo("dark theme: %s", qPrintable(differs));
        QVERIFY2(differs.isEmpty(), "the dark theme shows through");
    }

    // The window icon, given after the first paint, is read by Qt's own PNG reader: no image
    // plugin, nor the library behind one, is loaded for it. (headloss's window has an icon of
    // its own from the start, which shows nothing of when the program's icon is read.)
    void icon_read_without_image_plugins_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("title");
        QTest::newRow("rotovane") << "rotovane"
                                  << "^Form1$";
        QTest::newRow("Vedovez") << "Vedovez"
                                 << "SAYISAL LOTO";
        QTest::newRow("fourops") << "fourops"
                                 << "^Form1$";
    }
    void icon_read_without_image_plugins() {
        QFETCH(QString, program);
        QFETCH(QString, title);
        std::unique_ptr<Program> run = launch(*x_, program, QRegularExpression(title));
        QVERIFY2(run != nullptr, "the program did not start");
        QVERIFY2(
            x_->pump_until(Clock::now() + after(5), [&] { return x_->icon_size(run->window).isValid(); }),
            "the window got no icon");
        QFile maps(QStringLiteral("/proc/%1/maps").arg(run->process->processId()));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        QStringList plugins;
        for (const QByteArray& line : maps.readAll().split('\n'))
            if (line.contains("/imageformats/") || line.contains("libjpeg"))
                plugins << QString::fromUtf8(line.mid(line.lastIndexOf(' ') + 1));
        plugins.removeDuplicates();
        QVERIFY2(plugins.isEmpty(), qPrintable(plugins.join(QStringLiteral(", "))));
    }

    void cleanupTestCase() {
        shared_.reset();
        if (x_) x_->give_focus_back();
        x_.reset();
    }
};

QTEST_GUILESS_MAIN(DesktopTest)
#include "tst_desktop.moc"
