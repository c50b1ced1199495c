// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
// What a screen reader hears: every control of the four programs has a name, read through
// Qt's accessibility interface; the numbers printed into Vedovez's discs are told too.

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <deque>
#include <optional>
#include <utility>

#include "animation/form1.h"
#include "animation/form2.h"
#include "four_ops/form1.h"
#include "number_draw/form1.h"
#include "pressure_loss/form1.h"
#include "runtime/accessibility.h"
#include "runtime/form_access.h"
#include "runtime/pacing.h"
#include "runtime/program.h"
#include "runtime/random.h"
#include "runtime/seams.h"
#include "tests/test_support.h"

Q_DECLARE_METATYPE(const rt::Window*)

namespace {

QString accessible_text(QWidget* widget, QAccessible::Text kind) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(kind) : QStringLiteral("<no interface>");
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        TEST_SKIP_ON_A_SMALL_SCREEN();
        rt::prepare_application();
    }
    void cleanup() {
        idle_hook_.reset();
        random_source_.reset();
        rt::unload_all();
    }

    void names_data() {
        QTest::addColumn<const rt::Window*>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        auto row = [](const char* tag, const rt::Window& w, const char* control, const char* name) {
            QTest::newRow(tag) << &w << QString::fromUtf8(control) << QString::fromUtf8(name);
        };
        row("rotovane run", rotovane::kForm1, "Command1", "Çalış");
        row("rotovane close", rotovane::kForm1, "Command2", "Kapat");
        row("rotovane help", rotovane::kForm1, "Command3", "Yardım");
        row("help back", rotovane::kForm2, "Command1", "Geri dön");
        row("help contact", rotovane::kForm2, "Text1", "İletişim adresi");
        row("help picture", rotovane::kForm2, "Picture1", "Kompresör kesiti");
        row("headloss velocity by its label", headloss::kForm1, "Text1", "Su hızı (m/s)");
        row("headloss coefficient by its label", headloss::kForm1, "Text2", "Toplam kısi");
        row("headloss result", headloss::kForm1, "Text4", "Sonuç: yerel basınç düşümü");
        row("headloss calculate", headloss::kForm1, "Command1", "Hesapla");
        row("headloss exit", headloss::kForm1, "Command2", "Çık");
        row("headloss unit label", headloss::kForm1, "Label3", "mmSS");
        row("draw spin", vedovez::kForm1, "Command1", "Çevir");
        row("draw exit", vedovez::kForm1, "Command2", "Çık");
        row("draw first disc", vedovez::kForm1, "Shape1", "1. sayı dairesi");
        row("draw last disc", vedovez::kForm1, "Shape6", "6. sayı dairesi");
        row("draw title", vedovez::kForm1, "Label1", "Vedovez Loto Programı");
        row("fourops compute, no ampersand", fourops::kForm1, "Command1", "İŞLEM YAP");
        row("fourops exit, no ampersand", fourops::kForm1, "Command2", "ÇIKIŞ");
        row("fourops left operand", fourops::kForm1, "Text1", "Birinci sayı");
        row("fourops right operand", fourops::kForm1, "Text2", "İkinci sayı");
        row("fourops result", fourops::kForm1, "Text3", "Sonuç");
        row("fourops plus", fourops::kForm1, "Option1", "Toplama (+)");
        row("fourops divide", fourops::kForm1, "Option4", "Bölme (/)");
        row("fourops equals", fourops::kForm1, "Label1", "=");
    }
    void names() {
        QFETCH(const rt::Window*, window);
        QFETCH(QString, control);
        QFETCH(QString, name);
        rt::Form& form = rt::form(*window);
        QCOMPARE(accessible_text(rt::control_of(form, control.toStdString()), QAccessible::Name), name);
    }

    void every_control_has_a_name_data() {
        QTest::addColumn<const rt::Window*>("window");
        QTest::newRow("rotovane") << &rotovane::kForm1;
        QTest::newRow("help") << &rotovane::kForm2;
        QTest::newRow("headloss") << &headloss::kForm1;
        QTest::newRow("Vedovez") << &vedovez::kForm1;
        QTest::newRow("fourops") << &fourops::kForm1;
    }
    void every_control_has_a_name() {
        QFETCH(const rt::Window*, window);
        rt::Form& form = rt::form(*window);
        for (const rt::Control& c : window->controls) {
            const QString name = accessible_text(rt::control_of(form, c.name), QAccessible::Name);
            QVERIFY2(!name.isEmpty() && !name.contains(u'&'), c.name.data());
        }
    }

    void drawn_numbers_are_told() {
        rt::Form& form = rt::start(vedovez::kForm1);
        draw_12_7_48_1_30_25(form);
        const char* sorted[] = {"1", "7", "12", "25", "30", "48"};
        for (int k = 0; k < 6; ++k) {
            QWidget* disc = rt::control_of(form, ("Shape" + std::to_string(k + 1)).c_str());
            QCOMPARE(accessible_text(disc, QAccessible::Description), QString::fromLatin1(sorted[k]));
        }
        // The line of the numbers in drawing order belongs to the drawing area.
        QWidget* area = test::drawing_area(rt::widget_of(form));
        QVERIFY(area);
        QCOMPARE(accessible_text(area, QAccessible::Description), QStringLiteral("12 7 48 1 30 25"));
    }

    // Each kind of object in the role a screen reader expects of it.
    void roles_data() {
        QTest::addColumn<const rt::Window*>("window");
        QTest::addColumn<QString>("control");  // empty: the window itself
        QTest::addColumn<int>("role");
        auto row = [](const char* tag, const rt::Window& w, const char* control, QAccessible::Role role) {
            QTest::newRow(tag) << &w << QString::fromUtf8(control) << int(role);
        };
        row("a window is a frame", headloss::kForm1, "", QAccessible::Window);
        row("option button", fourops::kForm1, "Option4", QAccessible::RadioButton);
        row("single-line box", fourops::kForm1, "Text1", QAccessible::EditableText);
        row("disc", vedovez::kForm1, "Shape1", QAccessible::Graphic);
        row("button", vedovez::kForm1, "Command1", QAccessible::Button);
    }
    void roles() {
        QFETCH(const rt::Window*, window);
        QFETCH(QString, control);
        QFETCH(int, role);
        rt::Form& form = rt::form(*window);
        QWidget* widget =
            control.isEmpty() ? rt::widget_of(form) : rt::control_of(form, control.toStdString());
        QCOMPARE(int(QAccessible::queryAccessibleInterface(widget)->role()), role);
    }

    // A button is sent its access key alone as its key binding, in Qt's portable words, also
    // when it has the focus and Enter presses it: a screen reader takes that binding for a
    // mnemonic, and the Enter key ("Giriş") came out as a stray "ş".
    void a_button_tells_its_access_key_alone_data() {
        QTest::addColumn<const rt::Window*>("window");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<QString>("binding");
        QTest::newRow("focused, no access key") << &rotovane::kForm1 << "Command1" << true << "";
        QTest::newRow("focused, with an access key") << &fourops::kForm1 << "Command1" << true << "Alt+Y";
        QTest::newRow("not focused, with an access key")
            << &fourops::kForm1 << "Command2" << false << "Alt+Ç";
        QTest::newRow("option button, no access key") << &fourops::kForm1 << "Option1" << false << "";
    }
    void a_button_tells_its_access_key_alone() {
        QFETCH(const rt::Window*, window);
        QFETCH(QString, button);
        QFETCH(bool, focused);
        QFETCH(QString, binding);
        rt::Form& form = rt::start(*window);
        QVERIFY(QTest::qWaitForWindowActive(rt::widget_of(form)));
        QWidget* control = rt::control_of(form, button.toStdString());
        if (focused) {
            control->setFocus();
            QTRY_VERIFY(qobject_cast<QPushButton*>(control)->isDefault());  // Enter presses it now
        }
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
        QVERIFY(face->actionInterface());
        const QString press = QAccessibleActionInterface::pressAction();
        QVERIFY(face->actionInterface()->actionNames().contains(press));
        // What Qt's bridge sends (GetKeyBinding): the action's bindings, else the accelerator text.
        QStringList sent = face->actionInterface()->keyBindingsForAction(press);
        if (sent.isEmpty() && !face->text(QAccessible::Accelerator).isEmpty())
            sent << face->text(QAccessible::Accelerator);
        QCOMPARE(sent.join(u';'), binding);
        if (auto* push = qobject_cast<QPushButton*>(control))
            QCOMPARE(face->state().defaultButton, push->isDefault());
    }

    // A message box's button has the name of its caption.
    void a_message_box_button_is_named() {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Hata"), QStringLiteral("Sıfıra bölme"),
                        QMessageBox::Ok);
        QAbstractButton* ok = box.button(QMessageBox::Ok);
        QVERIFY(ok);
        QCOMPARE(accessible_text(ok, QAccessible::Name), ok->text().remove(u'&'));
        QVERIFY(!accessible_text(ok, QAccessible::Name).isEmpty());
    }

    void an_option_button_is_checked_when_selected() {
        rt::Form& form = rt::start(fourops::kForm1);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(rt::control_of(form, "Option4"));
        QVERIFY(face->state().checkable);
        QVERIFY(!face->state().checked);
        QTest::mouseClick(rt::control_of(form, "Option4"), Qt::LeftButton);
        QVERIFY(face->state().checked);
        QVERIFY(!QAccessible::queryAccessibleInterface(rt::control_of(form, "Option1"))->state().checked);
    }

    // A reader asks for the word or sentence at the very end of a box's text: it gets the last
    // one, at once (Qt's own search never ended there).
    void a_box_answers_at_the_end_of_its_text_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("boundary");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a number is one word") << "1.5" << int(QAccessible::WordBoundary) << "1.5";
        QTest::newRow("word after words") << "iki sözcük" << int(QAccessible::WordBoundary) << "sözcük";
        QTest::newRow("sentence") << "Bir. İki" << int(QAccessible::SentenceBoundary) << "İki";
        QTest::newRow("line") << "250.00" << int(QAccessible::LineBoundary) << "250.00";
    }
    void a_box_answers_at_the_end_of_its_text() {
        QFETCH(QString, text);
        QFETCH(int, boundary);
        QFETCH(QString, expected);
        rt::Form& form = rt::form(headloss::kForm1);
        rt::set_text_of(form, "Text1", text);
        QAccessibleTextInterface* face =
            QAccessible::queryAccessibleInterface(rt::control_of(form, "Text1"))->textInterface();
        QVERIFY(face);
        int start = -1, end = -1;
        const QString got =
            face->textAtOffset(int(text.size()), QAccessible::TextBoundaryType(boundary), &start, &end);
        QCOMPARE(got, expected);
        QCOMPARE(end, int(text.size()));
    }

    // A reader's flat review asks a box for its text, characters, their places and attributes at
    // every offset up to the end, and beyond it: every box answers, and nothing is written on
    // standard error (the help window's multi-line box holds a line end that Qt counts as one).
    void every_text_call_is_answered_quietly_data() {
        QTest::addColumn<const rt::Window*>("window");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");  // given to the box first, unless empty
        QTest::newRow("help contact line") << &rotovane::kForm2 << "Text1"
                                           << "";
        QTest::newRow("headloss velocity") << &headloss::kForm1 << "Text1"
                                           << "";
        QTest::newRow("headloss result, two words") << &headloss::kForm1 << "Text4"
                                                    << "250.00 mmSS";
        QTest::newRow("fourops operand, a sentence") << &fourops::kForm1 << "Text1"
                                                     << "Bir. İki";
    }
    void every_text_call_is_answered_quietly() {
        QFETCH(const rt::Window*, window);
        QFETCH(QString, box);
        QFETCH(QString, text);
        rt::Form& form = rt::start(*window);
        if (!text.isEmpty()) rt::set_text_of(form, box.toUtf8().constData(), text);
        QWidget* widget = rt::control_of(form, box.toUtf8().constData());
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        QAccessibleTextInterface* face = QAccessible::queryAccessibleInterface(widget)->textInterface();
        QVERIFY(face);
        const int count = face->characterCount();
        QVERIFY(count > 0);
        for (int offset = -1; offset <= count + 1; ++offset) {
            int start = 0, end = 0;
            for (int type = QAccessible::CharBoundary; type <= QAccessible::NoBoundary; ++type) {
                const auto boundary = QAccessible::TextBoundaryType(type);
                (void)face->textAtOffset(offset, boundary, &start, &end);
                (void)face->textBeforeOffset(offset, boundary, &start, &end);
                (void)face->textAfterOffset(offset, boundary, &start, &end);
            }
            (void)face->characterRect(offset);
            (void)face->attributes(offset, &start, &end);
            (void)face->text(offset, count);
        }
        (void)face->offsetAtPoint(widget->mapToGlobal(widget->rect().bottomRight()));
    }

    // The discs are named by their numbers after a draw, the line by what it shows; Cls takes
    // both back. The drawing area has no name while empty, and is visible all along: a reader
    // learns no change of visibility from Qt's bridge.
    void the_draw_names_the_discs() {
        rt::Form& form = rt::start(vedovez::kForm1);
        QWidget* area = test::drawing_area(rt::widget_of(form));
        QVERIFY(area);
        QAccessibleInterface* area_face = QAccessible::queryAccessibleInterface(area);
        QCOMPARE(area_face->text(QAccessible::Name), QString());
        QVERIFY(!area_face->state().invisible);
        draw_12_7_48_1_30_25(form);
        QCOMPARE(accessible_text(rt::control_of(form, "Shape1"), QAccessible::Name),
                 QStringLiteral("1. sayı dairesi: 1"));
        QCOMPARE(accessible_text(rt::control_of(form, "Shape6"), QAccessible::Name),
                 QStringLiteral("6. sayı dairesi: 48"));
        QCOMPARE(area_face->text(QAccessible::Name), QStringLiteral("Çizim alanı: 12 7 48 1 30 25"));
        QVERIFY(!area_face->state().invisible);
        // Told once, as a listener wants it: the numbers as drawn, then as sorted into the discs,
        // each list by what it is.
        QTRY_COMPARE(notification(form),
                     QStringLiteral("Çekilen sayılar: 12 7 48 1 30 25. Sıralı: 1 7 12 25 30 48."));
        form.cls();
        QCOMPARE(accessible_text(rt::control_of(form, "Shape1"), QAccessible::Name),
                 QStringLiteral("1. sayı dairesi"));
        QCOMPARE(area_face->text(QAccessible::Name), QString());
    }

    // After a draw the window is read as it stands, top to bottom after the buttons: the title,
    // the line of numbers where it is printed, the discs below it, the credit line at the foot;
    // the drawing area spans the whole window, and is not read first for that.
    void a_draw_is_read_where_it_stands() {
        rt::Form& form = rt::start(vedovez::kForm1);
        draw_12_7_48_1_30_25(form);
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(rt::widget_of(form));
        QStringList names;
        for (int i = 0; i < window->childCount(); ++i) names << window->child(i)->text(QAccessible::Name);
        const auto at = [&](const QString& start) {
            for (qsizetype i = 0; i < names.size(); ++i)
                if (names[i].startsWith(start)) return i;
            return qsizetype(-1);
        };
        const qsizetype title = at(QStringLiteral("Vedovez Loto Programı")),
                        line = at(QStringLiteral("Çizim alanı: 12 7 48")),
                        disc = at(QStringLiteral("1. sayı dairesi")),
                        credit = at(QStringLiteral("Vedovez Loto ·"));
        QVERIFY2(title >= 0 && line >= 0 && disc >= 0 && credit >= 0, qPrintable(names.join(u'|')));
        QVERIFY2(title < line && line < disc && disc < credit, qPrintable(names.join(u'|')));
        // And it stands there for a reader that lays out lines by where objects stand (a flat
        // review): below the title, above the discs.
        const QRect title_at = window->child(int(title))->rect(), line_at = window->child(int(line))->rect(),
                    disc_at = window->child(int(disc))->rect();
        QVERIFY2(
            line_at.top() >= title_at.bottom() && line_at.bottom() <= disc_at.top(),
            qPrintable(
                QStringLiteral("%1 %2 %3").arg(title_at.bottom()).arg(line_at.top()).arg(disc_at.top())));
        form.cls();
        draw_12_7_48_1_30_25(form);  // drawn again, read in the same place
        names.clear();
        for (int i = 0; i < window->childCount(); ++i) names << window->child(i)->text(QAccessible::Name);
        QVERIFY2(at(QStringLiteral("Vedovez Loto Programı")) < at(QStringLiteral("Çizim alanı: 12 7 48")),
                 qPrintable(names.join(u'|')));
    }

    // A result written into a box without the focus is announced once the handler returns.
    void a_result_is_announced() {
        rt::Form& form = rt::start(headloss::kForm1);
        QTest::mouseClick(rt::control_of(form, "Command1"), Qt::LeftButton);
        QTRY_COMPARE(notification(form), QStringLiteral("Sonuç: yerel basınç düşümü: 250.00 mmSS"));
    }

    // A result written into the focused box is not announced: the box tells its own change to
    // the screen reader, which would say it twice. The click comes by an action, which leaves
    // the focus where it is.
    void a_result_in_the_focused_box_is_told_once() {
        rt::Form& form = rt::start(headloss::kForm1);
        QVERIFY(test::show_and_activate(rt::widget_of(form)));
        QWidget* result = rt::control_of(form, "Text4");
        result->setFocus();
        QTRY_VERIFY(result->hasFocus());
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(rt::control_of(form, "Command1"));
        face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(rt::text_of(form, "Text4"), QStringLiteral("250.00"));
        QTest::qWait(100);  // the news would be told by now
        QVERIFY(result->hasFocus());
        QCOMPARE(notification(form), QStringLiteral("<no notification>"));
    }

    // A key held during a handler is delivered before the handler's news is told: a key that
    // moves the focus then does not cut the telling short.
    void the_news_is_told_after_the_held_input() {
        rt::Form& form = rt::start(vedovez::kForm1);
        QWidget* button = rt::control_of(form, "Command1");
        QStringList seen;
        struct Recorder : QObject {
            QWidget* button = nullptr;
            QStringList* seen = nullptr;
            bool eventFilter(QObject* receiver, QEvent* event) override {
                if (event->type() == QEvent::KeyPress && receiver == button) *seen << QStringLiteral("key");
                if (event->type() == QEvent::Show && receiver->isWidgetType()) {
                    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(receiver);
                    if (face != nullptr && face->role() == QAccessible::Notification)
                        *seen << QStringLiteral("told");
                }
                return false;
            }
        } recorder;
        recorder.button = button;
        recorder.seen = &seen;
        qApp->installEventFilter(&recorder);
        bool pressed = false;
        idle_hook_.emplace([&](std::int64_t) {
            if (!std::exchange(pressed, true)) QTest::keyClick(button, Qt::Key_Down);
        });
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(seen.contains(QStringLiteral("told")));
        qApp->removeEventFilter(&recorder);
        // Seen as it came (and was held), as it was delivered, then the news.
        QCOMPARE(seen, (QStringList{"key", "key", "told"}));
    }

    // A button's action, asked by a screen reader, returns before the click runs; the click
    // runs from the event loop after it, and a dimmed button's not at all.
    void an_action_returns_before_the_click_runs_data() {
        QTest::addColumn<bool>("dimmed");
        QTest::newRow("enabled") << false;
        QTest::newRow("dimmed by then") << true;
    }
    void an_action_returns_before_the_click_runs() {
        QFETCH(bool, dimmed);
        rt::Form& form = rt::start(headloss::kForm1);
        QWidget* button = rt::control_of(form, "Command1");
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
        QVERIFY(face != nullptr && face->actionInterface() != nullptr);
        face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(rt::text_of(form, "Text4"), QString());
        if (dimmed) button->setEnabled(false);
        QCoreApplication::processEvents();
        QCOMPARE(rt::text_of(form, "Text4"), dimmed ? QString() : QStringLiteral("250.00"));
    }

    // A window whose caption does not say what it is for is named by its caption, then its
    // purpose, which a screen reader says as the window opens; the caption on the screen stays.
    void a_window_tells_what_it_is_for_data() {
        QTest::addColumn<const rt::Window*>("window");
        QTest::addColumn<QString>("name");
        QTest::newRow("rotovane") << &rotovane::kForm1
                                  << "Form1: Döner pistonlu kompresörün çalışma animasyonu";
        QTest::newRow("headloss") << &headloss::kForm1
                                  << "headloss Hesabı: Yerel basınç düşümü hesabı: su hızı ve toplam kısi "
                                     "girilir, Hesapla sonucu mmSS olarak verir";
        QTest::newRow("the help window, by its caption") << &rotovane::kForm2 << "Yardım";
    }
    void a_window_tells_what_it_is_for() {
        QFETCH(const rt::Window*, window);
        QFETCH(QString, name);
        QWidget* widget = rt::widget_of(rt::form(*window));
        QCOMPARE(accessible_text(widget, QAccessible::Name), name);
        QCOMPARE(widget->windowTitle(), QString::fromUtf8(window->caption));
        // Said once: the description holds no purpose.
        if (name.contains(u':'))
            QVERIFY(
                !accessible_text(widget, QAccessible::Description).contains(name.section(u':', 1).trimmed()));
    }

    // An option button tells its place among its window's four where Qt can pass it on.
    void an_option_tells_its_place() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        rt::Form& form = rt::start(fourops::kForm1);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(rt::control_of(form, "Option2"));
        QAccessibleAttributesInterface* attributes = face->attributesInterface();
        QVERIFY(attributes != nullptr);
        const auto place =
            attributes->attributeValue(QAccessible::Attribute::Custom).value<QHash<QString, QString>>();
        QCOMPARE(place.value(QStringLiteral("posinset")), QStringLiteral("2"));
        QCOMPARE(place.value(QStringLiteral("setsize")), QStringLiteral("4"));
#else
        QSKIP("Qt before 6.8 passes no attributes of an interface on to a screen reader");
#endif
    }

    // A box's context menu opened from the keyboard has its first enabled item active, and so
    // told focused; opened by the mouse it has none, as Qt opens it. Shift+F10 opens it as the
    // Menu key does.
    void a_keyboard_context_menu_opens_on_its_first_item_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("active");
        QTest::newRow("the Menu key") << "keyboard"
                                      << "Kes";
        QTest::newRow("Shift+F10") << "shift+f10"
                                   << "Kes";
        QTest::newRow("the mouse") << "mouse"
                                   << "";
    }
    void a_keyboard_context_menu_opens_on_its_first_item() {
        QFETCH(QString, how);
        QFETCH(QString, active);
        rt::Form& form = rt::start(headloss::kForm1);
        QWidget* box = rt::control_of(form, "Text1");
        box->setFocus();
        static_cast<QLineEdit*>(box)->selectAll();
        QString seen = QStringLiteral("<no menu>");
        // The menu is read, and closed, once it has had time to choose its item.
        QTimer::singleShot(700, box, [&seen] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) return;
            seen = menu->activeAction() == nullptr ? QString()
                                                   : menu->activeAction()->text().section(u'\t', 0, 0);
            seen.remove(u'&');
            menu->close();
        });
        if (how == QLatin1String("shift+f10")) {
            QTest::keyClick(box, Qt::Key_F10, Qt::ShiftModifier);
        } else {
            const QPoint at = box->rect().center();
            QContextMenuEvent event(
                how == QLatin1String("keyboard") ? QContextMenuEvent::Keyboard : QContextMenuEvent::Mouse, at,
                box->mapToGlobal(at));
            QApplication::sendEvent(box, &event);
        }
        QTRY_VERIFY(seen != QStringLiteral("<no menu>"));
        QCOMPARE(seen, active);
    }

    // A window whose table says its handlers animate tells the animation's start at the first
    // wait and its end once the handler has returned; a window whose handler only waits between
    // its drawings (Vedovez's draw) tells neither.
    void an_animation_is_told_as_it_starts_and_ends_data() {
        QTest::addColumn<const rt::Window*>("window");
        QTest::addColumn<QString>("at_first_wait");
        QTest::addColumn<bool>("end_told");
        QTest::newRow("rotovane's run animates") << &rotovane::kForm1 << "Animasyon başladı" << true;
        QTest::newRow("Vedovez's draw only waits") << &vedovez::kForm1 << "<no notification>" << false;
    }
    void an_animation_is_told_as_it_starts_and_ends() {
        QFETCH(const rt::Window*, window);
        QFETCH(QString, at_first_wait);
        QFETCH(bool, end_told);
        rt::Form& form = rt::start(*window);
        std::optional<QString> first;
        idle_hook_.emplace([&](std::int64_t) {
            if (!first) first = notification(form);
        });
        QTest::mouseClick(rt::control_of(form, "Command1"), Qt::LeftButton);
        QCOMPARE(first.value_or(QStringLiteral("<no wait>")), at_first_wait);
        QTRY_COMPARE(notification(form).startsWith(QStringLiteral("Animasyon bitti")), end_told);
    }

    // A press held during the animation starts the next run as soon as the first ends: the
    // first run's end is told before the second run's start, each in a notification of its own,
    // and the second's end after it.
    void every_start_has_its_end_told() {
        rt::Form& form = rt::start(rotovane::kForm1);
        QWidget* run = rt::control_of(form, "Command1");
        ShownNotifications shown;
        bool pressed = false;
        idle_hook_.emplace([&](std::int64_t) {
            if (!std::exchange(pressed, true)) QTest::mouseClick(run, Qt::LeftButton);
        });
        QTest::mouseClick(run, Qt::LeftButton);
        QTRY_COMPARE(shown.texts.size(), 4);
        QCOMPARE(shown.texts, (QStringList{"Animasyon başladı", "Animasyon bitti", "Animasyon başladı",
                                           "Animasyon bitti"}));
        QVERIFY2(shown.objects[1] != shown.objects[2], "the second start took the first end's notification");
    }

    // A window lists its controls in Tab order, then the rest by place, top to bottom; a label
    // is its box's, both ways.
    void a_window_lists_its_controls_as_seen() {
        rt::Form& form = rt::start(headloss::kForm1);
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(rt::widget_of(form));
        QStringList names;
        for (int i = 0; i < window->childCount(); ++i) names << window->child(i)->text(QAccessible::Name);
        QCOMPARE(names.mid(0, 5), (QStringList{"Hesapla", "Çık", "Su hızı (m/s)", "Toplam kısi",
                                               "Sonuç: yerel basınç düşümü"}));
        QCOMPARE(names.indexOf(QStringLiteral("Su hızı  (m/s)  :")) < names.indexOf(QStringLiteral("mmSS")),
                 true);
        for (int i = 0; i < window->childCount(); ++i) QCOMPARE(window->indexOfChild(window->child(i)), i);
        const auto labelled = QAccessible::queryAccessibleInterface(rt::control_of(form, "Text1"))
                                  ->relations(QAccessible::Label);
        QCOMPARE(labelled.size(), 1);
        QCOMPARE(labelled.first().first->object(), static_cast<QObject*>(rt::control_of(form, "Label1")));
        // "=" stands beside fourops' result box, but is no label of it.
        rt::Form& four = rt::form(fourops::kForm1);
        QVERIFY(QAccessible::queryAccessibleInterface(rt::control_of(four, "Text3"))
                    ->relations(QAccessible::Label)
                    .isEmpty());
    }

    // A notification is heard as it shows; put away, it leaves the window's tree. Neither its
    // showing nor its hiding repaints anything on the screen (during rotovane's animation that
    // would be an extra picture).
    void a_notification_comes_and_goes_without_a_trace() {
        rt::Form& form = rt::start(rotovane::kForm1);
        QWidget* window = rt::widget_of(form);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTest::qWait(50);
        PaintCounter paints(window);
        rt::announce(window, QStringLiteral("Animasyon başladı"));
        QWidget* note = nullptr;
        for (QWidget* child : window->findChildren<QWidget*>())
            if (QAccessible::queryAccessibleInterface(child)->role() == QAccessible::Notification)
                note = child;
        QVERIFY(note);
        QVERIFY(note->isVisible());
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(window);
        QVERIFY(face->indexOfChild(QAccessible::queryAccessibleInterface(note)) >= 0);
        auto* put_away = note->findChild<QTimer*>();
        QVERIFY(put_away);
        put_away->start(0);
        QTRY_VERIFY(note->isHidden());
        QTest::qWait(50);
        QCOMPARE(paints.count, 0);
        QVERIFY(QAccessible::queryAccessibleInterface(note)->state().invisible);
        QCOMPARE(face->indexOfChild(QAccessible::queryAccessibleInterface(note)), -1);
        for (int i = 0; i < face->childCount(); ++i)
            QVERIFY(face->child(i)->role() != QAccessible::Notification);
    }

    // A notification stays in the window for review ten seconds after it was told, then goes.
    void a_notification_stays_ten_seconds() {
        rt::Form& form = rt::start(headloss::kForm1);
        QWidget* window = rt::widget_of(form);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QElapsedTimer clock;
        clock.start();
        rt::announce(window, QStringLiteral("Sonuç: 250.00"));
        QTest::qWait(1000);
        QCOMPARE(notification(form), QStringLiteral("Sonuç: 250.00"));
        QTRY_COMPARE_WITH_TIMEOUT(notification(form), QStringLiteral("<no notification>"), 15000);
        // Qt's coarse timers may fire up to 5 % early.
        QVERIFY2(clock.elapsed() >= 9400, qPrintable(QString::number(clock.elapsed())));
    }

    // The help window's contact line, in a dimmed box that Tab never reaches, is heard as the
    // window opens: it is the window's description.
    void the_help_window_tells_its_contact_line() {
        rt::Form& form = rt::form(rotovane::kForm2);
        QCOMPARE(accessible_text(rt::widget_of(form), QAccessible::Description),
                 QStringLiteral("İletişim adresi: destek@example.org"));
        QVERIFY(!rt::control_of(form, "Text1")->isEnabled());
        QCOMPARE(accessible_text(rt::widget_of(rt::form(headloss::kForm1)), QAccessible::Description),
                 QString());
    }

    // The help picture is described with the labels drawn on it (assets/draw_assets.cpp).
    void the_help_picture_tells_its_labels_data() {
        QTest::addColumn<QString>("label");
        for (const char* label : {"Döner pistonlu kompresör kesiti", "yay", "palet", "emme", "basma", "mil",
                                  "silindir", "piston", "rotovane"})
            QTest::newRow(label) << QString::fromUtf8(label);
    }
    void the_help_picture_tells_its_labels() {
        QFETCH(QString, label);
        const QString description =
            accessible_text(rt::control_of(rt::form(rotovane::kForm2), "Picture1"), QAccessible::Description);
        QVERIFY2(description.contains(label), qPrintable(description));
    }

    void a_disabled_box_takes_no_focus() {
        rt::Form& form = rt::form(rotovane::kForm2);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(rt::control_of(form, "Text1"));
        QVERIFY(!face->state().focusable);
        QVERIFY(face->state().multiLine);
    }

private:
    // Counts the paint events of a window and its controls.
    struct PaintCounter : QObject {
        explicit PaintCounter(QWidget* window) {
            window->installEventFilter(this);
            for (QWidget* child : window->findChildren<QWidget*>()) child->installEventFilter(this);
        }
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++count;
            return false;
        }
        int count = 0;
    };

    // One click on Vedovez's "Çevir" that draws 12 7 48 1 30 25, without waiting.
    void draw_12_7_48_1_30_25(rt::Form& form) {
        std::deque<float> randoms = {0.0f};
        for (int n : {12, 7, 48, 1, 30, 25}) randoms.insert(randoms.end(), {float((n - 0.5) / 48), 0.5f});
        random_source_.emplace(test::known_numbers(randoms));
        idle_hook_.emplace([](std::int64_t) {});
        QTest::mouseClick(rt::control_of(form, "Command1"), Qt::LeftButton);
        random_source_.reset();
    }

    // The notifications as they show, with their names then.
    struct ShownNotifications : QObject {
        ShownNotifications() { qApp->installEventFilter(this); }
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Show && watched->isWidgetType()) {
                QAccessibleInterface* face = QAccessible::queryAccessibleInterface(watched);
                if (face != nullptr && face->role() == QAccessible::Notification) {
                    texts << face->text(QAccessible::Name);
                    objects << watched;
                }
            }
            return false;
        }
        QStringList texts;
        QList<QObject*> objects;
    };

    // The notification showing that was told last: the last made.
    static QString notification(rt::Form& form) {
        QString told = QStringLiteral("<no notification>");
        for (QWidget* child : rt::widget_of(form)->findChildren<QWidget*>()) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(child);
            if (face != nullptr && face->role() == QAccessible::Notification && child->isVisible())
                told = face->text(QAccessible::Name);
        }
        return told;
    }

    std::optional<rt::seams::IdleHookGuard> idle_hook_;
    std::optional<rt::seams::RandomSourceGuard> random_source_;
};

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
