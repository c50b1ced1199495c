// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
// fourops driven as a user drives it: typed operands, option buttons, access keys, error box.

#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <optional>

#include "four_ops/form1.h"
#include "runtime/form_access.h"
#include "runtime/program.h"
#include "runtime/seams.h"
#include "tests/test_support.h"

// Runs the four-operations form under Qt Test with synthesized keys and clicks and reads the
// outcome back from its controls. Qt Test calls init() before each test function, and again before
// each row of a _data table, so a case begins with a newly started form and ended_ at zero;
// cleanup() then unloads it. The calculation cases share one path: type_into() fills Text1 and
// Text2, an option button is clicked, Command1 is pressed and Text3 is compared. ended_ is fed
// from outside the widgets, by the hook that initTestCase() installs for the whole run.
class FourOpsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        TEST_SKIP_ON_A_SMALL_SCREEN();
        rt::prepare_application();
        // The guard is built here rather than with the test object, so it comes after
        // prepare_application(). The lambda holds this, which ties the guard's life to the
        // object's.
        end_hook_.emplace([this] { ++ended_; });
    }
    // The counter is cleared before the form starts, so an end during start-up would be counted
    // too. If showing or activating the window fails, Qt Test does not run the test function
    // itself, and form_ is not used half ready.
    void init() {
        ended_ = 0;
        form_ = &rt::start(fourops::kForm1);
        QVERIFY(test::show_and_activate(rt::widget_of(*form_)));
    }
    // Unloads every form, including the second one that the grey-window test makes and merely
    // hides. form_ keeps its old value until init() assigns it again.
    void cleanup() { rt::unload_all(); }

    void opens_as_its_table() {
        // QApplication::focusWidget() is null while no window of the program is active, which is
        // why init() activates the window and does not just show it.
        QCOMPARE(QApplication::focusWidget(), rt::control_of(*form_, "Text1"));
        for (const char* name : {"Text1", "Text2", "Text3"})
            QCOMPARE(rt::text_of(*form_, name), QString::fromLatin1(name));
        for (const char* name : {"Option1", "Option2", "Option3", "Option4"}) {
            QVERIFY(!rt::value_of(*form_, name));
            QCOMPARE(rt::control_of(*form_, name)->font().pointSizeF(), 24.0);
        }
        const QImage image = test::screen_image(rt::widget_of(*form_));
        QCOMPARE(test::rgb(image, test::device(rt::widget_of(*form_), 7400, 4400)), 0xFFFF00u);
        // Asks for the colour under the role the widget really paints its background with.
        // QColor::rgb() carries alpha in the top byte, so the mask turns 0xFFB4B4B4 into 0xB4B4B4
        // before the comparison.
        auto back = [&](const char* name) {
            QWidget* w = rt::control_of(*form_, name);
            return w->palette().color(w->backgroundRole()).rgb() & 0xFFFFFF;
        };
        QCOMPARE(back("Option1"), 0xB4B4B4u);
        QCOMPARE(back("Option2"), 0x00FF00u);
        QCOMPARE(back("Option3"), 0xFFFF00u);
        QCOMPARE(back("Option4"), 0xF0F0F0u);
    }

    // Ten names make nine Tab presses: the tenth is Text1 again, so the walk also proves that
    // focus wraps from Command2 to the start. Each option button is a stop of its own. The key
    // goes to whichever widget has focus at that moment, so one wrong stop ends the test at that
    // name.
    void focus_follows_the_equation() {
        const char* order[] = {"Text1", "Option1", "Option2",  "Option3",  "Option4",
                               "Text2", "Text3",   "Command1", "Command2", "Text1"};
        for (int i = 1; i < 10; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), rt::control_of(*form_, order[i]));
        }
    }

    // Supplies the rows for operations(); Qt Test pairs the two by the _data suffix and QFETCH
    // finds the columns by name. Results are compared as text, so the rows fix the number format
    // as well as the arithmetic.
    void operations_data() {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("option");  // empty: none selected
        QTest::addColumn<QString>("expected");
        QTest::newRow("7 + 2") << "7"
                               << "2"
                               << "Option1"
                               << "9";
        QTest::newRow("7 - 2") << "7"
                               << "2"
                               << "Option2"
                               << "5";
        QTest::newRow("7 * 2") << "7"
                               << "2"
                               << "Option3"
                               << "14";
        QTest::newRow("7 / 2") << "7"
                               << "2"
                               << "Option4"
                               << "3.5";
        // Left minus right gives 2 - 7 = -5; with the operands swapped the result would read 5.
        QTest::newRow("2 - 7, left is Text1") << "2"
                                              << "7"
                                              << "Option2"
                                              << "-5";
        // Text that does not begin with a number counts as 0, even with a digit further in. Were
        // the digits picked out, "Text1" and "Text2" would give 3 here, and -1 and 2 in the next
        // two rows.
        QTest::newRow("initial texts +") << "Text1"
                                         << "Text2"
                                         << "Option1"
                                         << "0";
        QTest::newRow("initial texts -") << "Text1"
                                         << "Text2"
                                         << "Option2"
                                         << "0";
        QTest::newRow("initial texts *") << "Text1"
                                         << "Text2"
                                         << "Option3"
                                         << "0";
        // With no option selected Command1 still acts: Text3 must become empty, not keep its
        // initial "Text3".
        QTest::newRow("no option empties the result") << "7"
                                                      << "2"
                                                      << ""
                                                      << "";
        // Fifteen significant digits are shown, fewer than a double can hold.
        QTest::newRow("1 / 3") << "1"
                               << "3"
                               << "Option4"
                               << "0.333333333333333";
        // In doubles this sum is 0.30000000000000004; rounded to fifteen digits it reads 0.3.
        QTest::newRow("0.1 + 0.2") << "0.1"
                                   << "0.2"
                                   << "Option1"
                                   << "0.3";
        // 1e20 * 1e20 = 1e40, shown in exponent form with a capital E and an explicit plus sign.
        QTest::newRow("large product") << "1e20"
                                       << "1e20"
                                       << "Option3"
                                       << "1E+40";
        // In floating point -0 * 5 is -0; the sign must not reach the text.
        QTest::newRow("negative zero product") << "-0"
                                               << "5"
                                               << "Option3"
                                               << "0";
    }
    void operations() {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(QString, option);
        QFETCH(QString, expected);
        type_into("Text1", left);
        type_into("Text2", right);
        if (!option.isEmpty())
            QTest::mouseClick(rt::control_of(*form_, option.toStdString()), Qt::LeftButton);
        QTest::mouseClick(rt::control_of(*form_, "Command1"), Qt::LeftButton);
        QCOMPARE(rt::text_of(*form_, "Text3"), expected);
        // Calculating must leave both operands as they were typed, with no reformatting: "1e20"
        // stays "1e20".
        QCOMPARE(rt::text_of(*form_, "Text1"), left);
        QCOMPARE(rt::text_of(*form_, "Text2"), right);
    }

    // Selecting Option1 must clear Option3, as the two belong to one exclusive set. The result
    // tells which one was used: 7 + 2 = 9, while a leftover Option3 would give 14.
    void first_selected_option_decides_after_a_change() {
        type_into("Text1", QStringLiteral("7"));
        type_into("Text2", QStringLiteral("2"));
        QTest::mouseClick(rt::control_of(*form_, "Option3"), Qt::LeftButton);
        QTest::mouseClick(rt::control_of(*form_, "Option1"), Qt::LeftButton);
        QVERIFY(rt::value_of(*form_, "Option1") && !rt::value_of(*form_, "Option3"));
        QTest::mouseClick(rt::control_of(*form_, "Command1"), Qt::LeftButton);
        QCOMPARE(rt::text_of(*form_, "Text3"), QStringLiteral("9"));
    }

    // The expected messages are Turkish: "Sıfıra bölme" is division by zero and "Taşma" is
    // overflow. 0 / 0 is expected to report division by zero just as 5 / 0 does, and the initial
    // texts reach the same case because both count as 0.
    void failures_are_reported_and_survived_data() {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("message");
        QTest::newRow("5 / 0") << "5"
                               << "0"
                               << "Option4"
                               << "Sıfıra bölme";
        QTest::newRow("0 / 0") << "0"
                               << "0"
                               << "Option4"
                               << "Sıfıra bölme";
        QTest::newRow("initial texts /") << "Text1"
                                         << "Text2"
                                         << "Option4"
                                         << "Sıfıra bölme";
        // The product would be 1e400, while the largest double is about 1.8e308; the sum in the
        // next row, 3.4e308, is past it as well.
        QTest::newRow("product overflows") << "1e200"
                                           << "1e200"
                                           << "Option3"
                                           << "Taşma";
        QTest::newRow("sum overflows") << "1.7e308"
                                       << "1.7e308"
                                       << "Option1"
                                       << "Taşma";
        // Here the operand alone is already past the range of a double, whatever is added to it.
        QTest::newRow("operand too large") << "1e999"
                                           << "1"
                                           << "Option1"
                                           << "Taşma";
    }
    void failures_are_reported_and_survived() {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(QString, option);
        QFETCH(QString, message);
        type_into("Text1", left);
        type_into("Text2", right);
        QTest::mouseClick(rt::control_of(*form_, option.toStdString()), Qt::LeftButton);
        // The closer has to exist before the click: a modal error box would otherwise hold
        // mouseClick() until someone closed it. The count of 1 below rules out both a silent
        // failure and a second box.
        test::MessageBoxCloser closer;
        QTest::mouseClick(rt::control_of(*form_, "Command1"), Qt::LeftButton);
        QCOMPARE(closer.count(), 1);
        QVERIFY2(closer.text().contains(message), qPrintable(closer.text()));
        // A failed calculation writes nothing, so Text3 keeps its initial text; emptying it is
        // reserved for the case with no option selected.
        QCOMPARE(rt::text_of(*form_, "Text3"), QStringLiteral("Text3"));
        QCOMPARE(rt::text_of(*form_, "Text1"), left);
        QCOMPARE(rt::text_of(*form_, "Text2"), right);
        QVERIFY(rt::value_of(*form_, option.toStdString()));
        // The error must leave the program running: the hook has not been called.
        QCOMPARE(ended_, 0);
    }

    // Both chords are sent to whatever has focus, not to a button. A button pressed by its access
    // key can act a little later, through the event loop, so QTRY_COMPARE keeps polling instead of
    // looking once. Alt+Y must produce 7 + 2 = 9, and Alt+Ç must end the program exactly once.
    void access_keys() {
        QTest::mouseClick(rt::control_of(*form_, "Option1"), Qt::LeftButton);
        type_into("Text1", QStringLiteral("7"));
        type_into("Text2", QStringLiteral("2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::AltModifier);
        QTRY_COMPARE(rt::text_of(*form_, "Text3"), QStringLiteral("9"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Ccedilla, Qt::AltModifier);
        QTRY_COMPARE(ended_, 1);
    }

    // "İŞLEM &YAP" from a box, whatever the letter's case; with no option selected it empties
    // Text3. A chord of no access key neither presses nor types.
    void alt_chords_from_a_box_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");  // what the keyboard gives, Shift and Caps Lock applied
        QTest::addColumn<QString>("result");
        const int alt = Qt::AltModifier, alt_shift = Qt::AltModifier | Qt::ShiftModifier;
        QTest::newRow("Alt+Y") << int(Qt::Key_Y) << alt << "y"
                               << "";
        QTest::newRow("Alt+Shift+Y") << int(Qt::Key_Y) << alt_shift << "Y"
                                     << "";
        QTest::newRow("Alt+Y with Caps Lock") << int(Qt::Key_Y) << alt << "Y"
                                              << "";
        // Text3 keeping its text shows that no button was pressed; in the other rows it is
        // emptied, since no option is selected.
        QTest::newRow("Alt+G types nothing") << int(Qt::Key_G) << alt << "g"
                                             << "Text3";
    }
    void alt_chords_from_a_box() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(QString, result);
        auto* edit = qobject_cast<QLineEdit*>(rt::control_of(*form_, "Text1"));
        // Puts the cursor at the end with nothing selected, so a letter that slipped through would
        // show up as "Text1g".
        edit->end(false);
        // sendKeyEvent() takes the text apart from the key and modifiers, which is what lets a row
        // send "Y" without Shift, as Caps Lock does.
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));
        // Waits for the buttons rather than for the result: in the Alt+G row Text3 should not
        // change, so polling for its text would succeed at once, before a wrong press could act.
        QTRY_VERIFY(test::buttons_up(rt::widget_of(*form_)));
        QCOMPARE(rt::text_of(*form_, "Text3"), result);
        QCOMPARE(edit->text(), QStringLiteral("Text1"));
    }

    // An arrow key moves through the option buttons in the window's order, round the ends,
    // and selects the one it lands on.
    void arrow_keys_select_options_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        QTest::newRow("Down from Option1") << "Option1" << int(Qt::Key_Down) << "Option2";
        QTest::newRow("Right from Option2") << "Option2" << int(Qt::Key_Right) << "Option3";
        QTest::newRow("Up from Option3") << "Option3" << int(Qt::Key_Up) << "Option2";
        QTest::newRow("Left from Option2") << "Option2" << int(Qt::Key_Left) << "Option1";
        QTest::newRow("Down from Option4 round to Option1") << "Option4" << int(Qt::Key_Down) << "Option1";
        QTest::newRow("Up from Option1 round to Option4") << "Option1" << int(Qt::Key_Up) << "Option4";
    }
    void arrow_keys_select_options() {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        QWidget* start = rt::control_of(*form_, from.toStdString());
        // Focus alone does not select, so the starting button is still off when the arrow arrives.
        start->setFocus(Qt::TabFocusReason);
        QTest::keyClick(start, Qt::Key(key));
        QCOMPARE(QApplication::focusWidget(), rt::control_of(*form_, to.toStdString()));
        // Checks all four buttons, so the one landed on must be on and the other three off.
        for (const char* name : {"Option1", "Option2", "Option3", "Option4"})
            QCOMPARE(rt::value_of(*form_, name), to == QLatin1String(name));
    }

    void tab_and_space_on_options() {
        rt::control_of(*form_, "Option1")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), rt::control_of(*form_, "Option2"));
        QVERIFY(!rt::value_of(*form_, "Option1") && !rt::value_of(*form_, "Option2"));  // Tab only visits
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(rt::value_of(*form_, "Option2"));
    }

    // Frames and circles in the standard greys, as on a grey window, whatever the yellow.
    void frames_are_grey_on_the_yellow_window() {
        // Copied from the form's own table with the name and background changed, so the layout is
        // the same and a pixel that differs comes from the background. Being static, it outlives
        // this function, and a reference kept to it stays valid.
        static const rt::Window grey = [] {
            rt::Window window = fourops::kForm1;
            window.name = "Grey";
            window.back_color = std::nullopt;
            return window;
        }();
        rt::Form& plain = rt::form(grey);
        QVERIFY(test::show_and_activate(rt::widget_of(plain)));
        const QImage on_grey = test::screen_image(rt::widget_of(plain));
        plain.hide();  // where no window manager places them, the two windows overlap
        rt::widget_of(*form_)->repaint();
        // Showing the grey form took activation away; both pictures must be of an active window,
        // since an inactive one may be drawn differently.
        QVERIFY(test::show_and_activate(rt::widget_of(*form_)));
        const QImage on_yellow = test::screen_image(rt::widget_of(*form_));
        QWidget* w = rt::widget_of(*form_);
        // The top edge of Text2's frame, away from its rounded corners.
        const QRect box = test::device_rect(w, rt::control_of(*form_, "Text2")->geometry());
        // Walks the middle half of the edge. For a box 200 pixels wide from x = 10, that is 60 to
        // 158.
        for (int x = box.left() + box.width() / 4; x < box.right() - box.width() / 4; ++x) {
            const QPoint at(x, box.top());
            QCOMPARE(test::rgb(on_yellow, at), test::rgb(on_grey, at));
            const QColor c = QColor::fromRgb(test::rgb(on_yellow, at));
            // Equal channels mean grey, and below 0xE0 means darker than a pale fill. The window's
            // yellow, 0xFFFF00, would fail at once because its blue is 0.
            QVERIFY(c.red() == c.green() && c.green() == c.blue() && c.red() < 0xE0);
        }
        // Option3's circle, on its own yellow in both windows.
        QWidget* option = rt::control_of(*form_, "Option3");
        QStyleOptionButton style_option;
        style_option.initFrom(option);
        // The style gives the indicator in the button's own coordinates; adding pos() moves it
        // into those of the parent, which device_rect() expects here as it did for Text2's
        // geometry.
        const QRect indicator =
            option->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &style_option, option);
        const QRect circle = test::device_rect(w, indicator.translated(option->pos()));
        QCOMPARE(on_yellow.copy(circle), on_grey.copy(circle));
    }

private:
    // Replaces the text of a control, which must be a line edit, and checks that it took it
    // unchanged. A failed QCOMPARE marks the test as failed but returns from this helper only, so
    // the caller goes on.
    void type_into(const char* name, const QString& text) {
        auto* edit = qobject_cast<QLineEdit*>(rt::control_of(*form_, name));
        test::retype(edit, text);
        QCOMPARE(edit->text(), text);
    }

    rt::Form* form_ = nullptr;
    int ended_ = 0;
    // Declared after ended_ and so destroyed before it: the counter is still there for as long as
    // the hook can count into it.
    std::optional<rt::seams::EndHookGuard> end_hook_;
};

// Supplies a main() with a QApplication, which widgets need. The .moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(FourOpsTest)
#include "tst_fourops.moc"
