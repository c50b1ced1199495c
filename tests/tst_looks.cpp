// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
// What every control of every window looks like, read on the window's own pixels: its
// background, the colour of its text, the size and weight of its font, its alignment and its
// place. The looks are written out here as the windows are meant to look, not taken from
// their tables: a table that changes a colour, a font, an alignment or a place fails here.

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QTest>
#include <cmath>
#include <map>

#include "animation/form1.h"
#include "animation/form2.h"
#include "four_ops/form1.h"
#include "number_draw/form1.h"
#include "pressure_loss/form1.h"
#include "runtime/form_access.h"
#include "runtime/program.h"
#include "tests/test_support.h"

namespace {

// Compares the pixels of five windows with the looks written out in kLooks and kWindows.
// initTestCase shows each window once, keeps its picture, pixel ratio and size in three maps keyed
// by the window's table, and unloads it; the tests afterwards read only those maps, so it has to
// run first. Each test gets a row number, which leads to an entry of one of the two lists. Places
// go from twips to logical pixels and, times the ratio, to device pixels. Text is judged through
// find_ink, which measures the glyphs, mostly against the same caption drawn by reference_ink.
enum class Align { Left, Centre, Right };
// Decides where a control can be sampled: caption_area, background and place each choose their
// points by it.
enum class Shown { Button, Box, Label, Option, Disc, Picture };

// One control as it should look. The entries below are filled by position, so the order of the
// fields matters. The defaults from text onwards suit a control without text: an empty caption
// makes has_text false and keeps the entry out of the colour, font and alignment tests.
struct Look {
    // Must be the same address as in kWindows, since the maps of pictures, ratios and sizes are
    // keyed by it.
    const rt::Window* window;
    const char* program;
    const char* name;
    const char* what;  // for the rows' names
    Shown shown;
    int left, top, width, height;  // twips
    QRgb back;
    const char* back_name;
    QRgb text = 0;
    const char* text_name = "";
    const char* face = "";
    double points = 0;
    bool bold = false;
    Align align = Align::Left;
    const char* caption = "";  // as shown
    int picture = 0;           // a button's picture above its caption: its height in pixels
};

// Colours are written as 0xRRGGBB without an alpha byte. Pixels are brought to the same form
// before they are compared, as find_ink does with p & 0xFFFFFF.
constexpr QRgb kBlack = 0x000000, kWhite = 0xFFFFFF, kFace = 0xF0F0F0, kInfo = 0xFFFFE1;
constexpr QRgb kDimmed = 0x6D6D6D;  // the system's grey text of a dimmed box

// The windows as they are meant to look. Faces are the windows' own names.
const Look kLooks[] = {
    // rotovane's main window
    {&rotovane::kForm1, "rotovane", "Command1", "Çalış", Shown::Button, 120, 120, 975, 495, 0x80FF80,
     "light green", kBlack, "black", "MS Sans Serif", 9.75, true, Align::Centre, "Çalış"},
    {&rotovane::kForm1, "rotovane", "Command2", "Kapat", Shown::Button, 1320, 120, 975, 495, 0xFF0000, "red",
     kBlack, "black", "MS Sans Serif", 9.75, true, Align::Centre, "Kapat"},
    {&rotovane::kForm1, "rotovane", "Command3", "Yardım", Shown::Button, 120, 840, 975, 495, 0x00C0C0, "teal",
     kBlack, "black", "MS Sans Serif", 9.75, true, Align::Centre, "Yardım"},
    // its help window
    {&rotovane::kForm2, "rotovane help", "Command1", "Geri dön", Shown::Button, 720, 2280, 2175, 975,
     0x80FFFF, "light cyan", kBlack, "black", "Arial", 12, true, Align::Centre, "Geri dön"},
    {&rotovane::kForm2, "rotovane help", "Text1", "contact line", Shown::Box, 360, 1320, 3015, 495, kWhite,
     "white", kDimmed, "dimmed grey", "MS Sans Serif", 13.5, false, Align::Left, "destek@example.org"},
    {&rotovane::kForm2, "rotovane help", "Picture1", "picture", Shown::Picture, 3840, 120, 2775, 3615, 0,
     "its picture"},
    // headloss
    {&headloss::kForm1, "headloss", "Text4", "result Z", Shown::Box, 2880, 960, 1095, 360, kWhite, "white",
     kBlack, "black", "Arial", 9.75, true, Align::Right, "250.00"},
    {&headloss::kForm1, "headloss", "Text2", "ζ", Shown::Box, 2880, 600, 1095, 360, kWhite, "white", kBlack,
     "black", "Arial", 9.75, false, Align::Centre, "5"},
    {&headloss::kForm1, "headloss", "Text1", "v", Shown::Box, 2880, 240, 1095, 360, kWhite, "white", kBlack,
     "black", "Arial", 9.75, false, Align::Centre, "1.0"},
    {&headloss::kForm1, "headloss", "Command2", "Çık", Shown::Button, 2640, 1560, 1575, 975, kFace,
     "button face", kBlack, "black", "MS Sans Serif", 12, true, Align::Centre, "Çık", 16},
    {&headloss::kForm1, "headloss", "Command1", "Hesapla", Shown::Button, 960, 1560, 1575, 975, kFace,
     "button face", kBlack, "black", "MS Sans Serif", 12, true, Align::Centre, "Hesapla", 32},
    {&headloss::kForm1, "headloss", "Label3", "mmSS", Shown::Label, 4080, 990, 975, 255, kFace, "button face",
     kBlack, "black", "Arial", 9.75, true, Align::Left, "mmSS"},
    {&headloss::kForm1, "headloss", "Label4", "Z", Shown::Label, 210, 990, 2535, 360, kFace, "button face",
     kBlack, "black", "Arial", 9.75, true, Align::Left, "Yerel basınç düşümü ( Z ) :"},
    {&headloss::kForm1, "headloss", "Label2", "ζ", Shown::Label, 1620, 585, 1215, 360, kFace, "button face",
     kBlack, "black", "Arial", 9.75, false, Align::Left, "Toplam kısi :"},
    {&headloss::kForm1, "headloss", "Label1", "v", Shown::Label, 1395, 225, 1455, 360, kFace, "button face",
     kBlack, "black", "Arial", 9.75, false, Align::Left, "Su hızı  (m/s)  :"},
    // Vedovez
    {&vedovez::kForm1, "Vedovez", "Command2", "Çık", Shown::Button, 3120, 3000, 1215, 495, 0xFFC080,
     "light orange", kBlack, "black", "MS Sans Serif", 9.75, true, Align::Centre, "Çık"},
    {&vedovez::kForm1, "Vedovez", "Command1", "Çevir", Shown::Button, 1680, 3000, 1215, 495, 0x00FF00,
     "green", kBlack, "black", "MS Sans Serif", 9.75, true, Align::Centre, "Çevir"},
    {&vedovez::kForm1, "Vedovez", "Label2", "credit line", Shown::Label, 3650, 4050, 2175, 255, kInfo,
     "tooltip background", 0xFFE0C0, "light peach", "Times New Roman", 8.25, false, Align::Left,
     "Vedovez Loto · 2026"},
    {&vedovez::kForm1, "Vedovez", "Label1", "title", Shown::Label, 960, 360, 3855, 495, kInfo,
     "tooltip background", 0x0000C0, "dark blue", "MS Sans Serif", 18, true, Align::Left,
     "Vedovez Loto Programı"},
    {&vedovez::kForm1, "Vedovez", "Shape6", "disc 6", Shown::Disc, 4920, 1680, 855, 855, 0x0000C0,
     "dark blue"},
    {&vedovez::kForm1, "Vedovez", "Shape5", "disc 5", Shown::Disc, 3960, 1680, 855, 855, 0x0000C0,
     "dark blue"},
    {&vedovez::kForm1, "Vedovez", "Shape4", "disc 4", Shown::Disc, 3000, 1680, 855, 855, 0x0000C0,
     "dark blue"},
    {&vedovez::kForm1, "Vedovez", "Shape3", "disc 3", Shown::Disc, 2040, 1680, 855, 855, 0x0000C0,
     "dark blue"},
    {&vedovez::kForm1, "Vedovez", "Shape2", "disc 2", Shown::Disc, 1080, 1680, 855, 855, 0x0000C0,
     "dark blue"},
    {&vedovez::kForm1, "Vedovez", "Shape1", "disc 1", Shown::Disc, 120, 1680, 855, 855, 0x0000C0,
     "dark blue"},
    // fourops: every control in MS Sans Serif 24 pt, not bold
    {&fourops::kForm1, "fourops", "Command2", "ÇIKIŞ", Shown::Button, 4560, 2640, 1935, 975, 0xFF0000, "red",
     kBlack, "black", "MS Sans Serif", 24, false, Align::Centre, "&ÇIKIŞ"},
    {&fourops::kForm1, "fourops", "Command1", "İŞLEM YAP", Shown::Button, 840, 2640, 3135, 975, 0x00C000,
     "green", kBlack, "black", "MS Sans Serif", 24, false, Align::Centre, "İŞLEM &YAP"},
    {&fourops::kForm1, "fourops", "Text3", "result", Shown::Box, 5760, 720, 1335, 735, kWhite, "white",
     kBlack, "black", "MS Sans Serif", 24, false, Align::Left, "Text3"},
    {&fourops::kForm1, "fourops", "Text2", "right operand", Shown::Box, 3360, 720, 1455, 735, kWhite, "white",
     0x008000, "dark green", "MS Sans Serif", 24, false, Align::Left, "Text2"},
    {&fourops::kForm1, "fourops", "Option4", "/", Shown::Option, 2400, 1560, 735, 615, kFace, "button face",
     kBlack, "black", "MS Sans Serif", 24, false, Align::Left, "/"},
    {&fourops::kForm1, "fourops", "Option3", "*", Shown::Option, 2400, 1080, 855, 495, 0xFFFF00, "yellow",
     kBlack, "black", "MS Sans Serif", 24, false, Align::Left, "*"},
    {&fourops::kForm1, "fourops", "Option2", "-", Shown::Option, 2400, 600, 735, 495, 0x00FF00, "green",
     kBlack, "black", "MS Sans Serif", 24, false, Align::Left, "-"},
    {&fourops::kForm1, "fourops", "Option1", "+", Shown::Option, 2400, 120, 735, 495, 0xB4B4B4,
     "active border grey", kBlack, "black", "MS Sans Serif", 24, false, Align::Left, "+"},
    {&fourops::kForm1, "fourops", "Text1", "left operand", Shown::Box, 600, 720, 1455, 735, kWhite, "white",
     0xFF0000, "red", "MS Sans Serif", 24, false, Align::Left, "Text1"},
    {&fourops::kForm1, "fourops", "Label1", "=", Shown::Label, 5160, 840, 495, 495, kFace, "button face",
     kBlack, "black", "MS Sans Serif", 24, false, Align::Left, "="},
};

// Each window: its client area, its background at a point no control covers (twips).
struct WindowLook {
    const rt::Window* window;
    const char* program;
    int width, height;
    int empty_x, empty_y;
    QRgb back;
    const char* back_name;
};
// Each window used in kLooks needs its entry here, as initTestCase takes its pictures from this
// list. The empty point must stay clear of controls: in Vedovez x = 60 lies left of the first
// disc, which begins at 120.
const WindowLook kWindows[] = {
    {&rotovane::kForm1, "rotovane", 6645, 6450, 6000, 6000, kWhite, "white"},
    {&rotovane::kForm2, "rotovane help", 6990, 4065, 6900, 3950, kFace, "button face"},
    {&headloss::kForm1, "headloss", 4890, 2790, 4800, 2700, kFace, "button face"},
    {&vedovez::kForm1, "Vedovez", 5910, 4275, 60, 3000, kInfo, "tooltip background"},
    {&fourops::kForm1, "fourops", 7575, 4545, 7400, 4400, 0xFFFF00, "yellow"},
};

// MS Sans Serif and Arial both become Liberation Sans, and so does any other name except Times New
// Roman.
QString face_of(const char* face) {
    const QString name = QString::fromUtf8(face);
    // The free faces with the metrics of the named ones.
    if (name == QLatin1String("Times New Roman")) return QStringLiteral("Liberation Serif");
    return QStringLiteral("Liberation Sans");
}

// Meant for entries with a caption: those without one have a size of 0 points, which is no valid
// font size.
QFont font_of(const Look& look) {
    QFont font(face_of(look.face));
    font.setPointSizeF(look.points);
    font.setBold(look.bold);
    return font;
}

// In logical pixels relative to the window: headloss's Text1, at 2880, 240 and sized 1095 × 360
// twips, becomes 192, 16 and 73 × 24 at 15 twips a pixel. QRect's right() is then 264, the last
// pixel inside and not the edge after it.
QRect logical_rect(const Look& look) {
    return QRect(test::pixels(look.left), test::pixels(look.top), test::pixels(look.width),
                 test::pixels(look.height));
}

// Where a control's caption or text is drawn, away from bevels, frames and pictures, in
// logical pixels.
QRect caption_area(const Look& look) {
    QRect r = logical_rect(look);
    switch (look.shown) {
        case Shown::Button:
            r.adjust(3, 3, -3, -3);
            // Picture and caption are taken as one block centred in the height less 8 pixels, and
            // the area begins under the picture. For headloss's Command1, 65 pixels high, with a
            // font height of 18: content is 57, block is 32 + 18 = 50, half the rest is 3, so the
            // top moves to 4 + 3 + 32 = 39. qMax keeps a block that is too tall from moving it
            // upwards.
            if (look.picture > 0) {
                const int content = logical_rect(look).height() - 8;
                const int block = look.picture + QFontMetrics(font_of(look)).height();
                r.setTop(logical_rect(look).top() + 4 + qMax(0, (content - block) / 2) + look.picture);
            }
            break;
        case Shown::Box: r.adjust(2, 2, -2, -2); break;
        case Shown::Option: r.setLeft(r.left() + 18); break;  // past the round indicator
        case Shown::Label:
        case Shown::Disc:
        case Shown::Picture: break;
    }
    return r;
}

// Text found among the pixels of an area: pixels that lie between the background and the text
// colour (a glyph's edge blends the two), weighed by how near to the text colour they are.
struct Ink {
    QRect box;            // of the pixels at least half text colour, device pixels
    double coverage = 0;  // sum of the weights
    int solid = 0;        // pixels at least 80 % text colour
    QRgb darkest = 0;     // the pixel nearest to the text colour
};

// Places each pixel on the straight line from the background colour to the text colour: t is 0 at
// the background and 1 at the text. The two colours must differ, or length2 is 0 and the division
// has no meaning. For black on white, the grey 0x7F7F7F gives t = 128 / 255, about 0.502, just
// enough to join the box but not to count as solid.
Ink find_ink(const QImage& image, const QRect& area, QRgb back, QRgb text) {
    const double db[3] = {double(qRed(text)) - qRed(back), double(qGreen(text)) - qGreen(back),
                          double(qBlue(text)) - qBlue(back)};
    const double length2 = db[0] * db[0] + db[1] * db[1] + db[2] * db[2];
    // How far a pixel may lie off that line and still pass for text, about 170.6 for black on
    // white. The fixed 16 leaves some room where the two colours are close, as with the light
    // peach on the tooltip background, whose distance is only about 45.
    const double off_line = 0.35 * std::sqrt(length2) + 16;
    Ink ink;
    double best = -1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            // An area may reach past the picture: the credit line of Vedovez ends at 4305 twips in
            // a window 4275 high.
            if (!image.rect().contains(x, y)) continue;
            const QRgb p = image.pixel(x, y);
            const double d[3] = {double(qRed(p)) - qRed(back), double(qGreen(p)) - qGreen(back),
                                 double(qBlue(p)) - qBlue(back)};
            const double t = (d[0] * db[0] + d[1] * db[1] + d[2] * db[2]) / length2;
            // Drops the background itself, pixels very near to it and those on its far side, where
            // t is negative.
            if (t <= 0.05) continue;
            double apart2 = 0;
            for (int c = 0; c < 3; ++c) apart2 += (d[c] - t * db[c]) * (d[c] - t * db[c]);
            // A pixel of another colour is left out: pure red between white and black has t = 2/3
            // but lies about 208 off the line, more than the 170.6 allowed.
            if (std::sqrt(apart2) > off_line) continue;
            // A pixel beyond the text colour would have t above 1; capped, each pixel adds at most
            // 1 to the coverage.
            const double weight = qMin(t, 1.0);
            ink.coverage += weight;
            // Uniting with a null QRect gives the other rectangle, so the first such pixel starts
            // the box. With none the box stays null, which callers test with isEmpty().
            if (weight >= 0.5) ink.box |= QRect(x, y, 1, 1);
            if (weight >= 0.8) ++ink.solid;
            if (weight > best) best = weight, ink.darkest = p & 0xFFFFFF;
        }
    return ink;
}

// The caption drawn by itself in the same font and colours, at the same scale.
Ink reference_ink(const Look& look, qreal ratio, QPoint* offset = nullptr) {
    const QFont font = font_of(look);
    const QString caption = QString::fromUtf8(look.caption);
    // An ampersand in a button's caption marks the shortcut letter. The style decides whether that
    // letter is underlined, and the reference must follow it or its ink would differ; for other
    // controls an ampersand is drawn as it is.
    const bool underline = QApplication::style()->styleHint(QStyle::SH_UnderlineShortcut);
    const int flags =
        Qt::AlignLeft | Qt::AlignTop |
        (look.shown == Shown::Button ? (underline ? Qt::TextShowMnemonic : Qt::TextHideMnemonic) : 0);
    const QRect bounds = QFontMetrics(font).boundingRect(QRect(0, 0, 2000, 400), flags, caption);
    // Leaves 8 logical pixels free on each side, so glyph parts that reach outside the bounds are
    // not cut off.
    QImage image((QSizeF(bounds.size() + QSize(16, 16)) * ratio).toSize(), QImage::Format_RGB32);
    // Without the ratio on the image, the painter would draw the text at a ratio of 1 into a
    // picture sized in device pixels.
    image.setDevicePixelRatio(ratio);
    image.fill(look.back);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(QColor(look.text));
        painter.drawText(QRect(QPoint(8, 8), bounds.size()), flags, caption);
    }
    const Ink ink = find_ink(image, image.rect(), look.back, look.text);
    // How far the ink begins from the corner of the text's rectangle, in device pixels: the space
    // left of the first glyph and above the highest one. place() uses it for labels.
    if (offset != nullptr) *offset = ink.box.topLeft() - (QPointF(8, 8) * ratio).toPoint();
    return ink;
}

// Compared as names such as "#ff0000", colours can be read directly in a failure message.
QString rgb_name(QRgb rgb) { return QColor(rgb).name(); }

}  // namespace

class LooksTest : public QObject {
    Q_OBJECT

private slots:
    // Each window is shown by itself, as it opens, with no focus (no focus frame, no cursor),
    // headloss after one "Hesapla" so that its result box has a text, and its pixels kept.
    void initTestCase() {
        TEST_SKIP_ON_A_SMALL_SCREEN();
        rt::prepare_application();
        for (const WindowLook& w : kWindows) {
            // The help window is not the one its program starts with, so it is fetched as a form
            // and shown alone; the other windows are started.
            rt::Form& form = w.window == &rotovane::kForm2 ? rt::form(*w.window) : rt::start(*w.window);
            QWidget* window = rt::widget_of(form);
            QVERIFY(test::show_and_activate(window));
            if (w.window == &headloss::kForm1)
                QTest::mouseClick(rt::control_of(form, "Command1"), Qt::LeftButton);
            // Comes after the click, which can itself move the focus to the button, and before the
            // picture is taken.
            if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
            shots_[w.window] = steady_image(window);
            ratios_[w.window] = window->devicePixelRatioF();
            sizes_[w.window] = window->size();
            // The widget is not used after this, so its ratio and size are stored first. Unloading
            // here also keeps one window from covering the next.
            rt::unload_all();
        }
    }

    void background_data() {
        rows([](const Look& l) { return l.shown != Shown::Picture; },
             [](const Look& l) {
                 return QStringLiteral("background %1").arg(QString::fromUtf8(l.back_name));
             });
        // Window rows share the column with kLooks indices and are told apart by their sign:
        // window 0 is -1 and window 4 is -5. The same expression turns them back, as -1 - (-5) =
        // 4. A plain -i would leave window 0 looking like control 0.
        for (int i = 0; i < int(std::size(kWindows)); ++i)
            QTest::addRow("%s window background %s", kWindows[i].program, kWindows[i].back_name) << -1 - i;
    }
    void background() {
        QFETCH(int, row);
        if (row < 0) {
            const WindowLook& w = kWindows[-1 - row];
            const QPoint at =
                (QPointF(w.empty_x, w.empty_y) / rt::kTwipsPerPixel * ratios_[w.window]).toPoint();
            QCOMPARE(rgb_name(test::rgb(shots_[w.window], at)), rgb_name(w.back));
            return;
        }
        const Look& look = kLooks[row];
        const QImage& image = shots_[look.window];
        const qreal ratio = ratios_[look.window];
        const QRect r = logical_rect(look);
        QList<QPoint> points;
        // A disc does not fill its rectangle, so only its centre is certain to show its colour.
        if (look.shown == Shown::Disc)
            points = {r.center()};
        else if (look.shown == Shown::Label)  // below its text, inside the window
            points = {QPoint(r.left() + 2, qMin(r.bottom(), sizes_[look.window].height() - 1) - 2)};
        else
            points = {r.topLeft() + QPoint(3, 3), r.topRight() + QPoint(-3, 3)};
        for (const QPoint& p : points)
            QCOMPARE(rgb_name(test::rgb(image, (QPointF(p) * ratio).toPoint())), rgb_name(look.back));
    }

    void text_colour_data() {
        rows([](const Look& l) { return has_text(l); },
             [](const Look& l) {
                 return QStringLiteral("text colour %1").arg(QString::fromUtf8(l.text_name));
             });
    }
    void text_colour() {
        QFETCH(int, row);
        const Look& look = kLooks[row];
        const Ink ink = ink_of(look);
        const qreal ratio = ratios_[look.window];
        // One logical pixel covers ratio² device pixels, so 3 solid pixels are asked at a ratio of
        // 1 and 12 at a ratio of 2.
        QVERIFY2(ink.solid >= qRound(3 * ratio * ratio),
                 qPrintable(QStringLiteral("%1 pixels of %2, nearest %3")
                                .arg(ink.solid)
                                .arg(rgb_name(look.text), rgb_name(ink.darkest))));
        // Thin strokes may not reach the full text colour, so the nearest pixel may differ by up
        // to 40 in its worst channel: 0x202020 passes for black with 32.
        const QColor seen(ink.darkest), meant(look.text);
        const int apart = qMax(qAbs(seen.red() - meant.red()),
                               qMax(qAbs(seen.green() - meant.green()), qAbs(seen.blue() - meant.blue())));
        QVERIFY2(apart <= 40, qPrintable(rgb_name(ink.darkest)));
    }

    // Size and weight: the caption's ink (its height, width and how much of it there is) as
    // the same caption in the meant font leaves it.
    void font_data() {
        rows([](const Look& l) { return has_text(l); },
             [](const Look& l) {
                 return QStringLiteral("font %1 %2 pt%3")
                     .arg(QString::fromUtf8(l.face))
                     .arg(l.points)
                     .arg(l.bold ? QStringLiteral(" bold") : QString());
             });
    }
    void font() {
        QFETCH(int, row);
        const Look& look = kLooks[row];
        const qreal ratio = ratios_[look.window];
        const Ink seen = ink_of(look), meant = reference_ink(look, ratio);
        const QString figures = QStringLiteral("ink %1×%2, %3 against %4×%5, %6")
                                    .arg(seen.box.width())
                                    .arg(seen.box.height())
                                    .arg(seen.coverage, 0, 'f', 1)
                                    .arg(meant.box.width())
                                    .arg(meant.box.height())
                                    .arg(meant.coverage, 0, 'f', 1);
        // Height may differ by one logical pixel, rounded up to whole device pixels, and width by
        // twice that. At a ratio of 1.25 these are 2 and 4 device pixels.
        const int slack = qCeil(ratio);
        QVERIFY2(qAbs(seen.box.height() - meant.box.height()) <= slack, qPrintable(figures));
        QVERIFY2(qAbs(seen.box.width() - meant.box.width()) <= 2 * slack, qPrintable(figures));
        // Coverage is what tells bold from regular where the boxes are alike. With 200 meant, the
        // seen value must lie between 176 and 224.
        QVERIFY2(seen.coverage > 0.88 * meant.coverage && seen.coverage < 1.12 * meant.coverage,
                 qPrintable(figures));
    }

    void alignment_data() {
        rows([](const Look& l) { return has_text(l); },
             [](const Look& l) {
                 switch (l.align) {
                     case Align::Left: return QStringLiteral("aligned left");
                     case Align::Centre: return QStringLiteral("centred");
                     case Align::Right: return QStringLiteral("aligned right");
                 }
                 return QString();
             });
    }
    void alignment() {
        QFETCH(int, row);
        const Look& look = kLooks[row];
        const qreal ratio = ratios_[look.window];
        const QRect area = test::device_rect(caption_area(look), ratio);
        const QRect ink = ink_of(look).box;
        QVERIFY(!ink.isEmpty());
        const QString figures = QStringLiteral("ink %1 to %2 in %3 to %4")
                                    .arg(ink.left())
                                    .arg(ink.right())
                                    .arg(area.left())
                                    .arg(area.right());
        // The ink may begin or end up to 6 logical pixels inside the area, but not outside it. For
        // headloss's right-aligned Text4 the area runs from 194 to 262 at a ratio of 1, so its
        // last ink column must lie from 256 to 262.
        const double margin = 6 * ratio;
        switch (look.align) {
            case Align::Left:
                QVERIFY2(ink.left() >= area.left() && ink.left() - area.left() <= margin,
                         qPrintable(figures));
                break;
            case Align::Right:
                QVERIFY2(ink.right() <= area.right() && area.right() - ink.right() <= margin,
                         qPrintable(figures));
                break;
            case Align::Centre:
                // Centres are compared as QRectF, so half pixels count. The insets of buttons and
                // boxes are the same left and right and do not shift the centre.
                QVERIFY2(qAbs(QRectF(ink).center().x() - QRectF(area).center().x()) <= 2 * ratio,
                         qPrintable(figures));
                break;
        }
    }

    // Where each control stands: its background fills its place to the corners and stops at
    // its edges; a label's text (its background is the window's) begins at its top-left
    // corner; a disc is round about its centre; the picture lies at its box's corner.
    void place_data() {
        rows([](const Look&) { return true; },
             [](const Look& l) {
                 return QStringLiteral("at %1, %2 size %3×%4")
                     .arg(l.left)
                     .arg(l.top)
                     .arg(l.width)
                     .arg(l.height);
             });
        for (int i = 0; i < int(std::size(kWindows)); ++i)
            QTest::addRow("%s window client area %d×%d", kWindows[i].program, kWindows[i].width,
                          kWindows[i].height)
                << -1 - i;
    }
    void place() {
        QFETCH(int, row);
        if (row < 0) {
            const WindowLook& w = kWindows[-1 - row];
            QCOMPARE(sizes_[w.window], QSize(test::pixels(w.width), test::pixels(w.height)));
            return;
        }
        const Look& look = kLooks[row];
        const QImage& image = shots_[look.window];
        const qreal ratio = ratios_[look.window];
        const QRect r = logical_rect(look);
        // Takes a logical point, also a fractional one, and rounds only after scaling to device
        // pixels.
        auto at = [&](QPointF logical) { return test::rgb(image, (logical * ratio).toPoint()); };
        const QRgb around = window_back(look.window);
        switch (look.shown) {
            case Shown::Disc: {
                // Discs are 57 pixels wide and stand 64 apart, so the gap between two is 7 pixels.
                // The points 3 pixels past the radius of 28.5 therefore still show the window and
                // not the neighbouring disc.
                const QPointF c = QRectF(r).center();
                const double radius = r.width() / 2.0;
                for (const QPointF& towards :
                     {QPointF(1, 0), QPointF(-1, 0), QPointF(0, 1), QPointF(0, -1)}) {
                    QCOMPARE(rgb_name(at(c + towards * (radius - 3))), rgb_name(look.back));
                    QCOMPARE(rgb_name(at(c + towards * (radius + 3))), rgb_name(around));
                }
                return;
            }
            case Shown::Picture: {
                const QImage picture =
                    QImage(QStringLiteral(":/rotovane/compressor.jpg")).convertToFormat(QImage::Format_RGB32);
                QVERIFY(!picture.isNull());
                // The picture's corners, inside the box's frame of one pixel.
                for (const QPoint& p :
                     {QPoint(20, 20), QPoint(picture.width() - 20, picture.height() - 20)}) {
                    const QColor seen(at(QPointF(r.topLeft() + QPoint(1, 1) + p)));
                    const QColor meant(picture.pixel(p));
                    QVERIFY2(qAbs(seen.lightness() - meant.lightness()) <= 24,
                             qPrintable(seen.name() + QLatin1String(" for ") + meant.name()));
                }
                return;
            }
            case Shown::Label: {
                QPoint offset;
                // The first glyph seldom begins exactly at the corner of its rectangle. Comparing
                // the start seen with the start in the reference drawing takes that space out and
                // leaves the label's own shift.
                reference_ink(look, ratio, &offset);
                const QRect ink = ink_of(look).box;
                QVERIFY(!ink.isEmpty());
                const QPoint start = ink.topLeft() - test::device_rect(r, ratio).topLeft();
                QVERIFY2((start - offset).manhattanLength() <= 2 * ratio,
                         qPrintable(QStringLiteral("text begins at %1, %2 in the label, meant %3, %4")
                                        .arg(start.x())
                                        .arg(start.y())
                                        .arg(offset.x())
                                        .arg(offset.y())));
                // On a window of the same colour a label's corners and edges prove nothing. The
                // "=" of fourops, button face on yellow, goes on to the checks below.
                if (look.back == around) return;
                break;
            }
            case Shown::Button:
            case Shown::Box:
            case Shown::Option: break;
        }
        // The background to each corner, and something else beyond each edge.
        for (const QPoint& p : {r.topLeft() + QPoint(3, 3), r.topRight() + QPoint(-3, 3),
                                r.bottomLeft() + QPoint(3, -3), r.bottomRight() + QPoint(-3, -3)})
            QCOMPARE(rgb_name(at(p)), rgb_name(look.back));
        // Reached by headloss's two buttons and by the yellow Option3 of fourops, which have no
        // contrast at their edges.
        if (look.back == around) {
            // On a window of its own colour only its caption shows: it lies inside the place.
            QVERIFY(test::device_rect(r, ratio).contains(ink_of(look).box));
            return;
        }
        // right() and bottom() name the last pixel inside, so adding 4 there goes as far past the
        // edge as taking 3 from left() and top(). Points outside the window are passed over.
        const QPointF c = QRectF(r).center();
        for (const QPointF& p : {QPointF(r.left() - 3, c.y()), QPointF(r.right() + 4, c.y()),
                                 QPointF(c.x(), r.top() - 3), QPointF(c.x(), r.bottom() + 4)})
            if (QRect(QPoint(0, 0), sizes_[look.window]).contains(p.toPoint()) && !beside(look, p))
                QVERIFY2(at(p) != look.back, qPrintable(QStringLiteral("%1, %2").arg(p.x()).arg(p.y())));
    }

private:
    // Declares the column and adds a row for each kLooks entry that which accepts, named with what
    // says returns. Callers that add window rows must do so after this call, because the column
    // has to exist first.
    template <typename Which, typename Says>
    static void rows(Which which, Says says) {
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(std::size(kLooks)); ++i) {
            const Look& l = kLooks[i];
            if (!which(l)) continue;
            QTest::newRow(qPrintable(QStringLiteral("%1 %2 %3 %4")
                                         .arg(QString::fromUtf8(l.program), QString::fromUtf8(l.name),
                                              QString::fromUtf8(l.what), says(l))))
                << i;
        }
    }

    static bool has_text(const Look& l) { return l.caption[0] != '\0'; }

    // A point in the place of another control of the same window (boxes stand edge to edge).
    static bool beside(const Look& look, QPointF p) {
        // In headloss Text1 ends at 600 twips, where Text2 begins, and both are white: a point 3
        // pixels below Text1 would wrongly seem to show that it is too tall. Entries are told
        // apart by address, so look must be an element of kLooks itself.
        for (const Look& other : kLooks)
            if (other.window == look.window && &other != &look && QRectF(logical_rect(other)).contains(p))
                return true;
        return false;
    }

    static QRgb window_back(const rt::Window* window) {
        // Black is the answer for a window without an entry, which does not occur with the lists
        // above.
        for (const WindowLook& w : kWindows)
            if (w.window == window) return w.back;
        return 0;
    }

    // Finds a control's text in the stored picture of its window, in device pixels. The colours
    // must be those of the entry, since find_ink measures between them.
    Ink ink_of(const Look& look) {
        const qreal ratio = ratios_[look.window];
        QRect area = test::device_rect(caption_area(look), ratio);
        // A one-line label grows to the right to show its whole text in our fonts.
        if (look.shown == Shown::Label)
            area.setWidth(qMax(area.width(), reference_ink(look, ratio).box.right() + qRound(4 * ratio)));
        return find_ink(shots_[look.window], area, look.back, look.text);
    }

    // The window's pixels once two grabs in a row agree: everything it was asked to paint is on
    // the screen.
    static QImage steady_image(QWidget* window) {
        QImage last = test::screen_image(window);
        // Gives up after 50 waits of 20 ms, about a second, and then returns the last picture
        // although it may still be changing.
        for (int attempt = 0; attempt < 50; ++attempt) {
            QTest::qWait(20);
            const QImage now = test::screen_image(window);
            if (now == last) return now;
            last = now;
        }
        return last;
    }

    // Filled in initTestCase alone. Reading with [] would add an empty picture, a ratio of 0 or an
    // invalid size for a window that is not there.
    std::map<const rt::Window*, QImage> shots_;
    std::map<const rt::Window*, qreal> ratios_;
    std::map<const rt::Window*, QSize> sizes_;
};

QTEST_MAIN(LooksTest)
#include "tst_looks.moc"
