// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
// Draws the pictures and icons the programs carry and writes them into a folder:
//   compressor.jpg  181 x 238 cross-section of the compressor, for rotovane's help window
//   tap.ico         water tap with running water, 32 x 32 and 16 x 16, 16 colours (headloss)
//   door.ico        open door, 16 x 16, 16 colours (headloss)
//   icons/hicolor/<size>/apps/<program>.png   the programs' menu icons, 16 to 128 pixels
// Usage: draw_assets <folder>. The output is committed; rerun only to change a picture.

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>
#include <array>
#include <cstdio>
#include <vector>

namespace {

// The standard 16-colour palette, in the order the icon files store it.
constexpr std::array<QRgb, 16> kPalette = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

// Compares squared distances in red, green and blue and ignores alpha, so the caller has to sort
// out transparent pixels first. Grey 0x909090 is 3 * 16 * 16 = 768 from entry 8 and 3 * 48 * 48 =
// 6912 from entry 7, so it becomes 8.
int nearest(QRgb c) {
    int best = 0;
    // A negative value marks that nothing has been compared yet, so entry 0 is taken whatever its
    // distance.
    long best_distance = -1;
    for (int i = 0; i < 16; ++i) {
        const long dr = qRed(c) - qRed(kPalette[i]), dg = qGreen(c) - qGreen(kPalette[i]),
                   db = qBlue(c) - qBlue(kPalette[i]);
        const long distance = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lower index when two entries are equally far away.
        if (best_distance < 0 || distance < best_distance) best = i, best_distance = distance;
    }
    return best;
}

// Icon files are little-endian, so the bytes are put in that order whatever machine runs the tool.
void put16(QByteArray& out, quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}
void put32(QByteArray& out, quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// One icon image as 4 bits a pixel with a 1-bit transparency mask, bottom row first.
QByteArray icon_image(const QImage& source) {
    // One known format with an alpha channel lets the loops below read colour and transparency the
    // same way for each source.
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width(), h = image.height();
    // Rows of both bitmaps are padded to whole groups of 4 bytes. For a width of 32 they take 16
    // and 4 bytes; for 16 they take 8 and 4, though the mask itself needs only 2.
    const int xor_row = ((w * 4 + 31) / 32) * 4, and_row = ((w + 31) / 32) * 4;
    QByteArray out;
    // The 40-byte bitmap header starts here; its fields have to keep this order and these widths.
    put32(out, 40);
    put32(out, quint32(w));
    // The icon format counts the colour rows and the mask rows together, hence twice the picture's
    // height.
    put32(out, quint32(2 * h));
    put16(out, 1);
    put16(out, 4);
    put32(out, 0);
    // Bytes of both bitmaps without header and palette: (16 + 4) * 32 = 640 for the large icon, (8
    // + 4) * 16 = 192 for the small one.
    put32(out, quint32((xor_row + and_row) * h));
    put32(out, 0);
    put32(out, 0);
    put32(out, 16);
    put32(out, 0);
    // Palette entries are stored as blue, green, red and a zero byte, the reverse of how QRgb
    // reads. Their order must be that of kPalette, because the pixels hold indexes into it.
    for (QRgb c : kPalette) {
        out.append(char(qBlue(c)));
        out.append(char(qGreen(c)));
        out.append(char(qRed(c)));
        out.append(char(0));
    }
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(xor_row, 0);
        for (int x = 0; x < w; ++x) {
            const QRgb c = image.pixel(x, y);
            // Transparent pixels get index 0, black, since the colour bitmap is combined with the
            // background by XOR and another value would tint it. The limit of 128 has to match the
            // one in the mask loop.
            const int index = qAlpha(c) < 128 ? 0 : nearest(c);
            // Two pixels share a byte, the left one in the high half: x = 4 fills the upper four
            // bits of byte 2 and x = 5 the lower four.
            row[x / 2] = char(row[x / 2] | (x % 2 == 0 ? index << 4 : index));
        }
        out += row;
    }
    // The mask follows in the same bottom-up order. A set bit means transparent, and the leftmost
    // pixel has the highest bit: x = 10 sets 0x20 in byte 1.
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(and_row, 0);
        for (int x = 0; x < w; ++x)
            if (qAlpha(image.pixel(x, y)) < 128) row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        out += row;
    }
    return out;
}

// Writes the file header, one 16-byte directory entry for each image and then the image data.
// Returns false when the file can't be opened or takes fewer bytes than given.
bool write_icon(const QString& path, const std::vector<QImage>& images) {
    QByteArray out;
    put16(out, 0);
    // Type 1 stands for an icon.
    put16(out, 1);
    put16(out, quint16(images.size()));
    std::vector<QByteArray> data;
    // The images are encoded before the directory is written, because each entry needs the size of
    // its data.
    for (const QImage& image : images) data.push_back(icon_image(image));
    // The data begins after the 6-byte header and the directory. With two images that is 6 + 32 =
    // 38; the 32-pixel image takes 40 + 64 + 640 = 744 bytes, so the second one starts at 782.
    quint32 offset = 6 + 16 * quint32(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        // Width and height have one byte each, so sizes up to 255 fit as they are.
        out.append(char(images[i].width()));
        out.append(char(images[i].height()));
        out.append(char(16));
        out.append(char(0));
        put16(out, 1);
        put16(out, 4);
        put32(out, quint32(data[i].size()));
        put32(out, offset);
        offset += quint32(data[i].size());
    }
    // The order must be that of the directory entries, whose offsets were added up in this
    // sequence.
    for (const QByteArray& d : data) out += d;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}

QImage blank(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it has to be filled before anything is drawn on it.
    image.fill(Qt::transparent);
    return image;
}

// The palette entries carry no alpha, but QColor::fromRgb ignores that part and returns an opaque
// colour.
QColor pal(int index) { return QColor::fromRgb(kPalette[std::size_t(index)]); }

// A tap seen from the side: wall pipe on the left, handle on top, spout bending down, water.
QImage tap(int size) {
    QImage image = blank(size);
    QPainter p(&image);
    // Coordinates below are on a 32-unit grid, so the same drawing serves the icon file and the
    // menu icons: the factor is 0.5 at 16 pixels and 4 at 128.
    const double s = size / 32.0;
    auto rect = [&](double x, double y, double w, double h, int colour) {
        p.fillRect(QRectF(x * s, y * s, w * s, h * s), pal(colour));
    };
    rect(1, 8, 4, 10, 8);   // wall flange
    rect(5, 11, 14, 5, 7);  // body pipe
    // Covers the lowest unit of the pipe just drawn. Later rectangles overwrite earlier ones
    // throughout, so their order matters.
    rect(5, 15, 14, 1, 8);  // its shadow
    rect(10, 6, 4, 5, 8);   // valve stem
    rect(7, 3, 10, 3, 9);   // red handle
    rect(19, 11, 5, 5, 7);  // elbow
    rect(20, 16, 4, 4, 7);  // spout going down
    rect(23, 11, 1, 9, 8);
    rect(20, 20, 4, 1, 8);
    rect(21, 21, 2, 6, 12);  // running water
    rect(21, 27, 2, 1, 14);
    rect(18, 29, 8, 2, 12);  // puddle
    rect(20, 29, 3, 1, 14);
    return image;
}

// An open door: frame, dark doorway, the door leaf swung towards the viewer.
QImage door() {
    QImage image = blank(16);
    QPainter p(&image);
    // Whole pixels without a scale factor, because the door is drawn at 16 x 16 only.
    auto rect = [&](int x, int y, int w, int h, int colour) { p.fillRect(QRect(x, y, w, h), pal(colour)); };
    rect(3, 1, 10, 14, 1);  // frame
    rect(4, 2, 8, 13, 0);   // dark doorway
    // Starts one pixel further right and down than the doorway, which leaves a dark edge at the
    // left and the top.
    rect(5, 3, 7, 12, 8);
    rect(4, 14, 8, 1, 11);  // light on the floor
    // The leaf is taller at x = 9 than at x = 4, which makes that edge look nearer.
    QPolygon leaf({QPoint(4, 2), QPoint(9, 0), QPoint(9, 15), QPoint(4, 15)});
    p.setPen(Qt::NoPen);
    p.setBrush(pal(3));
    p.drawPolygon(leaf);
    // Lies inside the leaf, so it has to be drawn after it.
    rect(8, 8, 1, 2, 11);   // knob
    rect(0, 15, 16, 1, 8);  // floor
    return image;
}

// Menu icons, drawn smooth at any size.
QImage program_icon(const QString& program, int size) {
    QImage image = blank(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size / 64.0;
    p.scale(s, s);
    if (program == QLatin1String("rotovane")) {
        p.setPen(QPen(QColor(30, 30, 30), 5));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(32, 36), 26, 26);
        p.setPen(QPen(QColor(0, 0, 230), 5));
        p.setBrush(QColor(200, 215, 255));
        p.drawEllipse(QPointF(38, 38), 18, 18);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(25, 125, 50));
        p.drawRect(QRectF(27, 2, 10, 12));
        p.setBrush(QColor(230, 0, 0));
        p.drawRect(QRectF(29.5, 4, 5, 17));
    } else if (program == QLatin1String("Vedovez")) {
        const QPointF centres[] = {{20, 22}, {44, 22}, {32, 44}};
        const char* numbers[] = {"7", "12", "48"};
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setBold(true);
        font.setPixelSize(size <= 16 ? 20 : 13);
        p.setFont(font);
        // At 16 pixels three discs would be too small to read, so the loop starts at 2 and runs
        // once, drawing a single large disc with a 7 in the middle.
        for (int i = size <= 16 ? 2 : 0; i < 3; ++i) {
            const double r = size <= 16 ? 28 : 17;
            const QPointF c = size <= 16 ? QPointF(32, 32) : centres[i];
            p.setPen(QPen(Qt::black, 2));
            p.setBrush(QColor(0, 0, 192));
            p.drawEllipse(c, r, r);
            p.setPen(Qt::white);
            p.drawText(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), Qt::AlignCenter,
                       QString::fromLatin1(size <= 16 ? "7" : numbers[i]));
        }
    } else if (program == QLatin1String("fourops")) {
        p.setPen(QPen(QColor(120, 100, 0), 2));
        p.setBrush(QColor(255, 255, 0));
        p.drawRoundedRect(QRectF(3, 3, 58, 58), 8, 8);
        p.setPen(QPen(QColor(0, 0, 0), 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(11, 19), QPointF(25, 19));  // +
        p.drawLine(QPointF(18, 12), QPointF(18, 26));
        p.drawLine(QPointF(39, 19), QPointF(53, 19));  // -
        p.drawLine(QPointF(12, 39), QPointF(24, 51));  // x
        p.drawLine(QPointF(24, 39), QPointF(12, 51));
        p.drawLine(QPointF(39, 45), QPointF(53, 45));  // /
        // The pen is still 5 wide and adds 2.5 outside the ellipse, so the dots of the division
        // sign come out with a radius of 5.
        p.setBrush(Qt::black);
        p.drawEllipse(QPointF(46, 37), 2.5, 2.5);
        p.drawEllipse(QPointF(46, 53), 2.5, 2.5);
    }
    return image;
}

QImage compressor() {
    QImage image(181, 238, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(10);
    title.setBold(true);
    QFont label(QStringLiteral("DejaVu Sans"));
    label.setPixelSize(9);

    p.setFont(title);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 2, 181, 26), Qt::AlignHCenter | Qt::TextWordWrap,
               QStringLiteral("Döner pistonlu\nkompresör kesiti"));

    const QPointF centre(90, 140);
    // The piston has to fit the bore with its offset: 42 + 15 = 57 leaves one pixel to the radius
    // of 58.
    const double rc = 58, rp = 42, e = 15;
    // Casing and cylinder bore.
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.setBrush(QColor(190, 190, 200));
    p.drawEllipse(centre, rc + 12, rc + 12);
    p.setBrush(QColor(235, 240, 255));
    p.drawEllipse(centre, rc, rc);
    // Suction and discharge ports beside the vane.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 170, 255));
    p.drawRect(QRectF(centre.x() - 36, centre.y() - rc - 12, 10, 14));
    p.setBrush(QColor(255, 140, 120));
    p.drawRect(QRectF(centre.x() + 26, centre.y() - rc - 12, 10, 14));
    // Rolling piston on its eccentric, and the shaft.
    const QPointF piston(centre.x(), centre.y() + e);
    p.setPen(QPen(QColor(0, 0, 160), 2));
    p.setBrush(QColor(90, 120, 230));
    // The centre is e below the cylinder's, so the piston is at its lowest point and the vane
    // reaches furthest down.
    p.drawEllipse(piston, rp, rp);
    p.setBrush(QColor(200, 200, 200));
    p.setPen(QPen(Qt::black, 1));
    // The shaft sits at the cylinder's centre, not the piston's, and is drawn after the piston so
    // that it stays visible.
    p.drawEllipse(centre, 9, 9);
    // Vane in its housing, pressed down by the spring onto the piston.
    const double vane_bottom = piston.y() - rp;
    p.setBrush(QColor(25, 125, 50));
    p.drawRect(QRectF(centre.x() - 7, centre.y() - rc - 40, 14, 32));
    p.setPen(QPen(QColor(60, 60, 60), 1));
    for (int i = 0; i < 5; ++i)
        p.drawLine(QPointF(centre.x() - 4, centre.y() - rc - 36 + i * 5),
                   QPointF(centre.x() + 4, centre.y() - rc - 33 + i * 5));
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(220, 30, 30));
    // Drawn from y 72 down to the top of the piston at 155 - 42 = 113, so its height follows any
    // change to the piston's radius or offset.
    p.drawRect(QRectF(centre.x() - 3, centre.y() - rc - 10, 6, vane_bottom - (centre.y() - rc - 10)));

    // Labels with leader lines.
    p.setFont(label);
    // Draws a line from the text to the part it names. The alignment chooses the side:
    // right-aligned text ends 2 pixels left of the line's start, left-aligned text begins 2 pixels
    // right of it.
    auto tag = [&](const QString& text, QPointF at, QPointF to, Qt::Alignment align) {
        p.setPen(QPen(QColor(40, 40, 40), 1));
        p.drawLine(at, to);
        const QRectF box = align & Qt::AlignRight ? QRectF(at.x() - 60, at.y() - 6, 58, 12)
                                                  : QRectF(at.x() + 2, at.y() - 6, 60, 12);
        p.setPen(Qt::black);
        p.drawText(box, int(align | Qt::AlignVCenter), text);
    };
    tag(QStringLiteral("yay"), QPointF(40, 48), QPointF(86, 52), Qt::AlignRight);
    tag(QStringLiteral("palet"), QPointF(140, 48), QPointF(92, 90), Qt::AlignLeft);
    tag(QStringLiteral("emme"), QPointF(36, 62), QPointF(58, 76), Qt::AlignRight);
    tag(QStringLiteral("basma"), QPointF(146, 64), QPointF(122, 76), Qt::AlignLeft);
    tag(QStringLiteral("silindir"), QPointF(52, 212), QPointF(60, 190), Qt::AlignRight);
    tag(QStringLiteral("piston"), QPointF(136, 196), QPointF(112, 170), Qt::AlignLeft);
    tag(QStringLiteral("mil"), QPointF(140, 112), QPointF(98, 137), Qt::AlignLeft);

    p.setFont(label);
    p.setPen(QColor(60, 60, 60));
    p.drawText(QRect(0, 222, 181, 14), Qt::AlignHCenter, QStringLiteral("rotovane"));
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    // Drawing text with QPainter needs a QGuiApplication, so it must exist before the first
    // picture is made.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_assets <folder>\n");
        return 2;
    }
    // The folder must already exist, since the first files are written into it before mkpath is
    // called.
    const QString folder = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    QImageWriter jpeg(folder + QStringLiteral("compressor.jpg"), "jpeg");
    jpeg.setQuality(92);
    jpeg.setOptimizedWrite(false);
    jpeg.setProgressiveScanWrite(false);
    bool ok = jpeg.write(compressor());
    // The write stands before "&& ok" here and below, so one failure doesn't skip the files that
    // follow but still reaches the exit code.
    ok = write_icon(folder + QStringLiteral("tap.ico"), {tap(32), tap(16)}) && ok;
    ok = write_icon(folder + QStringLiteral("door.ico"), {door()}) && ok;
    for (int size : {16, 32, 48, 64, 128}) {
        // arg replaces both places of %1, so 16 gives icons/hicolor/16x16/apps/.
        const QString dir = folder + QStringLiteral("icons/hicolor/%1x%1/apps/").arg(size);
        ok = QDir().mkpath(dir) && ok;
        // These names select the branch in program_icon as well as the file name, so a new program
        // needs a branch there.
        for (const char* program : {"rotovane", "Vedovez", "fourops"})
            ok = program_icon(QString::fromLatin1(program), size).save(dir + QString::fromLatin1(program) + QStringLiteral(".png")) && ok;
        // headloss's menu icon is its window icon, the tap, drawn at this size.
        ok = tap(size).save(dir + QStringLiteral("headloss.png")) && ok;
    }
    return ok ? 0 : 1;
}
