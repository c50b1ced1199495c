// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
// Windows built from tables: geometry, colours, fonts, captions, focus order, access keys,
// option-button groups, the layers, run-time errors and the end of the program.

#include <QFontInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <memory>
#include <optional>

#include "runtime/form_access.h"
#include "runtime/program.h"
#include "runtime/seams.h"
#include "tests/test_support.h"

namespace {

// Tallies through which the handlers, plain functions that cannot reach the test object, report to
// the tests. init() zeroes them before each test row, so a row can compare against absolute counts
// such as 1 rather than against differences.
struct Clicks {
    int first = 0;
    int second = 0;
    int after_end = 0;
};
Clicks clicks;

void count_first(rt::Form&) { ++clicks.first; }
void count_second(rt::Form&) { ++clicks.second; }
// The increment after rt::end() is a tripwire. The test of the program's end expects after_end to
// be 0, which holds only when control does not come back into this function.
void end_program(rt::Form&) {
    rt::end();
    ++clicks.after_end;  // never reached
}
// Reading, dividing and writing are kept in that order so that the text box shows how far the
// handler got: the division of 12 by 0 raises the error, and Text1 still holding "12" afterwards
// means the last statement did not run.
void divide_by_zero(rt::Form& form) {
    const rt::Number result = rt::text_to_number(rt::text_of(form, "Text1")) / rt::Number(0);
    rt::set_text_of(form, "Text1", rt::number_to_text(result));
}
// The pen starts at (720, 820), inside Shape1, which spans 600 to 1455 both ways, and it writes in
// white on the blue fill. The printing test counts those white pixels, so the position, size and
// colour here have to go on matching the place of Shape1 in the table.
void print_in_disc(rt::Form& form) {
    form.set_font_size(18);
    form.set_font_bold(true);
    form.set_fore_color(rt::rgb(255, 255, 255));
    form.set_current_x(720);
    form.set_current_y(820);
    form.print({rt::Number(88)});
    // A line across the button: the button stays above run-time drawing.
    form.set_draw_width(5);
    // The height 2000 is chosen to fall within Command1, which spans 1800 to 2295, while the right
    // end runs past Command4, whose edge is at 5535. The test looks for the line in the free strip
    // and for the button's own red where the two meet.
    form.line(0, 2000, 6000, 2000, rt::rgb(255, 0, 255));
}

// clang-format off
constexpr rt::Control kControls[] = {
    {.name = "Shape1", .kind = rt::Kind::Shape, .left = 600, .top = 600, .width = 855,
     .height = 855, .shape = rt::ShapeKind::Circle, .fill_color = rt::Color{0x00C00000}},
    {.name = "Label1", .kind = rt::Kind::Label, .text = "Etiket", .left = 2400, .top = 120,
     .width = 1500, .height = 360, .back_color = rt::Color{0x0000FFFF},
     .fore_color = rt::Color{0x00C00000}, .font = {.face = "Times New Roman", .points = 8.25}},
    {.name = "Command1", .kind = rt::Kind::CommandButton, .text = "&Çık", .left = 120,
     .top = 1800, .width = 1215, .height = 495, .back_color = rt::Color{0x000000FF},
     .font = {.points = 9.75, .bold = true}, .graphical = true, .on_click = count_first},
    {.name = "Command2", .kind = rt::Kind::CommandButton, .text = "İŞLEM &YAP", .left = 1500,
     .top = 1800, .width = 1815, .height = 495, .back_color = rt::Color{0x0000C000},
     .graphical = true, .on_click = count_second},
    {.name = "Command3", .kind = rt::Kind::CommandButton, .text = "Son", .left = 3480,
     .top = 1800, .width = 975, .height = 495, .on_click = end_program},
    {.name = "Command4", .kind = rt::Kind::CommandButton, .text = "Böl", .left = 4560,
     .top = 1800, .width = 975, .height = 495, .on_click = divide_by_zero},
    {.name = "Command5", .kind = rt::Kind::CommandButton, .text = "Yaz", .left = 4560,
     .top = 2400, .width = 975, .height = 495, .on_click = print_in_disc},
    {.name = "Text1", .kind = rt::Kind::TextBox, .text = "12", .left = 2400, .top = 600,
     .width = 1095, .height = 360, .fore_color = rt::Color{0x000000FF},
     .font = {.face = "Arial", .points = 9.75}, .alignment = rt::Align::Right},
    {.name = "Text2", .kind = rt::Kind::TextBox, .text = "adres@example.org\r\n", .left = 2400,
     .top = 1080, .width = 1500, .height = 495, .enabled = false, .multi_line = true},
    {.name = "Option1", .kind = rt::Kind::OptionButton, .text = "+", .left = 4000, .top = 120,
     .width = 735, .height = 495, .back_color = rt::Color{0x0000FF00}},
    {.name = "Option2", .kind = rt::Kind::OptionButton, .text = "-", .left = 4000, .top = 720,
     .width = 735, .height = 495},
};
// clang-format on
constexpr std::string_view kTabOrder[] = {"Text2",   "Command1", "Text1",    "Option1",
                                          "Option2", "Command2", "Command3", "Command4"};
// clang-format off
constexpr rt::Window kProbe{.name = "Probe", .caption = "   Deneme penceresi", .width = 6000,
                            .height = 3600, .back_color = rt::Color{0x00FFFFFF},
                            .controls = kControls, .tab_order = kTabOrder};
// clang-format on
static_assert(rt::is_consistent(kProbe));

// A label's buddy must be a control of the window.
constexpr rt::Control kLostBuddy[] = {{.name = "Label1", .kind = rt::Kind::Label, .buddy = "Text9"}};
// Text9 is not in the one-entry table. The assertion is negated, so the build breaks if
// is_consistent() ever accepts this window.
static_assert(!rt::is_consistent(rt::Window{.name = "Lost", .controls = kLostBuddy}));

// Names that begin one another: each is found by the whole of it.
// clang-format off
constexpr rt::Control kNamesControls[] = {
    {.name = "Label10", .kind = rt::Kind::Label, .text = "on", .left = 120, .top = 120, .width = 600,
     .height = 300},
    {.name = "Label1", .kind = rt::Kind::Label, .text = "bir", .left = 120, .top = 600, .width = 900,
     .height = 300},
    {.name = "Label100", .kind = rt::Kind::Label, .text = "yüz", .left = 120, .top = 1200, .width = 1200,
     .height = 300},
};
constexpr rt::Window kNames{.name = "Names", .caption = "Adlar", .width = 3000, .height = 2000,
                            .controls = kNamesControls};
// clang-format on
static_assert(rt::is_consistent(kNames));

}  // namespace

// Each test row gets a freshly opened kProbe window: init() clears the counters, installs the hook
// for the program's end and shows the form, the test drives the real widgets with key and mouse
// events, and cleanup() unloads everything. Handlers report through the clicks global and the hook
// through ended_. A function ending in _data supplies the rows for the test of the same name
// without that ending.
class WindowTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once, before the first init(). A skip raised here passes over the whole
    // class, so the screen is checked before anything is prepared.
    void initTestCase() {
        TEST_SKIP_ON_A_SMALL_SCREEN();
        rt::prepare_application();
    }

    // Runs before each row, not just before each test function. The hook is put in place before
    // the form is fetched and shown, so no handler can run without it. Tests that send keys rely
    // on the window being active when this returns.
    void init() {
        clicks = {};
        ended_ = 0;
        end_hook_.emplace([this] { ++ended_; });
        form_ = &rt::form(kProbe);
        QVERIFY(test::show_and_activate(rt::widget_of(*form_)));
    }
    // Undoes init() in reverse: the windows go while the end hook is still installed, then the
    // hook goes. Changes a test makes to its controls, such as enabling a box or typing into it,
    // need no undoing of their own, because the window is opened again for the next row.
    void cleanup() {
        rt::unload_all();
        end_hook_.reset();
    }

    void window_is_its_table() {
        QWidget* w = rt::widget_of(*form_);
        QCOMPARE(w->windowTitle(), QStringLiteral("   Deneme penceresi"));
        // The table says 6000 by 3600 twips: 6000 / 15 = 400 and 3600 / 15 = 240.
        QCOMPARE(w->size(), QSize(400, 240));  // client area, 15 twips a pixel
        // The point (5800, 3400) lies right of and below every control in the table, so what it
        // shows is the form's own white background.
        QCOMPARE(test::rgb(test::screen_image(w), test::device(w, 5800, 3400)), 0xFFFFFFu);
    }

    void geometry_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("pixels");
        QTest::newRow("shape") << "Shape1" << QRect(40, 40, 57, 57);
        QTest::newRow("label") << "Label1" << QRect(160, 8, 100, 24);
        QTest::newRow("graphical button") << "Command1" << QRect(8, 120, 81, 33);
        QTest::newRow("text box") << "Text1" << QRect(160, 40, 73, 24);
        // The left edge is the one value in these rows that is not a multiple of 15: 4000 / 15 =
        // 266.67 has to give 267, so a conversion that cut off the fraction would fail here and
        // nowhere else in the table.
        QTest::newRow("option button") << "Option1" << QRect(267, 8, 49, 33);
    }
    void geometry() {
        QFETCH(QString, name);
        QFETCH(QRect, pixels);
        QCOMPARE(rt::control_of(*form_, name.toStdString())->geometry(), pixels);
    }

    void a_control_is_found_by_its_whole_name_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("Label1, after Label10") << "Label1"
                                               << "bir";
        QTest::newRow("Label10") << "Label10"
                                 << "on";
        QTest::newRow("Label100, after Label10") << "Label100"
                                                 << "yüz";
    }
    // Label10 stands first in the table, ahead of Label1 and Label100. A lookup that compared just
    // the shared beginning would stop there and answer "on" for each of the names. Both routes are
    // checked, the text through the runtime and the text of the widget itself.
    void a_control_is_found_by_its_whole_name() {
        QFETCH(QString, name);
        QFETCH(QString, text);
        rt::Form& names = rt::form(kNames);
        QCOMPARE(rt::text_of(names, name.toStdString()), text);
        QCOMPARE(qobject_cast<QLabel*>(rt::control_of(names, name.toStdString()))->text(), text);
    }

    // The window table writes colours with blue in the high byte and red in the low one, while the
    // expected values here have red first. So 0x000000FF in the table is 0xFF0000 on the screen,
    // and the disc's 0x00C00000 is 0x0000C0.
    void colours_reach_the_screen_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<uint>("rgb");
        QTest::newRow("red button") << "Command1" << 0xFF0000u;
        QTest::newRow("green button") << "Command2" << 0x00C000u;
        QTest::newRow("yellow label") << "Label1" << 0xFFFF00u;
        QTest::newRow("disc fill") << "Shape1" << 0x0000C0u;
    }
    void colours_reach_the_screen() {
        QFETCH(QString, name);
        QFETCH(uint, rgb);
        QWidget* control = rt::control_of(*form_, name.toStdString());
        const QImage image = test::screen_image(rt::widget_of(*form_));
        const qreal ratio = rt::widget_of(*form_)->devicePixelRatioF();
        // A point inside the control away from its caption and border.
        const QPoint inside = control->geometry().topLeft() + QPoint(control->width() / 2, 5);
        // Command1 at (8, 120), 81 pixels wide, is sampled at (48, 125), and the disc at its
        // centre. Widget geometry is in logical pixels but the screen image in device pixels,
        // hence the scaling on the next line: at a ratio of 1.5 that point becomes (72, 188).
        const QPoint at = name == QLatin1String("Shape1") ? control->geometry().center() : inside;
        QCOMPARE(test::rgb(image, (QPointF(at) * ratio).toPoint()), rgb);
    }

    // The colour is looked up through the widget's own backgroundRole(), the role with which
    // autoFillBackground paints, so a colour stored under some other role would not pass. Option2
    // has no colour in its table entry and shows the default grey, 0xF0F0F0.
    void option_buttons_use_the_button_role() {
        auto* option = qobject_cast<QRadioButton*>(rt::control_of(*form_, "Option1"));
        QCOMPARE(option->palette().color(option->backgroundRole()), QColor(0, 255, 0));
        QVERIFY(option->autoFillBackground());
        auto* plain = qobject_cast<QRadioButton*>(rt::control_of(*form_, "Option2"));
        QCOMPARE(plain->palette().color(plain->backgroundRole()), QColor(0xF0, 0xF0, 0xF0));
    }

    // Command1 gives a size and a weight but no face, and Command2 gives no font at all, so these
    // two rows cover the defaults being filled in field by field. The other two name a face and
    // expect its substitute.
    void fonts_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("family");
        QTest::addColumn<double>("points");
        QTest::addColumn<bool>("bold");
        QTest::newRow("MS Sans Serif bold") << "Command1"
                                            << "Liberation Sans" << 9.75 << true;
        QTest::newRow("default font") << "Command2"
                                      << "Liberation Sans" << 8.25 << false;
        QTest::newRow("Arial") << "Text1"
                               << "Liberation Sans" << 9.75 << false;
        QTest::newRow("Times New Roman") << "Label1"
                                         << "Liberation Serif" << 8.25 << false;
    }
    void fonts() {
        QFETCH(QString, name);
        QFETCH(QString, family);
        QFETCH(double, points);
        QFETCH(bool, bold);
        const QFont font = rt::control_of(*form_, name.toStdString())->font();
        // QFontInfo tells which family is really used, where QFont::family() would repeat the one
        // asked for. The Liberation fonts therefore have to be installed for this test to pass.
        QCOMPARE(QFontInfo(font).family(), family);
        QCOMPARE(font.pointSizeF(), points);
        QCOMPARE(font.bold(), bold);
    }

    void text_boxes() {
        auto* right = qobject_cast<QLineEdit*>(rt::control_of(*form_, "Text1"));
        // alignment() also carries the vertical flags, so they are masked off before the
        // comparison.
        QCOMPARE(right->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QCOMPARE(right->palette().color(QPalette::Text), QColor(255, 0, 0));
        QCOMPARE(rt::text_of(*form_, "Text1"), QStringLiteral("12"));
        rt::set_text_of(*form_, "Text1", QStringLiteral("3.5"));
        QCOMPARE(right->text(), QStringLiteral("3.5"));

        auto* multi = qobject_cast<QPlainTextEdit*>(rt::control_of(*form_, "Text2"));
        QVERIFY(multi && !multi->isEnabled());
        // The table's text ends in "\r\n". The box holds a single "\n" in its place, and the empty
        // last line is kept.
        QCOMPARE(multi->toPlainText(), QStringLiteral("adres@example.org\n"));
        // The keys are sent straight to the box, although a disabled widget cannot have the focus.
        // It is the disabled state itself that has to refuse them.
        QTest::keyClicks(multi, QStringLiteral("xyz"));
        QCOMPARE(multi->toPlainText(), QStringLiteral("adres@example.org\n"));
    }

    // Qt's standard texts are Turkish whatever the locale: a box's context menu.
    void context_menus_are_turkish_data() { each_text_box(); }
    // The captions are compared as an ordered list, so an entry that is missing, added or moved
    // fails as surely as one in the wrong language. The shortcut after the tab and the ampersand
    // are stripped first: "&Undo\tCtrl+Z" would count as "Undo".
    void context_menus_are_turkish() {
        QFETCH(QString, name);
        QWidget* box = rt::control_of(*form_, name.toStdString());
        // The caller owns a menu made by createStandardContextMenu(), so the pointer deletes it
        // even when a check below returns early.
        std::unique_ptr<QMenu> menu;
        if (auto* edit = qobject_cast<QLineEdit*>(box))
            menu.reset(edit->createStandardContextMenu());
        else
            menu.reset(qobject_cast<QPlainTextEdit*>(box)->createStandardContextMenu());
        QStringList captions;
        for (const QAction* action : menu->actions())
            if (!action->isSeparator()) captions << action->text().section(u'\t', 0, 0).remove(u'&');
        // What the installed Turkish translation of Qt says for the same texts: its wording
        // changes between Qt versions ("Geri al" in 6.4, "Geri Al" in 6.8).
        QTranslator turkish;
        // This translator is never installed. It serves as a dictionary for the expected captions,
        // apart from whatever the runtime has loaded.
        QVERIFY(
            turkish.load(QStringLiteral("qtbase_tr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        // Translations are filed under the class that asks for them. A multi-line box has its menu
        // built by QWidgetTextControl, so looking under QPlainTextEdit would find nothing.
        const char* context = qobject_cast<QLineEdit*>(box) ? "QLineEdit" : "QWidgetTextControl";
        QStringList expected;
        for (const char* english : {"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "Delete", "Select All"}) {
            const QString caption = turkish.translate(context, english).remove(u'&');
            // translate() returns an empty string for a text it does not know. This check and the
            // next keep the expected list from being empty or plain English, which would let an
            // untranslated menu pass.
            QVERIFY2(!caption.isEmpty(), english);
            QVERIFY2(caption != QString::fromLatin1(english).remove(u'&'), english);
            expected << caption;
        }
        QCOMPARE(captions, expected);
    }

    // Without Qt's Turkish translation on the system the menu is Qt's English, and nothing is
    // said about it; with it back, the menu is Turkish again.
    void context_menu_is_english_without_the_translation() {
        QTemporaryDir empty;
        QVERIFY(empty.isValid());
        // A message handler is a plain function pointer, so the lambda can capture nothing and the
        // list has to be static. It outlives the call, hence the clearing.
        static QStringList messages;
        messages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { messages << text; });
        const bool loaded = rt::load_qt_turkish(empty.path());
        // The old handler goes back before the first check, since a failing QVERIFY returns at
        // once and would leave this one installed for the tests that follow.
        qInstallMessageHandler(previous);
        QVERIFY(!loaded);
        auto* edit = qobject_cast<QLineEdit*>(rt::control_of(*form_, "Text1"));
        QVERIFY(edit);
        std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
        QCOMPARE(menu->actions().constFirst()->text().section(u'\t', 0, 0), QStringLiteral("&Undo"));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'\n')));
        // The translation belongs to the application, not to the window, so cleanup() does not
        // bring it back and later tests depend on this call. The menu is then built anew because
        // captions are translated when a menu is made.
        QVERIFY(rt::load_qt_turkish(QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        menu.reset(edit->createStandardContextMenu());
        QVERIFY(menu->actions().constFirst()->text().section(u'\t', 0, 0) != QStringLiteral("&Undo"));
    }

    // A dimmed box shows the system's grey text, whatever its own text colour.
    void disabled_box_is_dimmed() {
        auto* box = rt::control_of(*form_, "Text2");
        QCOMPARE(box->palette().color(QPalette::Disabled, QPalette::Text), QColor(0x6D, 0x6D, 0x6D));
        auto* enabled = rt::control_of(*form_, "Text1");
        // Text1 is enabled, yet its palette already holds the grey for the disabled state beside
        // its own red for the active one. Disabling it later therefore needs no change of palette.
        QCOMPARE(enabled->palette().color(QPalette::Disabled, QPalette::Text), QColor(0x6D, 0x6D, 0x6D));
        QCOMPARE(enabled->palette().color(QPalette::Active, QPalette::Text), QColor(255, 0, 0));
    }

    // Its frame is dimmed too: lighter than the same box's frame when enabled, and still seen.
    void dimmed_box_has_a_dimmed_frame_data() { each_text_box(); }
    void dimmed_box_has_a_dimmed_frame() {
        QFETCH(QString, name);
        QWidget* w = rt::widget_of(*form_);
        QWidget* box = rt::control_of(*form_, name.toStdString());
        const QRect r = box->geometry();
        // A point on the box's left border, halfway down, away from the corners and the text. For
        // Text1 that is (160, 51) before scaling to device pixels.
        const QPoint left_edge = (QPointF(r.left(), r.center().y()) * w->devicePixelRatioF()).toPoint();
        // Photographs the same box in a given state, so both colours come from one spot whatever
        // state the table gave it. repaint() draws at once; update() would leave the drawing to
        // the event loop.
        auto frame = [&](bool enabled) {
            box->setEnabled(enabled);
            box->repaint();
            return QColor(test::rgb(test::screen_image(w), left_edge));
        };
        const QColor enabled = frame(true), dimmed = frame(false);
        // value() is the brightness, from 0 to 255. The upper bound keeps the dimmed frame from
        // passing by vanishing into pure white.
        QVERIFY2(enabled.value() < dimmed.value() && dimmed.value() < 255,
                 qPrintable(QStringLiteral("enabled %1, dimmed %2").arg(enabled.name(), dimmed.name())));
    }

    // The list ends with Command1 again to show that Tab wraps round. Command5 is absent from the
    // window's tab order, and the round accordingly goes from Command4 straight back to the start.
    void focus_follows_the_tab_order() {
        QWidget* w = rt::widget_of(*form_);
        // Text2 is disabled: the first enabled control has the focus, and Tab skips Text2.
        const QStringList expected = {QStringLiteral("Command1"), QStringLiteral("Text1"),
                                      QStringLiteral("Option1"),  QStringLiteral("Option2"),
                                      QStringLiteral("Command2"), QStringLiteral("Command3"),
                                      QStringLiteral("Command4"), QStringLiteral("Command1")};
        QCOMPARE(QApplication::focusWidget()->objectName(), expected.first());
        for (qsizetype i = 1; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), expected[i]);
        }
        QVERIFY(w->isActiveWindow());
    }

    // No row sets the focus: init() leaves it on Command1, the first enabled control in the tab
    // order. Enter and Space therefore count for the first button, while the access keys come from
    // the captions, Ç in "&Çık" and Y in "İŞLEM &YAP".
    void keys_press_buttons_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::newRow("Enter on the focused button") << int(Qt::Key_Return) << 0 << 1 << 0;
        QTest::newRow("Space on the focused button") << int(Qt::Key_Space) << 0 << 1 << 0;
        QTest::newRow("Alt+Ç, a Turkish access key")
            << int(Qt::Key_Ccedilla) << int(Qt::AltModifier) << 1 << 0;
        QTest::newRow("Alt+Y after a dotted İ") << int(Qt::Key_Y) << int(Qt::AltModifier) << 0 << 1;
        QTest::newRow("Y alone is no access key") << int(Qt::Key_Y) << 0 << 0 << 0;
    }
    void keys_press_buttons() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, first);
        QFETCH(int, second);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // A press made through an access key may finish after keyClick() has returned. QTRY_VERIFY
        // keeps the event loop turning until the buttons are up again, and only then are the
        // counts read.
        QTRY_VERIFY(test::buttons_up(rt::widget_of(*form_)));
        QCOMPARE(clicks.first, first);
        QCOMPARE(clicks.second, second);
    }

    // Alt chords typed in a box: an access key presses its button whatever the letter's case,
    // any other Alt chord does nothing; AltGr is no Alt and types its character.
    void alt_chords_in_a_box_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");  // what the keyboard gives, Shift and Caps Lock applied
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<QString>("box");
        const int alt = Qt::AltModifier, alt_shift = Qt::AltModifier | Qt::ShiftModifier;
        const int alt_gr = Qt::GroupSwitchModifier;
        QTest::newRow("Alt+Shift+Y") << int(Qt::Key_Y) << alt_shift << "Y" << 0 << 1 << "12";
        QTest::newRow("Alt+Y with Caps Lock") << int(Qt::Key_Y) << alt << "Y" << 0 << 1 << "12";
        QTest::newRow("Alt+Shift+Y with Caps Lock") << int(Qt::Key_Y) << alt_shift << "y" << 0 << 1 << "12";
        QTest::newRow("Alt+Shift+Ç") << int(Qt::Key_Ccedilla) << alt_shift << "Ç" << 1 << 0 << "12";
        QTest::newRow("Alt+Ç with Caps Lock") << int(Qt::Key_Ccedilla) << alt << "Ç" << 1 << 0 << "12";
        QTest::newRow("Alt+G is no access key") << int(Qt::Key_G) << alt << "g" << 0 << 0 << "12";
        QTest::newRow("Alt+Shift+G") << int(Qt::Key_G) << alt_shift << "G" << 0 << 0 << "12";
        QTest::newRow("Alt+5") << int(Qt::Key_5) << alt << "5" << 0 << 0 << "12";
        QTest::newRow("AltGr+Q types @ on a Turkish Q keyboard")
            << int(Qt::Key_At) << alt_gr << "@" << 0 << 0 << "12@";
        // For a character with no key name of its own, Qt uses the Unicode code point as the key
        // code; 0x20AC is that of the euro sign.
        QTest::newRow("AltGr+E types €") << 0x20AC << alt_gr << "€" << 0 << 0 << "12€";
        QTest::newRow("Shift+Y types Y")
            << int(Qt::Key_Y) << int(Qt::ShiftModifier) << "Y" << 0 << 0 << "12Y";
    }
    void alt_chords_in_a_box() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(QString, box);
        auto* edit = qobject_cast<QLineEdit*>(rt::control_of(*form_, "Text1"));
        edit->setFocus();
        // Puts the cursor after the last character and drops any selection, so a typed character
        // is appended, "12" becoming "12@", and does not replace the text.
        edit->end(false);
        // keyClick() would work out the text from the key and so could not express Caps Lock. Here
        // both are given separately: Key_Y with "y" stands for Shift and Caps Lock cancelling each
        // other.
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY(test::buttons_up(rt::widget_of(*form_)));
        QCOMPARE(clicks.first, first);
        QCOMPARE(clicks.second, second);
        QCOMPARE(edit->text(), box);
    }

    void mouse_click_runs_the_handler() {
        QTest::mouseClick(rt::control_of(*form_, "Command2"), Qt::LeftButton);
        QCOMPARE(clicks.second, 1);
    }

    // Neither button starts chosen. The second click is the real proof of a group: it has to clear
    // Option1 as well as set Option2.
    void option_buttons_form_one_group() {
        QVERIFY(!rt::value_of(*form_, "Option1") && !rt::value_of(*form_, "Option2"));
        QTest::mouseClick(rt::control_of(*form_, "Option1"), Qt::LeftButton);
        QVERIFY(rt::value_of(*form_, "Option1") && !rt::value_of(*form_, "Option2"));
        QTest::mouseClick(rt::control_of(*form_, "Option2"), Qt::LeftButton);
        QVERIFY(!rt::value_of(*form_, "Option1") && rt::value_of(*form_, "Option2"));
    }

    // The hook must have been called exactly once by the time the click returns. The window is
    // hidden rather than destroyed at that point, which is why the form can still be asked whether
    // it is visible.
    void end_stops_the_handler_and_closes_every_window() {
        QTest::mouseClick(rt::control_of(*form_, "Command3"), Qt::LeftButton);
        QCOMPARE(ended_, 1);
        QCOMPARE(clicks.after_end, 0);
        QVERIFY(!rt::widget_of(*form_)->isVisible());
    }

    void run_time_error_is_reported_and_survived() {
        // Has to exist before the click, because the handler runs inside mouseClick() and the
        // message box has to be answered before that call can return.
        test::MessageBoxCloser closer;
        QTest::mouseClick(rt::control_of(*form_, "Command4"), Qt::LeftButton);
        QCOMPARE(closer.count(), 1);
        QVERIFY2(closer.text().contains(QStringLiteral("Sıfıra bölme")), qPrintable(closer.text()));
        QCOMPARE(closer.buttons(), QStringList{QStringLiteral("Tamam")});  // Qt's own text, in Turkish
        QCOMPARE(rt::text_of(*form_, "Text1"), QStringLiteral("12"));  // the handler stopped before writing
        QCOMPARE(ended_, 0);
        QVERIFY(rt::widget_of(*form_)->isVisible());
        // A second button still working shows that the error ended one handler and not the
        // program.
        QTest::mouseClick(rt::control_of(*form_, "Command1"), Qt::LeftButton);
        QCOMPARE(clicks.first, 1);
    }

    void printed_text_shows_over_a_shape_and_under_the_buttons() {
        QWidget* w = rt::widget_of(*form_);
        QTest::mouseClick(rt::control_of(*form_, "Command5"), Qt::LeftButton);
        const QImage image = test::screen_image(w);
        const QRect disc = test::device_rect(w, rt::control_of(*form_, "Shape1")->geometry());
        // White pixels strictly inside the blue disc can only be the printed figures.
        const QPointF centre = QRectF(disc).center();
        // The form's white background shows in the corners of the disc's bounding square, so
        // pixels are counted by their distance from the centre. Two pixels are taken off to stay
        // clear of the outline: a disc 57 wide gives 28.5 - 2 = 26.5.
        const double radius = disc.width() / 2.0 - 2;
        int white = 0;
        for (int y = disc.top(); y <= disc.bottom(); ++y)
            for (int x = disc.left(); x <= disc.right(); ++x) {
                const QPointF d = QPointF(x, y) - centre;
                if (d.x() * d.x() + d.y() * d.y() < radius * radius)
                    white += test::rgb(image, QPoint(x, y)) == 0xFFFFFFu ? 1 : 0;
            }
        QVERIFY2(white > 20, qPrintable(QString::number(white)));
        // The magenta line crosses the form, but not the button it passes under.
        QCOMPARE(test::rgb(image, test::device(w, 5900, 2000)), 0xFF00FFu);
        QCOMPARE(test::rgb(image, test::device(w, 720, 2000)), 0xFF0000u);
    }

private:
    // Rows for a test run on the window's single-line box and its multi-line one.
    static void each_text_box() {
        QTest::addColumn<QString>("name");
        QTest::newRow("single-line box") << "Text1";
        QTest::newRow("multi-line box") << "Text2";
    }

    // Owned by the runtime, not by this class. init() sets it for every row, and it is meant for
    // use until cleanup() unloads the windows.
    rt::Form* form_ = nullptr;
    int ended_ = 0;
    // Optional so that the guard can be made in init() and destroyed in cleanup(), once for each
    // row, instead of living as long as the test object.
    std::optional<rt::seams::EndHookGuard> end_hook_;
};

// Creates the QApplication before any test function runs, so rt::prepare_application() finds one
// in place. The include after it is needed because a Q_OBJECT class declared in a .cpp file has
// its generated code compiled along with it.
QTEST_MAIN(WindowTest)
#include "tst_window.moc"
