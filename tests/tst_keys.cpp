// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
// Keys reach whom they are for: a screen reader sees every key first, also while a handler
// runs, and a key it keeps never reaches the program; the keypad's decimal key types the
// decimal point in every single-line box, whatever the keyboard layout sends from it.

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <optional>

#include "four_ops/form1.h"
#include "pressure_loss/form1.h"
#include "runtime/form_access.h"
#include "runtime/pacing.h"
#include "runtime/program.h"
#include "runtime/seams.h"
#include "tests/test_support.h"

Q_DECLARE_METATYPE(const rt::Window*)

namespace {

QStringList journal;
bool handler_running = false;

void wait_a_while(rt::Form&) {
    handler_running = true;
    journal << QStringLiteral("wait begins");
    rt::idle_count(4 * rt::kStepsPerTenthSecond);
    journal << QStringLiteral("wait ends");
    handler_running = false;
}
void note(rt::Form&) { journal << QStringLiteral("note"); }

// clang-format off
constexpr rt::Control kControls[] = {
    {.name = "Command1", .kind = rt::Kind::CommandButton, .text = "Bekle", .left = 120, .top = 120,
     .width = 1215, .height = 495, .on_click = wait_a_while},
    {.name = "Command2", .kind = rt::Kind::CommandButton, .text = "Not", .left = 1440, .top = 120,
     .width = 1215, .height = 495, .on_click = note},
};
constexpr std::string_view kTabOrder[] = {"Command1", "Command2"};
constexpr rt::Window kKeys{.name = "Keys", .caption = "Tuşlar", .width = 3000, .height = 900,
                           .controls = kControls, .tab_order = kTabOrder};
// clang-format on
static_assert(rt::is_consistent(kKeys));

// Stands for Qt's accessibility bridge, which installs its application filter when a screen
// reader listens (after ours), takes every key the window system sends, asks the reader, and
// posts the keys the reader does not keep back to where they were going. This reader keeps
// the keypad's Enter ("where am I") and lets every other key through.
class ScreenReaderBridge : public QObject {
public:
    struct Seen {
        int key;
        bool during_handler;
    };
    QList<Seen> seen;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (!event->spontaneous() ||
            (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
            return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (event->type() == QEvent::KeyPress) seen.push_back({key->key(), handler_running});
        if (key->key() != Qt::Key_Enter) {
            auto* copy = new QKeyEvent(key->type(), key->key(), key->modifiers(), key->text());
            QTimer::singleShot(10, receiver, [to = QPointer<QObject>(receiver), copy] {
                if (to.isNull()) return delete copy;
                QCoreApplication::postEvent(to, copy);
            });
        }
        return true;
    }
};

// A key as the window system sends it: to the window, which hands it to its focused control.
void press(rt::Form& form, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(rt::widget_of(form)->windowHandle(), key, modifiers);
}

// Every single-line box of the programs' windows that takes typing.
QList<QLineEdit*> typing_boxes(const rt::Window& table) {
    QList<QLineEdit*> boxes;
    rt::Form& form = rt::form(table);
    for (const rt::Control& c : table.controls)
        if (auto* edit = qobject_cast<QLineEdit*>(rt::control_of(form, c.name)); edit && edit->isEnabled())
            boxes << edit;
    return boxes;
}

}  // namespace

class KeysTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        TEST_SKIP_ON_A_SMALL_SCREEN();
        rt::prepare_application();
    }
    void init() { journal.clear(); }
    void cleanup() { rt::unload_all(); }

    // The reader hears the keys pressed during the wait as they come; the one it keeps is
    // never run, the others run after the handler, in their order.
    void the_screen_reader_hears_keys_first_during_a_handler() {
        rt::Form& form = rt::start(kKeys);
        QVERIFY(test::show_and_activate(rt::widget_of(form)));
        ScreenReaderBridge bridge;
        qApp->installEventFilter(&bridge);
        QWidget* wait = rt::control_of(form, "Command1");
        wait->setFocus();
        QTimer::singleShot(100, wait, [&form] {
            press(form, Qt::Key_Enter, Qt::KeypadModifier);  // kept by the reader
            press(form, Qt::Key_Tab);                        // to "Not"
            press(form, Qt::Key_Space);                      // presses it
        });
        static_cast<QPushButton*>(wait)->click();
        QTRY_COMPARE(journal, (QStringList{"wait begins", "wait ends", "note"}));
        QTest::qWait(200);  // and the kept key never comes
        QCOMPARE(journal, (QStringList{"wait begins", "wait ends", "note"}));
        QCOMPARE(bridge.seen.size(), 3);
        for (const auto& seen : bridge.seen)
            QVERIFY2(seen.during_handler, qPrintable(QString::number(seen.key)));
        qApp->removeEventFilter(&bridge);
    }

    // Idle, a key the reader lets through reaches the program once.
    void a_key_the_reader_lets_through_runs_once_when_idle() {
        rt::Form& form = rt::start(kKeys);
        QVERIFY(test::show_and_activate(rt::widget_of(form)));
        ScreenReaderBridge bridge;
        qApp->installEventFilter(&bridge);
        rt::control_of(form, "Command2")->setFocus();
        press(form, Qt::Key_Space);
        QTRY_COMPARE(journal, QStringList{"note"});
        QTest::qWait(100);
        QCOMPARE(journal, QStringList{"note"});
        qApp->removeEventFilter(&bridge);
    }

    // The keypad's decimal key, as each layout sends it, and the main row's comma.
    void the_keypad_decimal_key_types_a_point_data() {
        QTest::addColumn<const rt::Window*>("window");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("keysym");  // 0: as Qt Test sends it
        QTest::addColumn<QString>("typed");
        struct Key {
            const char* what;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            const char* text;
            quint32 keysym;
            const char* typed;
        };
        const Key keys[] = {
            {"KP_Separator (the Turkish layouts)", Qt::Key_Comma, Qt::KeypadModifier, ",", 0xffac, "2.5"},
            {"KP_Decimal", Qt::Key_Period, Qt::KeypadModifier, ".", 0xffae, "2.5"},
            {"KP_Separator from Qt Test", Qt::Key_Comma, Qt::KeypadModifier, ",", 0, "2.5"},
            {"the main row's comma stays a comma", Qt::Key_Comma, Qt::NoModifier, ",", 0x2c, "2,5"},
            {"the main row's point", Qt::Key_Period, Qt::NoModifier, ".", 0x2e, "2.5"},
        };
        for (const auto& [name, window] :
             {std::pair{"headloss", &headloss::kForm1}, std::pair{"fourops", &fourops::kForm1}})
            for (const Key& k : keys)
                QTest::addRow("%s: %s", name, k.what)
                    << window << int(k.key) << int(k.modifiers) << QString::fromLatin1(k.text) << k.keysym
                    << QString::fromLatin1(k.typed);
    }
    void the_keypad_decimal_key_types_a_point() {
        QFETCH(const rt::Window*, window);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(quint32, keysym);
        QFETCH(QString, typed);
        const QList<QLineEdit*> boxes = typing_boxes(*window);
        QVERIFY(!boxes.isEmpty());
        for (QLineEdit* edit : boxes) {
            edit->setText(QString());
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_2);
            if (keysym == 0) {
                QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            } else {
                for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                    QKeyEvent event(type, key, Qt::KeyboardModifiers(modifiers), 0, keysym, 0, text);
                    QCoreApplication::sendEvent(edit, &event);
                }
            }
            QTest::keyClick(edit, Qt::Key_5);
            QCOMPARE(edit->text(), typed);
        }
    }

    // 2 <keypad decimal> 5 m/s with ζ = 1 is 312.50 mmSS, not the 200.00 of "2".
    void headloss_reads_a_speed_typed_on_the_keypad() {
        rt::Form& form = rt::start(headloss::kForm1);
        auto* speed = static_cast<QLineEdit*>(rt::control_of(form, "Text1"));
        auto* zeta = static_cast<QLineEdit*>(rt::control_of(form, "Text2"));
        test::retype(speed, QStringLiteral("2"));
        QTest::keyClick(speed, Qt::Key_Comma, Qt::KeypadModifier);
        QTest::keyClick(speed, Qt::Key_5);
        test::retype(zeta, QStringLiteral("1"));
        QTest::mouseClick(rt::control_of(form, "Command1"), Qt::LeftButton);
        QCOMPARE(speed->text(), QStringLiteral("2.5"));
        QCOMPARE(rt::text_of(form, "Text4"), QStringLiteral("312.50"));
    }
};

QTEST_MAIN(KeysTest)
#include "tst_keys.moc"
