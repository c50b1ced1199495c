// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
// The paced wait serves the desktop while the user's input waits for the handler: clicks, keys
// and access keys made during a wait run after the handler, in their order; no handler starts
// inside another; the main window's close box ends the handler at its wait; a second window
// closed during a wait hides at once; a run-time error is reported after the handler.

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <new>
#include <optional>
#include <stdexcept>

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
};
constexpr std::string_view kTabOrder[] = {"Command1", "Command2", "Command3", "Command4", "Command5",
                                          "Text1"};
constexpr rt::Window kWaiting{.name = "Waiting", .caption = "Bekleme", .width = 4200, .height = 2000,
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

    void close_box_during_a_wait_ends_the_program() {
        rt::show(kOther);
        QTimer::singleShot(100, rt::widget_of(*form_),
                           [this] { rt::widget_of(*form_)->windowHandle()->close(); });
        QTest::mouseClick(rt::control_of(*form_, "Command1"), Qt::LeftButton);
        // The handler stopped at its wait, as end stops it, and every window closed.
        QCOMPARE(journal.lines, QStringList{"wait begins"});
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
