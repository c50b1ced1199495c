// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
// The paced wait serves the desktop while the user's input waits for the handler: clicks, keys
// and access keys made during a wait run after the handler, in their order, and a dimmed
// button's not at all; no handler starts inside another; a long run of waits keeps to its
// schedule; the main window's close box ends the handler at its wait, at once; a second window
// closed during a wait hides at once; a run-time error is reported after the handler; a runtime
// ends its parts in their order.

#include <unistd.h>

#include <QAccessible>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "runtime/form_access.h"
#include "runtime/pacing.h"
#include "runtime/program.h"
#include "runtime/runtime.h"
#include "runtime/seams.h"
#include "tests/test_support.h"

namespace {

struct Journal {
    QStringList lines;
    int depth = 0;                                  // handlers on the stack now
    int max_depth = 0;                              // the most ever at once
    int ends = 0;                                   // the program ended
    const test::MessageBoxCloser* boxes = nullptr;  // closes the error boxes, counting them
};
Journal journal;

// Every handler notes its start and end, so that one inside another shows.
struct Entered {
    explicit Entered(const char* name) : name(name) {
        journal.max_depth = qMax(journal.max_depth, ++journal.depth);
    }
    ~Entered() { --journal.depth; }
    const char* name;
};

void note(rt::Form&) {
    Entered entered("note");
    journal.lines << QStringLiteral("note");
}

// A second window, as a help window is.
// clang-format off
constexpr rt::Control kOtherControls[] = {
    {.name = "Command1", .kind = rt::Kind::CommandButton, .text = "Tamam", .left = 120, .top = 120,
     .width = 1215, .height = 495, .on_click = note},
};
constexpr std::string_view kOtherTabOrder[] = {"Command1"};
constexpr rt::Window kOther{.name = "Other", .caption = "Öteki", .width = 1500, .height = 800,
                            .controls = kOtherControls, .tab_order = kOtherTabOrder};
// clang-format on

constexpr std::int64_t kWaitSteps = 4 * rt::kStepsPerTenthSecond;  // 0.4 s

void wait_a_while(rt::Form& form) {
    Entered entered("wait");
    journal.lines << QStringLiteral("wait begins");
    rt::idle_count(kWaitSteps);
    journal.lines << QStringLiteral("wait ends, Text1 %1").arg(rt::text_of(form, "Text1"));
    if (rt::is_loaded(kOther))
        journal.lines << (rt::widget_of(rt::form(kOther))->isVisible()
                              ? QStringLiteral("other window shown")
                              : QStringLiteral("other window hidden"));
}
void read_box(rt::Form& form) {
    Entered entered("read");
    journal.lines << QStringLiteral("read %1").arg(rt::text_of(form, "Text1"));
}
void wait_then_fail(rt::Form&) {
    Entered entered("fail");
    rt::idle_count(kWaitSteps);
    journal.lines << QStringLiteral("fails");
    (void)(rt::Number(1) / rt::Number(0));
}
// Fails in every way a handler can: the failure to raise is chosen by the test.
std::function<void()> failure;
void fail_some_way(rt::Form& form) {
    Entered entered("fail some way");
    rt::set_text_of(form, "Text1", QStringLiteral("değişti"));  // written before the failure: it stays
    failure();
}
void note_boxes(rt::Form&) {
    Entered entered("boxes");
    journal.lines << QStringLiteral("after %1 box").arg(journal.boxes->count());
}
void wait_then_note_boxes(rt::Form&) {
    Entered entered("wait, boxes");
    rt::idle_count(kWaitSteps);
    journal.lines << QStringLiteral("waited, after %1 box").arg(journal.boxes->count());
}
// Far longer than the close box takes to end it.
void wait_long(rt::Form&) {
    Entered entered("long");
    journal.lines << QStringLiteral("wait begins");
    rt::idle_count(30 * rt::kStepsPerTenthSecond);
    journal.lines << QStringLiteral("long wait ends");
}
// An animation's rhythm: pictures of 20 ms, the drawing of each taking half of that. The
// handler's work falls inside the waits, on their schedule.
constexpr int kPictures = 50;
constexpr auto kPictureWork = std::chrono::milliseconds(10);
std::chrono::nanoseconds work_done{};
void animate(rt::Form&) {
    Entered entered("animate");
    work_done = {};
    for (int picture = 0; picture < kPictures; ++picture) {
        rt::idle_count(rt::kStepsPerTenthSecond / 5);
        const auto from = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(kPictureWork);
        work_done += std::chrono::steady_clock::now() - from;
    }
    journal.lines << QStringLiteral("animated");
}

// clang-format off
constexpr rt::Control kControls[] = {
    {.name = "Command1", .kind = rt::Kind::CommandButton, .text = "Bekle", .left = 120, .top = 120,
     .width = 1215, .height = 495, .on_click = wait_a_while},
    {.name = "Command2", .kind = rt::Kind::CommandButton, .text = "&Not", .left = 1440, .top = 120,
     .width = 1215, .height = 495, .on_click = note},
    {.name = "Command3", .kind = rt::Kind::CommandButton, .text = "Oku", .left = 2760, .top = 120,
     .width = 1215, .height = 495, .on_click = read_box},
    {.name = "Command4", .kind = rt::Kind::CommandButton, .text = "Hata", .left = 120, .top = 720,
     .width = 1215, .height = 495, .on_click = wait_then_fail},
    {.name = "Command5", .kind = rt::Kind::CommandButton, .text = "Kutu", .left = 1440, .top = 720,
     .width = 1215, .height = 495, .on_click = note_boxes},
    {.name = "Text1", .kind = rt::Kind::TextBox, .text = "12", .left = 2760, .top = 720,
     .width = 1215, .height = 360},
    {.name = "Command6", .kind = rt::Kind::CommandButton, .text = "Boz", .left = 120, .top = 1320,
     .width = 1215, .height = 495, .on_click = fail_some_way},
    {.name = "Command7", .kind = rt::Kind::CommandButton, .text = "Say", .left = 1440, .top = 1320,
     .width = 1215, .height = 495, .on_click = wait_then_note_boxes},
    {.name = "Command8", .kind = rt::Kind::CommandButton, .text = "Uzun", .left = 2760, .top = 1320,
     .width = 1215, .height = 495, .on_click = wait_long},
    {.name = "Command9", .kind = rt::Kind::CommandButton, .text = "Oynat", .left = 120, .top = 1920,
     .width = 1215, .height = 495, .on_click = animate},
};
constexpr std::string_view kTabOrder[] = {"Command1", "Command2", "Command3", "Command4", "Command5",
                                          "Text1"};
constexpr rt::Window kWaiting{.name = "Waiting", .caption = "Bekleme", .width = 4200, .height = 2600,
                              .controls = kControls, .tab_order = kTabOrder};

// clang-format on
static_assert(rt::is_consistent(kWaiting) && rt::is_consistent(kOther));

}  // namespace

using Action = std::function<void(rt::Form&)>;
Q_DECLARE_METATYPE(Action)

class WaitingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        TEST_SKIP_ON_A_SMALL_SCREEN();
        rt::prepare_application();
        end_hook_.emplace([] { ++journal.ends; });
    }
    void init() {
        journal = Journal{};
        form_ = &rt::start(kWaiting);
        QVERIFY(test::show_and_activate(rt::widget_of(*form_)));
    }
    void cleanup() { rt::unload_all(); }

    // What the user does during the wait, and what the journal says once all has run.
    void input_during_a_wait_runs_after_the_handler_data() {
        QTest::addColumn<Action>("during_wait");
        QTest::addColumn<QStringList>("expected");
        const QStringList wait = {"wait begins", "wait ends, Text1 12"};
        QTest::newRow("a click on another button")
            << Action([](rt::Form& f) { test::queue_click(rt::control_of(f, "Command2")); })
            << wait + QStringList{"note"};
        QTest::newRow("keys typed into a box, then a button that reads it") << Action([](rt::Form& f) {
            test::type_text(rt::control_of(f, "Text1"), QStringLiteral("7ş"));
            test::queue_click(rt::control_of(f, "Command3"));
        }) << wait + QStringList{"read 7ş12"};  // typed where the cursor stood
        QTest::newRow("an access key (Alt+N)") << Action([](rt::Form& f) {
            QTest::keyClick(rt::control_of(f, "Command1"), Qt::Key_N, Qt::AltModifier);
        }) << wait + QStringList{"note"};
        QTest::newRow("clicks keep their order") << Action([](rt::Form& f) {
            test::queue_click(rt::control_of(f, "Command3"));
            test::queue_click(rt::control_of(f, "Command2"));
            test::queue_click(rt::control_of(f, "Command3"));
        }) << wait + QStringList{"read 12", "note", "read 12"};
        QTest::newRow("a click by another way than the pointer (an accessibility action)")
            << Action([](rt::Form& f) { static_cast<QPushButton*>(rt::control_of(f, "Command2"))->click(); })
            << wait + QStringList{"note"};
        // Dimmed by the time the handler returns: refused as a dimmed button refuses a click.
        QTest::newRow("a click on a button dimmed by then") << Action([](rt::Form& f) {
            test::queue_click(rt::control_of(f, "Command2"));
            rt::control_of(f, "Command2")->setEnabled(false);
        }) << wait;
        // The action's click runs from the event loop, while the button is enabled still.
        auto dim_soon = [](rt::Form& f) {
            QTimer::singleShot(50, rt::widget_of(f),
                               [&f] { rt::control_of(f, "Command2")->setEnabled(false); });
        };
        auto press_by_action = [](QWidget* button) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
            face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        };
        QTest::newRow("an accessibility action on a button dimmed by then")
            << Action([dim_soon, press_by_action](rt::Form& f) {
                   press_by_action(rt::control_of(f, "Command2"));
                   dim_soon(f);
               })
            << wait;
        QTest::newRow("the running button clicked again: its handler runs once more, after")
            << Action([](rt::Form& f) { static_cast<QPushButton*>(rt::control_of(f, "Command1"))->click(); })
            << wait + wait;
    }
    void input_during_a_wait_runs_after_the_handler() {
        QFETCH(Action, during_wait);
        QFETCH(QStringList, expected);
        QTimer::singleShot(100, rt::widget_of(*form_), [this, during_wait] { during_wait(*form_); });
        QTest::mouseClick(rt::control_of(*form_, "Command1"), Qt::LeftButton);
        QTRY_COMPARE(journal.lines, expected);
        QTest::qWait(100);  // and nothing more comes
        QCOMPARE(journal.lines, expected);
        QCOMPARE(journal.max_depth, 1);
    }

    // A wait lasts what its steps say: never less, and late by no more than a busy machine
    // (two cores, other work beside) makes it.
    void a_wait_keeps_to_its_time() {
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(rt::control_of(*form_, "Command1"), Qt::LeftButton);
        const qint64 ms = clock.elapsed();
        QCOMPARE(journal.lines.size(), 2);
        QVERIFY2(ms >= 395 && ms <= 400 + kLateness, qPrintable(QString::number(ms)));
    }

    // Consecutive waits of one handler keep to one schedule, but a click that comes after a
    // pause starts a schedule of its own: its waits are waited in full, however soon after the
    // last one it comes.
    void a_later_click_waits_in_full_data() {
        QTest::addColumn<int>("pause");
        QTest::newRow("0.3 s after the last wait") << 300;
        QTest::newRow("1.5 s after the last wait") << 1500;
    }
    void a_later_click_waits_in_full() {
        QFETCH(int, pause);
        QTest::mouseClick(rt::control_of(*form_, "Command1"), Qt::LeftButton);
        QTest::qWait(pause);
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(rt::control_of(*form_, "Command1"), Qt::LeftButton);
        const qint64 ms = clock.elapsed();
        QCOMPARE(journal.lines.size(), 4);
        QVERIFY2(ms >= 395 && ms <= 400 + kLateness, qPrintable(QString::number(ms)));
    }

    // The waits of an animation keep to one schedule: the handler's work between them falls
    // within their time. Were each wait counted from its own start, the whole run would be late
    // by all the work done (here half of its time).
    void a_long_run_of_waits_keeps_to_its_schedule() {
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(rt::control_of(*form_, "Command9"), Qt::LeftButton);
        const std::chrono::nanoseconds elapsed(clock.nsecsElapsed());
        QCOMPARE(journal.lines, QStringList{"animated"});
        const auto waits = kPictures * rt::steps_duration(rt::kStepsPerTenthSecond / 5);
        QVERIFY(work_done >= kPictures * kPictureWork);
        QVERIFY2(elapsed >= waits && elapsed < waits + work_done / 2,
                 qPrintable(QStringLiteral("%1 ms for %2 ms of waits and %3 ms of work")
                                .arg(elapsed.count() / 1'000'000)
                                .arg(waits.count() / 1'000'000)
                                .arg(work_done.count() / 1'000'000)));
    }

    // What was held during a handler comes after it, also when another handler starts before
    // it has come (a click just after the first handler returned): then after that one too,
    // not during its waits. Here what was held is a click and the report of a failure in Qt's
    // own handling of an event.
    void what_was_held_waits_for_a_handler_started_before_it_came() {
        struct Throws : QObject {
            bool event(QEvent* event) override {
                if (event->type() == QEvent::User) throw std::bad_alloc();
                return QObject::event(event);
            }
        } throws;
        test::MessageBoxCloser closer;
        journal.boxes = &closer;
        QTimer::singleShot(100, rt::widget_of(*form_), [this, &throws] {
            QCoreApplication::postEvent(&throws, new QEvent(QEvent::User));
            test::queue_click(rt::control_of(*form_, "Command2"));
        });
        QTest::mouseClick(rt::control_of(*form_, "Command1"), Qt::LeftButton);
        QTest::mouseClick(rt::control_of(*form_, "Command7"), Qt::LeftButton);
        QTRY_COMPARE(journal.lines,
                     (QStringList{"wait begins", "wait ends, Text1 12", "waited, after 0 box", "note"}));
        QTRY_COMPARE(closer.count(), 1);
        QCOMPARE(journal.max_depth, 1);
    }

    void close_box_during_a_wait_ends_the_program() {
        rt::show(kOther);
        QTimer::singleShot(100, rt::widget_of(*form_),
                           [this] { rt::widget_of(*form_)->windowHandle()->close(); });
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(rt::control_of(*form_, "Command8"), Qt::LeftButton);
        const qint64 ms = clock.elapsed();
        // The handler stopped at its wait, as end stops it, at once: not at the wait's end, 3 s
        // on. Every window closed.
        QCOMPARE(journal.lines, QStringList{"wait begins"});
        QVERIFY2(ms < 1500, qPrintable(QString::number(ms)));
        QCOMPARE(journal.ends, 1);
        QVERIFY(!rt::widget_of(*form_)->isVisible());
        QVERIFY(!rt::widget_of(rt::form(kOther))->isVisible());
    }

    void closing_another_window_during_a_wait_hides_it_at_once() {
        rt::show(kOther);
        QVERIFY(QTest::qWaitForWindowExposed(rt::widget_of(rt::form(kOther))));
        QTimer::singleShot(100, rt::widget_of(*form_),
                           [] { rt::widget_of(rt::form(kOther))->windowHandle()->close(); });
        QTest::mouseClick(rt::control_of(*form_, "Command1"), Qt::LeftButton);
        QCOMPARE(journal.lines, (QStringList{"wait begins", "wait ends, Text1 12", "other window hidden"}));
        QCOMPARE(journal.ends, 0);
        QVERIFY(rt::widget_of(*form_)->isVisible());
    }

    void an_error_is_reported_after_the_handler_and_queued_input_follows_the_report() {
        test::MessageBoxCloser closer;
        journal.boxes = &closer;
        QTimer::singleShot(100, rt::widget_of(*form_),
                           [this] { test::queue_click(rt::control_of(*form_, "Command5")); });
        QTest::mouseClick(rt::control_of(*form_, "Command4"), Qt::LeftButton);
        QTRY_COMPARE(journal.lines, (QStringList{"fails", "after 1 box"}));
        QCOMPARE(closer.count(), 1);
        QCOMPARE(closer.text(), rt::error_message(rt::ErrorCode::DivisionByZero));
    }

    // Whatever a handler throws ends in one Turkish report; the program goes on, its boxes as
    // the handler left them.
    void any_failure_of_a_handler_is_reported_and_survived_data() {
        QTest::addColumn<std::function<void()>>("raise");
        QTest::addColumn<QString>("report");
        QTest::newRow("a run-time error")
            << std::function<void()>([] { throw rt::RuntimeError(rt::ErrorCode::Overflow); })
            << rt::error_message(rt::ErrorCode::Overflow);
        QTest::newRow("memory exhausted") << std::function<void()>([] { throw std::bad_alloc(); })
                                          << "Bellek yetersiz:\n\nBu işlem için yeterli bellek yok.";
        QTest::newRow("a standard exception")
            << std::function<void()>([] { throw std::length_error("basic_string::_M_create"); })
            << "İç hata:\n\nProgramda beklenmeyen bir hata oluştu (basic_string::_M_create).";
        QTest::newRow("something else thrown") << std::function<void()>([] { throw 42; })
                                               << "İç hata:\n\nProgramda beklenmeyen bir hata oluştu.";
    }
    void any_failure_of_a_handler_is_reported_and_survived() {
        QFETCH(std::function<void()>, raise);
        QFETCH(QString, report);
        failure = raise;
        test::MessageBoxCloser closer;
        QTest::mouseClick(rt::control_of(*form_, "Command6"), Qt::LeftButton);
        QTRY_COMPARE(closer.count(), 1);
        QCOMPARE(closer.text(), report);
        QCOMPARE(rt::text_of(*form_, "Text1"), QStringLiteral("değişti"));
        QCOMPARE(journal.ends, 0);
        // and the program goes on
        QTest::mouseClick(rt::control_of(*form_, "Command2"), Qt::LeftButton);
        QCOMPARE(journal.lines, QStringList{"note"});
        QCOMPARE(closer.count(), 1);
    }

    // Memory running out in Qt's own handling of an event (a paste too large), not in a handler.
    // A runtime a test makes holds windows of its own and ends them with itself; the one before
    // is then current again, its windows as they were.
    void a_runtime_ends_the_windows_it_holds() {
        QPointer<QWidget> own_window;
        {
            rt::seams::OwnRuntime own;
            QVERIFY(!rt::is_loaded(kWaiting));
            own_window = rt::widget_of(rt::start(kOther));
            QVERIFY(rt::is_loaded(kOther));
        }
        QVERIFY(own_window.isNull());
        QVERIFY(!rt::is_loaded(kOther));
        QVERIFY(rt::is_loaded(kWaiting));
        QCOMPARE(&rt::form(kWaiting), form_);
    }

    // A runtime ends its parts in their order: the windows with their hooks, then the pacer,
    // whose kernel timer is closed, then the generator and the print seam. Each part here holds
    // a test's hook that notes its end, and whether the pacer's timer was open then.
    void a_runtime_ends_its_parts_in_their_order() {
        struct EndNote {
            QString part;
            QStringList* ends;
            int timers;  // open before the runtime was made
            ~EndNote() {
                *ends << part + (open_timers() > timers ? QStringLiteral(", timer open")
                                                        : QStringLiteral(", timer closed"));
            }
        };
        QStringList ends;
        const int timers = open_timers();
        {
            rt::seams::OwnRuntime own;
            auto note_end = [&](const char* part) {
                return std::make_shared<EndNote>(QString::fromUtf8(part), &ends, timers);
            };
            // Handed to the runtime's parts, which end them.
            rt::seams::detail::set_end_hook([n = note_end("windows")] {});
            rt::seams::detail::set_random_source([n = note_end("generator")] { return 0.5f; });
            rt::seams::detail::set_print_observer(
                [n = note_end("print seam")](const rt::Form&, const QString&, double, double) {});
            rt::idle_count(rt::kStepsPerTenthSecond / 100);  // a real wait, on the pacer's timer
            QCOMPARE(open_timers(), timers + 1);
        }
        QCOMPARE(ends,
                 (QStringList{"windows, timer open", "generator, timer closed", "print seam, timer closed"}));
        QCOMPARE(open_timers(), timers);
    }

    void a_failure_outside_the_handlers_is_reported_and_survived() {
        struct Throws : QObject {
            bool eventFilter(QObject*, QEvent* event) override {
                if (event->type() == QEvent::KeyPress) throw std::bad_alloc();
                return false;
            }
        } throws;
        QWidget* box = rt::control_of(*form_, "Text1");
        box->installEventFilter(&throws);
        test::MessageBoxCloser closer;
        QTest::keyClick(box, Qt::Key_A);
        box->removeEventFilter(&throws);
        QTRY_COMPARE(closer.count(), 1);
        QCOMPARE(closer.text(), QStringLiteral("Bellek yetersiz:\n\nBu işlem için yeterli bellek yok."));
        QCOMPARE(rt::text_of(*form_, "Text1"), QStringLiteral("12"));
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClick(box, Qt::Key_3);
        QCOMPARE(rt::text_of(*form_, "Text1"), QStringLiteral("123"));
    }

private:
    // The kernel timers the process has open.
    static int open_timers() {
        int count = 0;
        for (const QString& fd : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System)) {
            char target[64] = {};
            const QByteArray path = QByteArrayLiteral("/proc/self/fd/") + fd.toLatin1();
            if (readlink(path.constData(), target, sizeof target - 1) > 0 &&
                std::string_view(target) == "anon_inode:[timerfd]")
                ++count;
        }
        return count;
    }

    // What a wait may be late by on a busy machine; a wait late by a whole picture or more is a fault.
    static constexpr qint64 kLateness = 300;

    rt::Form* form_ = nullptr;
    std::optional<rt::seams::EndHookGuard> end_hook_;
};

// With the programs' own application object, which reports what escapes Qt's event handling.
int main(int argc, char** argv) {
    rt::Application app(argc, argv, rt::seams::runtime());
    QTEST_SET_MAIN_SOURCE_PATH
    WaitingTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_waiting.moc"
