// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
// Prints the figures the programs are held to, each a median with its spread (the
// interquartile range, [first quartile, third quartile]) over interleaved runs:
//  - the idle wait: lateness against its schedule and CPU time, over 50 waits of 0.1 s;
//  - start-up: time from starting a program to its window painted on the X server, peak and
//    private memory, for each program beside two references run in turn with it: a bare
//    window (an application object and an empty window of the same size: the toolkit's floor)
//    and the same window written the plain Qt way (plain_<program>.cpp: the fair reference).
//    Ratios are taken pair by pair. BENCH_RAW=1 prints every run's time as well;
//  - rotovane's animation beside the same animation in the same window (its three buttons
//    included) made the plain Qt way (plain_animation.cpp) in two forms: repainting the whole
//    window at each picture, and repainting only the rectangles it changed; all watched from
//    outside on the X server and under a weston nested in it: CPU (user and system), wake-ups
//    (context switches of all threads), threads, the growth of private memory and the pictures
//    that reach the screen (XDamage), the order turning round from one set of runs to the next;
//  - the close box during the animation: from the window manager's request to close the main
//    window (WM_DELETE_WINDOW) 3 s into the animation to the program's end, beside the plain Qt
//    animation (the whole window repainted).
// BENCH_PAIRS sets the number of passes, pairs or sets of every part (15);
// BENCH_PARTS=wait,startup,animation,close runs only the parts named.
// Usage: bench <folder of the programs>   (needs DISPLAY; ./bench sets it up)

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/pacing.h"
#include "runtime/program.h"
#include "runtime/seams.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : (v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2);
}
double maximum(const std::vector<double>& v) {
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
}

// The value below which a share q of the values lie, between neighbours as a spreadsheet does.
double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const double at = q * double(v.size() - 1);
    const std::size_t below = std::size_t(at);
    const double part = at - double(below);
    return below + 1 < v.size() ? v[below] * (1 - part) + v[below + 1] * part : v[below];
}

// "median [q1, q3]" in a printf format for one value.
std::string spread(const std::vector<double>& v, const char* format) {
    char text[96];
    std::string f = std::string(format) + " [" + format + ", " + format + "]";
    std::snprintf(text, sizeof text, f.c_str(), median(v), quantile(v, 0.25), quantile(v, 0.75));
    return text;
}

// The pairs of runs of each part: BENCH_PAIRS, else 15.
int pairs() {
    const char* text = std::getenv("BENCH_PAIRS");
    return text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : 15;
}

// Value by value, a[i] / b[i] or a[i] - b[i].
std::vector<double> ratios(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> r;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (b[i] > 0) r.push_back(a[i] / b[i]);
    return r;
}
std::vector<double> differences(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> r;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) r.push_back(a[i] - b[i]);
    return r;
}

void wait_figures() {
    constexpr int kWaits = 50;
    std::vector<double> lateness;
    const double cpu_before = cpu_seconds();
    const auto start = Clock::now();
    for (int i = 1; i <= kWaits; ++i) {
        rt::idle_count(rt::kStepsPerTenthSecond);
        lateness.push_back(ms(Clock::now() - (start + i * std::chrono::milliseconds(100))));
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = cpu_seconds() - cpu_before;
    std::printf("wait        50 x 0.1 s: lateness median %.3f ms, max %.3f ms; CPU %.3f%% of %.2f s\n",
                median(lateness), maximum(lateness), 100.0 * cpu / wall, wall);
}

struct Start {
    double shown_ms = 0;
    double peak_kb = 0;
    double private_kb = 0;
};

// Private (unshared) memory of a running process, from its smaps summary.
double private_kb(pid_t pid) {
    std::FILE* file = std::fopen(("/proc/" + std::to_string(pid) + "/smaps_rollup").c_str(), "r");
    if (file == nullptr) return 0;
    double total = 0;
    char line[256];
    while (std::fgets(line, sizeof line, file)) {
        double kb = 0;
        if (std::sscanf(line, "Private_Clean: %lf kB", &kb) == 1 ||
            std::sscanf(line, "Private_Dirty: %lf kB", &kb) == 1)
            total += kb;
    }
    std::fclose(file);
    return total;
}

// Starts a program, waits until its first top-level window is mapped and painted (its centre
// pixel is no longer black), then ends it and reads its peak resident memory.
Start start_once(xcb_connection_t* x, std::vector<std::string> args) {
    Start result;
    const auto t0 = Clock::now();
    pid_t pid = 0;
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return result;

    xcb_window_t window = 0;
    while (window == 0) {
        pollfd fd{xcb_get_file_descriptor(x), POLLIN, 0};
        if (poll(&fd, 1, 10000) <= 0) break;
        while (xcb_generic_event_t* event = xcb_poll_for_event(x)) {
            if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY)
                window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
            free(event);
        }
    }
    while (window != 0 && Clock::now() - t0 < std::chrono::seconds(10)) {
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(x, xcb_get_geometry(x, window), nullptr);
        if (g == nullptr) break;
        const auto cx = int16_t(g->width / 2), cy = int16_t(g->height / 2);
        free(g);
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            x, xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, window, cx, cy, 1, 1, ~0u), nullptr);
        bool painted = false;
        if (image != nullptr) {
            const uint8_t* data = xcb_get_image_data(image);
            for (int i = 0; i < xcb_get_image_data_length(image) && i < 3; ++i)
                painted = painted || data[i] != 0;
            free(image);
        }
        if (painted) {
            result.shown_ms = ms(Clock::now() - t0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    result.private_kb = private_kb(pid);
    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    result.peak_kb = double(usage.ru_maxrss);
    return result;
}

void startup_figures(const std::string& folder) {
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::printf("start-up    no X server: skipped\n");
        return;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);

    // Each program is run right after or before its two references, the order turning round
    // from one pass to the next: a machine that gets busier or quieter meanwhile moves the
    // figures of one pass alike.
    struct Program {
        const char* name;
        const char* width;  // of its window, pixels
        const char* height;
    };
    const Program programs[] = {{"rotovane", "443", "430"},
                                {"headloss", "326", "186"},
                                {"Vedovez", "394", "285"},
                                {"fourops", "505", "303"}};
    enum { kBare, kPlain, kOwn, kKinds };
    struct Figures {
        std::vector<double> ms[kKinds], peak[kKinds], priv[kKinds];
    };
    std::map<std::string, Figures> figures;
    const int n = pairs();
    for (int pass = 0; pass < n; ++pass) {
        for (const Program& p : programs) {
            const std::vector<std::string> commands[kKinds] = {
                {folder + "/bench_bare_window", p.width, p.height},
                {folder + "/bench_plain_" +
                 [&] {
                     std::string lower = p.name;
                     for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
                     return lower;
                 }()},
                {folder + "/" + p.name}};
            Figures& f = figures[p.name];
            for (int i = 0; i < kKinds; ++i) {
                const int kind = (pass + i) % kKinds;
                const Start run = start_once(x, commands[kind]);
                f.ms[kind].push_back(run.shown_ms);
                f.peak[kind].push_back(run.peak_kb);
                f.priv[kind].push_back(run.private_kb);
            }
        }
    }
    std::printf(
        "start-up    %d passes: each program beside a bare window of its size and its window written the "
        "plain Qt way;\n            median [interquartile range]; ratios and differences pass by pass\n",
        n);
    for (const Program& p : programs) {
        const Figures& f = figures[p.name];
        if (std::getenv("BENCH_RAW")) {
            const char* names[kKinds] = {"bare", "plain", p.name};
            for (int kind = 0; kind < kKinds; ++kind) {
                std::printf("   %s", names[kind]);
                for (double d : f.ms[kind]) std::printf(" %.1f", d);
                std::printf("\n");
            }
        }
        std::printf("            %-9s shown %s ms; bare window %s ms, plain Qt %s ms\n", p.name,
                    spread(f.ms[kOwn], "%.1f").c_str(), spread(f.ms[kBare], "%.1f").c_str(),
                    spread(f.ms[kPlain], "%.1f").c_str());
        std::printf("            %-9s beside the bare window %s x, beside plain Qt %s x\n", "",
                    spread(ratios(f.ms[kOwn], f.ms[kBare]), "%.2f").c_str(),
                    spread(ratios(f.ms[kOwn], f.ms[kPlain]), "%.2f").c_str());
        std::printf("            %-9s peak memory %s KB: %s KB over bare, %s KB over plain Qt\n", "",
                    spread(f.peak[kOwn], "%.0f").c_str(),
                    spread(differences(f.peak[kOwn], f.peak[kBare]), "%+.0f").c_str(),
                    spread(differences(f.peak[kOwn], f.peak[kPlain]), "%+.0f").c_str());
        std::printf("            %-9s private memory %s KB: %s KB over bare, %s KB over plain Qt\n", "",
                    spread(f.priv[kOwn], "%.0f").c_str(),
                    spread(differences(f.priv[kOwn], f.priv[kBare]), "%+.0f").c_str(),
                    spread(differences(f.priv[kOwn], f.priv[kPlain]), "%+.0f").c_str());
    }
    xcb_disconnect(x);
}

bool part_wanted(const char* part) {
    const char* parts = std::getenv("BENCH_PARTS");
    if (parts == nullptr || *parts == 0) return true;
    const std::string list = std::string(",") + parts + ",";
    return list.find(std::string(",") + part + ",") != std::string::npos;
}

std::string read_text(const std::string& path) {
    std::string text;
    if (std::FILE* file = std::fopen(path.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
        std::fclose(file);
    }
    return text;
}

// What a process has used so far, from /proc: CPU (user and system, all threads), and its
// threads with their context switches, voluntary and not (each a wake-up). The CPU is the
// scheduler's own sum for each thread where the kernel shows it (to the microsecond; a thread
// that has ended is no longer counted), else the process's clock ticks (10 ms each).
struct Usage {
    double cpu_ms = 0;
    double switches = 0;
    int threads = 0;
    std::string names;  // of the threads, main thread first
};

Usage usage_of(pid_t pid) {
    Usage usage;
    const std::string dir = "/proc/" + std::to_string(pid);
    const std::string stat = read_text(dir + "/stat");
    const std::size_t name_end = stat.rfind(')');  // the name may hold blanks and brackets
    unsigned long user = 0, system = 0;
    if (name_end != std::string::npos &&
        std::sscanf(stat.c_str() + name_end + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user,
                    &system) == 2)
        usage.cpu_ms = double(user + system) * 1000.0 / double(sysconf(_SC_CLK_TCK));
    std::vector<std::pair<long, std::string>> names;
    double scheduled_ms = 0;
    bool scheduled = true;
    if (DIR* tasks = opendir((dir + "/task").c_str())) {
        while (const dirent* task = readdir(tasks)) {
            if (task->d_name[0] == '.') continue;
            const std::string task_dir = dir + "/task/" + task->d_name;
            const std::string sched = read_text(task_dir + "/sched");
            if (const std::size_t at = sched.find("se.sum_exec_runtime"); at != std::string::npos) {
                const std::size_t colon = sched.find(':', at);
                scheduled_ms += colon != std::string::npos ? std::atof(sched.c_str() + colon + 1) : 0;
            } else {
                scheduled = false;
            }
            const std::string status = read_text(task_dir + "/status");
            for (const char* field : {"\nvoluntary_ctxt_switches:", "\nnonvoluntary_ctxt_switches:"})
                if (const std::size_t at = status.find(field); at != std::string::npos)
                    usage.switches += std::atof(status.c_str() + at + std::strlen(field));
            std::string name = read_text(task_dir + "/comm");
            if (!name.empty() && name.back() == '\n') name.pop_back();
            names.emplace_back(std::atol(task->d_name), name);
            ++usage.threads;
        }
        closedir(tasks);
    }
    if (scheduled && usage.threads > 0) usage.cpu_ms = scheduled_ms;
    std::sort(names.begin(), names.end());
    for (const auto& [id, name] : names) usage.names += (usage.names.empty() ? "" : ", ") + name;
    return usage;
}

// Starts a program and waits for it to end.
void run_and_wait(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return;
    int status = 0;
    waitpid(pid, &status, 0);
}

// The environment of a program, with these variables set (an empty value removes one).
std::vector<std::string> environment_with(const std::map<std::string, std::string>& changes) {
    std::vector<std::string> result;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (!changes.count(entry.substr(0, entry.find('=')))) result.push_back(entry);
    }
    for (const auto& [name, value] : changes)
        if (!value.empty()) result.push_back(name + "=" + value);
    return result;
}

// The X server as the animation's watcher sees it: windows as they are mapped, and the
// damage (pictures put) of one window.
class Watcher {
public:
    Watcher() : x_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(x_)) return;
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(x_, &xcb_damage_id);
        if (damage == nullptr || !damage->present) return;
        damage_event_ = damage->first_event + XCB_DAMAGE_NOTIFY;
        free(xcb_damage_query_version_reply(x_, xcb_damage_query_version(x_, 1, 1), nullptr));
        root_ = xcb_setup_roots_iterator(xcb_get_setup(x_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(x_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(x_);
        ok_ = true;
    }
    ~Watcher() { xcb_disconnect(x_); }
    bool ok() const { return ok_; }

    // Damage of this window is what next() reports; 0 watches none.
    void watch(xcb_window_t window) {
        if (damage_ != 0) xcb_damage_destroy(x_, damage_);
        damage_ = 0;
        if (window != 0) {
            damage_ = xcb_generate_id(x_);
            xcb_damage_create(x_, damage_, window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        }
        xcb_flush(x_);
    }

    // The main window of this process, not one of the small ones Qt maps beside it.
    bool is_main_window_of(xcb_window_t window, pid_t pid) {
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(x_, xcb_get_geometry(x_, window), nullptr);
        const bool big = g != nullptr && g->width >= 100 && g->height >= 100;
        free(g);
        static constexpr char kPidAtom[] = "_NET_WM_PID";
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(x_, xcb_intern_atom(x_, 0, sizeof kPidAtom - 1, kPidAtom), nullptr);
        bool own = false;
        if (atom != nullptr) {
            xcb_get_property_reply_t* p = xcb_get_property_reply(
                x_, xcb_get_property(x_, 0, window, atom->atom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
            own = p != nullptr && xcb_get_property_value_length(p) == 4 &&
                  *static_cast<const uint32_t*>(xcb_get_property_value(p)) == uint32_t(pid);
            free(p);
            free(atom);
        }
        return big && own;
    }

    // What a window manager sends when the user clicks the window's close box.
    void close_box(xcb_window_t window) {
        auto atom = [&](const char* name) {
            xcb_intern_atom_reply_t* reply =
                xcb_intern_atom_reply(x_, xcb_intern_atom(x_, 0, uint16_t(std::strlen(name)), name), nullptr);
            const xcb_atom_t found = reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
            free(reply);
            return found;
        };
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = atom("WM_PROTOCOLS");
        message.data.data32[0] = atom("WM_DELETE_WINDOW");
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(x_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        xcb_flush(x_);
    }

    struct Event {
        xcb_window_t mapped = 0;
        bool damage = false;
        uint32_t time = 0;  // the server's, ms
    };
    // The next mapping or damage, waiting at most this long; none when the time is up.
    std::optional<Event> next(Clock::duration limit) {
        const auto end = Clock::now() + limit;
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(x_)) {
                Event found;
                const int type = event->response_type & 0x7F;
                if (type == XCB_MAP_NOTIFY &&
                    reinterpret_cast<xcb_map_notify_event_t*>(event)->event == root_)
                    found.mapped = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
                if (type == damage_event_) {
                    found.damage = true;
                    found.time = reinterpret_cast<xcb_damage_notify_event_t*>(event)->timestamp;
                }
                free(event);
                if (found.mapped != 0 || found.damage) return found;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0) return std::nullopt;
            pollfd fd{xcb_get_file_descriptor(x_), POLLIN, 0};
            poll(&fd, 1, int(left));
        }
    }

private:
    xcb_connection_t* x_;
    xcb_window_t root_ = 0;
    xcb_damage_damage_t damage_ = 0;
    int damage_event_ = -1;
    bool ok_ = false;
};

struct Platform {
    const char* name;
    std::vector<std::string> environment;
    xcb_window_t output = 0;  // weston's X window; 0: the program's own window
};

struct Animated {
    bool ok = false;
    Usage used;  // during the animation
    double private_growth_kb = 0;
    int pictures = 0;
    double seconds = 0;  // from the first picture to the last
};

// Damage less than this apart is one picture; the animation's are 40 ms apart or more.
constexpr uint32_t kPictureGap = 8;
// Nothing put for this long: the program stands still.
constexpr auto kQuiet = std::chrono::milliseconds(600);

// Starts a program and waits until its window (or weston's output) stands still. The window
// watched, or 0 when the program put nothing on the screen; pid 0 when it did not start.
xcb_window_t start_settled(Watcher& watcher, const Platform& platform, std::vector<std::string> command,
                           pid_t& pid) {
    std::vector<std::string> environment = platform.environment;
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (std::string& arg : command) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid = 0;
    watcher.watch(platform.output);
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) {
        pid = 0;
        return 0;
    }
    xcb_window_t window = platform.output;
    bool damaged = false;
    const auto start = Clock::now();
    while (Clock::now() - start < std::chrono::seconds(15)) {
        const auto event = watcher.next(damaged ? kQuiet : std::chrono::seconds(1));
        if (!event) {
            if (damaged) break;
            continue;
        }
        if (event->mapped != 0 && window == 0 && watcher.is_main_window_of(event->mapped, pid)) {
            window = event->mapped;
            watcher.watch(window);
        }
        damaged = damaged || event->damage;
    }
    return damaged ? window : 0;
}

// Starts a program, waits until its window stands still, presses Return, and watches the
// animation until it stands still again.
Animated animate_once(Watcher& watcher, const Platform& platform, const std::vector<std::string>& command) {
    Animated result;
    pid_t pid = 0;
    const xcb_window_t window = start_settled(watcher, platform, command, pid);
    if (pid == 0) return result;
    auto start = Clock::now();
    if (window != 0) {
        const double idle_kb = private_kb(pid);
        const Usage before = usage_of(pid);
        run_and_wait({"xdotool", "windowfocus", std::to_string(window), "key", "Return"});
        std::vector<uint32_t> pictures;
        bool middle_read = false;
        start = Clock::now();
        Usage middle;
        while (Clock::now() - start < std::chrono::seconds(40)) {
            const auto event = watcher.next(kQuiet);
            if (!event) {
                if (!pictures.empty()) break;
                continue;
            }
            if (!event->damage) continue;
            if (pictures.empty() || event->time - pictures.back() >= kPictureGap)
                pictures.push_back(event->time);
            if (!middle_read && Clock::now() - start > std::chrono::seconds(12)) {
                middle_read = true;
                result.private_growth_kb = private_kb(pid) - idle_kb;
                middle = usage_of(pid);
            }
        }
        const Usage after = usage_of(pid);
        result.ok = middle_read;
        result.used.cpu_ms = after.cpu_ms - before.cpu_ms;
        result.used.switches = after.switches - before.switches;
        result.used.threads = std::max(middle.threads, after.threads);
        result.used.names = middle.threads >= after.threads ? middle.names : after.names;
        result.pictures = int(pictures.size());
        if (pictures.size() > 1) result.seconds = (pictures.back() - pictures.front()) / 1000.0;
    }
    watcher.watch(0);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    return result;
}

// weston nested in the X server, as the Wayland test starts it; its output's X window.
struct Weston {
    pid_t pid = 0;
    std::string socket;
    xcb_window_t window = 0;
};

Weston start_weston() {
    Weston weston;
    const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR");
    if (runtime_dir == nullptr) return weston;
    weston.socket = "bench-wayland-" + std::to_string(getpid());
    const std::string log = std::string(runtime_dir) + "/" + weston.socket + ".log";
    std::vector<std::string> args = {"weston",
                                     "--backend=x11-backend.so",
                                     "--use-pixman",
                                     "--shell=kiosk-shell.so",
                                     "--idle-time=0",
                                     "--no-config",
                                     "--width=600",
                                     "--height=500",
                                     "--socket=" + weston.socket,
                                     "--log=" + log};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = environment_with({{"WAYLAND_DISPLAY", ""}});
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int failed = posix_spawnp(&weston.pid, "weston", &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return weston;
    const std::string socket_path = std::string(runtime_dir) + "/" + weston.socket;
    for (int i = 0; i < 300 && weston.window == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::string text = read_text(log);
        const std::size_t at = text.find(", window id ");
        if (at != std::string::npos && access(socket_path.c_str(), F_OK) == 0)
            weston.window = xcb_window_t(std::strtoul(text.c_str() + at + 12, nullptr, 10));
    }
    return weston;
}

void animation_figures(const std::string& folder) {
    Watcher watcher;
    if (!watcher.ok()) {
        std::printf("animation   no X server with XDamage: skipped\n");
        return;
    }
    const int pairs = ::pairs();
    const Weston weston = start_weston();
    std::vector<Platform> platforms = {{"X11", environment_with({{"QT_QPA_PLATFORM", "xcb"}})}};
    if (weston.window != 0)
        platforms.push_back(
            {"weston",
             environment_with(
                 {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", weston.socket}, {"DISPLAY", ""}}),
             weston.window});
    // rotovane and its two references, in the columns' order.
    enum { kOwn, kWhole, kChanged, kKinds };
    const std::vector<std::string> programs[kKinds] = {{folder + "/rotovane"},
                                                       {folder + "/bench_plain_animation", "whole"},
                                                       {folder + "/bench_plain_animation", "changed"}};
    const char* names[kKinds] = {"rotovane", "plain, whole window", "plain, changed rect"};
    std::printf(
        "animation   rotovane beside the same window animated the plain Qt way, repainting the whole window\n"
        "            and only the changed rectangles; %d sets of runs on each platform (the order turning "
        "round);\n            what the animation used, Return to standstill: median [interquartile range]; "
        "beside: set by set\n",
        pairs);
    std::printf("            %-7s %-31s %-21s %-21s %-21s %-21s %s\n", "", "", names[kOwn], names[kWhole],
                names[kChanged], "beside whole", "beside changed");
    for (const Platform& platform : platforms) {
        std::vector<Animated> runs[kKinds];
        for (int set = 0; set < pairs; ++set)
            for (int i = 0; i < kKinds; ++i) {
                const int which = (set + i) % kKinds;
                runs[which].push_back(animate_once(watcher, platform, programs[which]));
            }
        // Each figure of the three, and beside each reference: the ratio set by set, or for
        // counts and memory the difference; sets with a failed run left out.
        auto row = [&](const char* platform_name, const char* what, auto value, const char* format,
                       bool difference = false) {
            std::vector<double> v[kKinds];
            for (std::size_t k = 0; k < runs[kOwn].size(); ++k) {
                bool ok = true;
                for (int which = 0; which < kKinds; ++which)
                    ok = ok && k < runs[which].size() && runs[which][k].ok;
                if (!ok) continue;
                for (int which = 0; which < kKinds; ++which) v[which].push_back(value(runs[which][k]));
            }
            auto beside = [&](int reference) {
                return difference ? spread(differences(v[kOwn], v[reference]), "%+.0f")
                                  : spread(ratios(v[kOwn], v[reference]), "%.2f");
            };
            std::printf("            %-7s %-31s %-21s %-21s %-21s %-21s %s\n", platform_name, what,
                        spread(v[kOwn], format).c_str(), spread(v[kWhole], format).c_str(),
                        spread(v[kChanged], format).c_str(), beside(kWhole).c_str(),
                        beside(kChanged).c_str());
        };
        row(
            platform.name, "CPU, user + system (ms)", [](const Animated& r) { return r.used.cpu_ms; },
            "%.0f");
        row(
            "", "wake-ups, all threads (per s)",
            [](const Animated& r) { return r.seconds > 0 ? r.used.switches / r.seconds : 0; }, "%.1f");
        row(
            "", "threads", [](const Animated& r) { return double(r.used.threads); }, "%.0f", true);
        row(
            "", "private memory over idle (KB)", [](const Animated& r) { return r.private_growth_kb; },
            "%+.0f", true);
        row(
            "", "pictures on the screen", [](const Animated& r) { return double(r.pictures); }, "%.0f", true);
        row(
            "", "first to last picture (s)", [](const Animated& r) { return r.seconds; }, "%.2f");
        for (int which = 0; which < kKinds; ++which) {
            int failed = 0;
            for (const Animated& run : runs[which]) failed += !run.ok;
            if (!runs[which].empty() && runs[which].back().ok)
                std::printf("            %-7s %s threads: %s%s\n", "", names[which],
                            runs[which].back().used.names.c_str(),
                            failed ? (" (" + std::to_string(failed) + " runs failed)").c_str() : "");
        }
        if (std::getenv("BENCH_RAW"))
            for (int which = 0; which < kKinds; ++which)
                for (const Animated& run : runs[which])
                    std::printf(
                        "   %s %s: CPU %.0f ms, %.0f switches, %d threads, %+.0f KB, %d pictures, %.2f s\n",
                        platform.name, names[which], run.used.cpu_ms, run.used.switches, run.used.threads,
                        run.private_growth_kb, run.pictures, run.seconds);
    }
    if (weston.window == 0) std::printf("            weston did not start: no Wayland figures\n");
    if (weston.pid != 0) {
        kill(weston.pid, SIGTERM);
        int status = 0;
        waitpid(weston.pid, &status, 0);
    }
}
// Starts a program on the X server, presses Return, and 3 s into the animation closes its main
// window as a window manager does; the time from the request to the program's end, in ms, or a
// negative figure when it did not end within 10 s.
double close_once(Watcher& watcher, const std::vector<std::string>& command) {
    const Platform x11{"X11", environment_with({{"QT_QPA_PLATFORM", "xcb"}})};
    pid_t pid = 0;
    const xcb_window_t window = start_settled(watcher, x11, command, pid);
    if (pid == 0) return -1;
    double result = -1;
    if (window != 0) {
        run_and_wait({"xdotool", "windowfocus", std::to_string(window), "key", "Return"});
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const auto sent = Clock::now();
        watcher.close_box(window);
        while (Clock::now() - sent < std::chrono::seconds(10)) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                result = ms(Clock::now() - sent);
                pid = 0;
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    watcher.watch(0);
    if (pid != 0) {
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
    }
    return result;
}

void close_figures(const std::string& folder) {
    Watcher watcher;
    if (!watcher.ok()) {
        std::printf("close box   no X server with XDamage: skipped\n");
        return;
    }
    const int n = pairs();
    std::vector<double> times[2];
    int failed[2] = {0, 0};
    const std::vector<std::string> programs[] = {{folder + "/rotovane"}, {folder + "/bench_plain_animation"}};
    for (int pair = 0; pair < n; ++pair)
        for (int i = 0; i < 2; ++i) {
            const int which = (pair + i) % 2;
            const double t = close_once(watcher, programs[which]);
            if (t >= 0)
                times[which].push_back(t);
            else
                ++failed[which];
        }
    std::printf(
        "close box   3 s into the animation, request to end, %d pairs on the X server: rotovane %s ms, "
        "plain Qt %s ms\n",
        n, spread(times[0], "%.1f").c_str(), spread(times[1], "%.1f").c_str());
    if (failed[0] + failed[1] > 0)
        std::printf("            runs that did not end within 10 s: rotovane %d, plain Qt %d\n", failed[0],
                    failed[1]);
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as it comes, also into a file
    const std::string folder = argc > 1 ? argv[1] : ".";
    int qt_argc = 1;
    QApplication app(qt_argc, argv);
    if (part_wanted("wait")) wait_figures();
    if (part_wanted("startup")) startup_figures(folder);
    if (part_wanted("animation")) animation_figures(folder);
    if (part_wanted("close")) close_figures(folder);
    return 0;
}
