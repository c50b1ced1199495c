// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
// Monkey tests: thousands of random clicks, keys, typed and pasted texts on each program, with
// error boxes dismissed as they come and the program started again when it ends itself. Nothing
// may crash or hang, and a box the user did not type into keeps its text.

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTest>
#include <optional>

#include "animation/form1.h"
#include "animation/form2.h"
#include "four_ops/form1.h"
#include "number_draw/form1.h"
#include "pressure_loss/form1.h"
#include "runtime/form_access.h"
#include "runtime/pacing.h"
#include "runtime/program.h"
#include "runtime/seams.h"
#include "tests/test_support.h"

// Runs four program windows, one data row each, through a loop of weighted random actions drawn
// from a seeded generator. Each pass records the text of the reachable boxes, performs one action,
// lets Qt handle the queued events and compares the texts again. The hooks installed in
// initTestCase must be in place before the first start: one turns a program's request to end into
// the flag ended_, which the loop polls to restart it, the other decides how waits finish.
Q_DECLARE_METATYPE(const rt::Window*)

namespace {

// The loop stops at whichever limit comes first, so a slow machine may handle fewer events.
constexpr int kEvents = 3000;
constexpr qint64 kTimeLimitMs = 60'000;

const QStringList& nasty_texts() {
    // Several entries sit at the edges of a double: 1.79769313486232E+308 is rounded up past the
    // largest finite value and overflows, 4.9e-324 is the smallest denormal, and 1e200 is finite
    // but its square is not.
    static const QStringList texts = {
        QString(5000, u'9'),
        QStringLiteral("1e308"),
        QStringLiteral("-1e308"),
        QStringLiteral("1.7976931348623157e308"),
        QStringLiteral("1.79769313486232E+308"),
        QStringLiteral("4.9e-324"),
        QStringLiteral("1e-320"),
        QStringLiteral("0"),
        QStringLiteral("-0"),
        QStringLiteral("."),
        QStringLiteral("-"),
        QStringLiteral("2,5"),
        QStringLiteral("   7   "),
        QStringLiteral("NaN"),
        QStringLiteral("inf"),
        QStringLiteral("0x1F"),
        QStringLiteral("ğüşıöç ĞÜŞİÖÇ"),
        QStringLiteral("\u202eters\u202c"),
        QStringLiteral("💥🙂"),
        QStringLiteral("\t\u0001\u007f"),
        QStringLiteral("1e200"),
        QString(300, u'x'),
    };
    return texts;
}

QString random_text(QRandomGenerator& rng) {
    // bounded(3) gives 0, 1 or 2, so two texts in three come from the list. The rest have 1 to 39
    // characters, upper bounds being exclusive.
    if (rng.bounded(3) > 0) return nasty_texts()[rng.bounded(int(nasty_texts().size()))];
    QString text;
    const int length = rng.bounded(1, 40);
    for (int i = 0; i < length; ++i) text += QChar(char16_t(rng.bounded(0x20, 0x2FF)));
    return text;
}

QString text_of(QWidget* widget) {
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
    if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) return edit->toPlainText();
    return {};
}

}  // namespace

class MonkeyTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        TEST_SKIP_ON_A_SMALL_SCREEN();
        rt::prepare_application();
        // Only the flag is raised here; unloading waits for the top of the loop, after the current
        // event has been handled.
        end_hook_.emplace([this] { ended_ = true; });
        // The animation and the draw run without waiting, the animation cut short after a
        // revolution so that thousands of events stay within a minute.
        idle_hook_.emplace([this](std::int64_t) {
            // Waits 25, 50, 75 and so on are cut short. The count runs on from one row to the
            // next.
            return ++waits_ % 25 == 0 ? rt::seams::AfterWait::CutShort : rt::seams::AfterWait::GoOn;
        });
    }

    void monkey_data() {
        QTest::addColumn<const rt::Window*>("window");
        QTest::addColumn<quint32>("seed");
        QTest::newRow("rotovane") << &rotovane::kForm1 << 2026'12'21u;
        QTest::newRow("headloss") << &headloss::kForm1 << 2026'12'22u;
        QTest::newRow("Vedovez") << &vedovez::kForm1 << 2026'12'23u;
        QTest::newRow("fourops") << &fourops::kForm1 << 2026'12'24u;
    }
    void monkey() {
        QFETCH(const rt::Window*, window);
        QFETCH(quint32, seed);
        QRandomGenerator rng(seed);
        test::MessageBoxCloser closer;
        // The last event of the previous row may have left the flag set, which would count as a
        // restart here.
        ended_ = false;
        int restarts = 0, events = 0;
        rt::Form* form = &rt::start(*window);
        QVERIFY(QTest::qWaitForWindowExposed(rt::widget_of(*form)));
        QElapsedTimer timer;
        timer.start();

        for (; events < kEvents && timer.elapsed() < kTimeLimitMs; ++events) {
            if (ended_) {
                ++restarts;
                ended_ = false;
                rt::unload_all();
                // The old pointer belongs to an unloaded form, so it is replaced before anything
                // uses it. The same pass then goes on to perform an action.
                form = &rt::start(*window);
                QVERIFY(QTest::qWaitForWindowExposed(rt::widget_of(*form)));
            }
            // The windows the user can reach now, and the texts of their boxes.
            std::vector<rt::Form*> forms = {form};
            // The loaded check comes first, so the second form is looked up only once it exists.
            if (window == &rotovane::kForm1 && rt::is_loaded(rotovane::kForm2) &&
                rt::widget_of(rt::form(rotovane::kForm2))->isVisible())
                forms.push_back(&rt::form(rotovane::kForm2));
            std::vector<std::pair<QWidget*, QString>> boxes;
            for (rt::Form* f : forms)
                for (const rt::Control& c : f->table().controls)
                    if (c.kind == rt::Kind::TextBox && !c.name.empty()) {
                        QWidget* box = rt::control_of(*f, c.name);
                        boxes.emplace_back(box, text_of(box));
                    }
            // Read before the action, because a click can move the focus; the comparison below
            // exempts the box that had it beforehand.
            QWidget* focus = QApplication::focusWidget();
            rt::Form* target = forms[rng.bounded(int(forms.size()))];
            // The ranges give 40% clicks, 20% editing and navigation keys, 10% Alt with a letter,
            // 18% typing, 9% pasting, 2% select all and 1% closing. A draw of 73, for example,
            // types text.
            const int action = rng.bounded(100);

            if (action < 40) {
                const auto& controls = target->table().controls;
                QWidget* control = rt::control_of(*target, controls[rng.bounded(int(controls.size()))].name);
                // The point is relative to the control: a width of 80 gives 0 to 79. qMax keeps
                // the range from being empty when a size is zero.
                const QPoint at(rng.bounded(qMax(1, control->width())),
                                rng.bounded(qMax(1, control->height())));
                QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, at);
            } else if (action < 60) {
                static const Qt::Key keys[] = {
                    Qt::Key_Tab,    Qt::Key_Backtab,   Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space,
                    Qt::Key_Escape, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Left,  Qt::Key_Right,
                    Qt::Key_Home,   Qt::Key_End,       Qt::Key_Up,     Qt::Key_Down};
                QTest::keyClick(focus ? focus : rt::widget_of(*target),
                                keys[rng.bounded(int(std::size(keys)))]);
            } else if (action < 70) {
                static const Qt::Key letters[] = {Qt::Key_Y, Qt::Key_Ccedilla, Qt::Key_A, Qt::Key_H,
                                                  Qt::Key_K};
                QTest::keyClick(focus ? focus : rt::widget_of(*target),
                                letters[rng.bounded(int(std::size(letters)))], Qt::AltModifier);
            } else if (action < 88) {
                if (focus) test::type_text(focus, random_text(rng).left(40));  // long texts are pasted
            } else if (action < 97) {
                // The clipboard takes the whole text, so all 5000 nines are offered at once, where
                // typing stops at 40.
                QApplication::clipboard()->setText(random_text(rng));
                if (focus) QTest::keyClick(focus, Qt::Key_V, Qt::ControlModifier);
            } else if (action < 99) {
                // With everything selected, the next typed or pasted text replaces the content
                // instead of adding to it.
                QTest::keyClick(focus ? focus : rt::widget_of(*target), Qt::Key_A, Qt::ControlModifier);
            } else {
                rt::widget_of(*target)->close();  // the close box
            }
            // Work the action left in the queue runs before the comparison, so a change it makes
            // is reported under this event's number.
            QCoreApplication::processEvents();

            // A box keeps its text unless it had the focus (the user typed into it) or the
            // program wrote its result there.
            if (ended_) continue;
            for (const auto& [box, before] : boxes) {
                // The loaded check precedes text_of, since the recorded pointers are of no use
                // once the main window is unloaded.
                if (box == focus || !rt::is_loaded(*window)) continue;
                const bool result_box = box->objectName() == QLatin1String("Text3") ||
                                        box->objectName() == QLatin1String("Text4");
                if (!result_box)
                    QVERIFY2(
                        text_of(box) == before,
                        qPrintable(
                            QStringLiteral("%1 changed at event %2").arg(box->objectName()).arg(events)));
            }
        }
        // Printed before the minimum is checked, so a run that falls short still shows its counts.
        qInfo("%s: %d events in %lld ms, %d restarts, %d error boxes", QTest::currentDataTag(), events,
              timer.elapsed(), restarts, closer.count());
        // A run stopped by the clock must still average no more than about 60 ms an event: 60,000
        // ms over 1000 events.
        QVERIFY(events >= 1000);
        rt::unload_all();
    }

private:
    bool ended_ = false;
    int waits_ = 0;
    // Both guards stay empty until initTestCase fills them, then last as long as the test object,
    // across all rows.
    std::optional<rt::seams::IdleHookGuard> idle_hook_;
    std::optional<rt::seams::EndHookGuard> end_hook_;
};

QTEST_MAIN(MonkeyTest)
#include "tst_monkey.moc"
