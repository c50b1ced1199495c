// Prints the figures the programs are held to:
//  - the idle wait: lateness against its schedule and CPU time, over 50 waits of 0.1 s;
//  - start-up: time from starting a program to its window painted on the X server, peak and
//    private memory, for each program beside a bare Qt window (runs alternate; medians;
//    BENCH_RAW=1 prints every run's time as well);
//  - rotovane's animation with real waits: wall time, CPU time, and how long each picture takes
//    from the end of the previous wait until it is on the screen.
// Usage: bench <folder of the programs>   (needs DISPLAY; ./bench sets it up)

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "animation/form1.h"
#include "runtime/form_access.h"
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
Start start_once(xcb_connection_t* x, xcb_window_t root, const std::string& path) {
    Start result;
    const auto t0 = Clock::now();
    pid_t pid = 0;
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) != 0) return result;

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
    (void)root;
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

    // Rounds of every program, each run right after a run of the bare window: a machine that
    // gets busier or quieter meanwhile moves both figures of a pair alike.
    constexpr int kRuns = 21;
    const char* programs[] = {"rotovane", "headloss", "Vedovez", "fourops"};
    struct Figures {
        std::vector<double> bare_ms, bare_peak, bare_private, ms, peak, priv;
    };
    std::map<std::string, Figures> figures;
    for (int i = 0; i < kRuns; ++i) {
        for (const char* program : programs) {
            const Start bare = start_once(x, root, folder + "/bench_bare_window");
            const Start run = start_once(x, root, folder + "/" + program);
            Figures& f = figures[program];
            f.bare_ms.push_back(bare.shown_ms);
            f.bare_peak.push_back(bare.peak_kb);
            f.bare_private.push_back(bare.private_kb);
            f.ms.push_back(run.shown_ms);
            f.peak.push_back(run.peak_kb);
            f.priv.push_back(run.private_kb);
        }
    }
    std::printf("start-up    %d runs of each program, each after a run of a bare Qt window; medians\n",
                kRuns);
    std::printf("            %-9s %9s %9s %7s %11s %11s %13s\n", "program", "shown ms", "bare ms", "ratio",
                "peak KB", "private KB", "vs bare KB");
    for (const char* program : programs) {
        const Figures& f = figures[program];
        if (std::getenv("BENCH_RAW")) {
            auto dump = [](const char* what, std::vector<double> v) {
                std::sort(v.begin(), v.end());
                std::printf("   %s", what);
                for (double d : v) std::printf(" %.1f", d);
                std::printf("\n");
            };
            dump("bare", f.bare_ms);
            dump(program, f.ms);
        }
        std::printf("            %-9s %9.1f %9.1f %7.3f %11.0f %11.0f %+6.0f/%+6.0f\n", program, median(f.ms),
                    median(f.bare_ms), median(f.ms) / median(f.bare_ms), median(f.peak), median(f.priv),
                    median(f.peak) - median(f.bare_peak), median(f.priv) - median(f.bare_private));
    }
    xcb_disconnect(x);
}

void animation_figures() {
    rt::prepare_application();
    rt::Form& form = rt::form(rotovane::kForm1);
    rt::widget_of(form)->show();
    if (!QTest::qWaitForWindowExposed(rt::widget_of(form))) {
        std::printf("animation   window not shown: skipped\n");
        return;
    }
    std::vector<double> to_screen;
    auto last_wake = Clock::now();
    std::optional<rt::seams::IdleHookGuard> hook;
    hook.emplace([&](std::int64_t steps) {
        to_screen.push_back(ms(Clock::now() - last_wake));
        rt::sleep_steps(steps);
        last_wake = Clock::now();
    });
    const double cpu_before = cpu_seconds();
    const auto start = Clock::now();
    QTest::mouseClick(rt::control_of(form, "Command1"), Qt::LeftButton);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = cpu_seconds() - cpu_before;
    hook.reset();
    if (!to_screen.empty()) to_screen.erase(to_screen.begin());  // the first follows the click itself
    std::printf(
        "animation   %zu pictures: wall %.2f s, CPU %.3f s (%.2f%%); to screen median %.3f ms, max %.3f ms\n",
        to_screen.size() + 1, wall, cpu, 100.0 * cpu / wall, median(to_screen), maximum(to_screen));
    rt::unload_all();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : ".";
    int qt_argc = 1;
    QApplication app(qt_argc, argv);
    wait_figures();
    startup_figures(folder);
    animation_figures();
    return 0;
}
