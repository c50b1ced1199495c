// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#include "runtime/pictures.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <QtEndian>
#include <cstdint>

namespace rt {

namespace {

// Decodes palette icon files straight from their bytes and leaves other pictures to Qt. An icon's
// directory is walked first and each entry decoded by bitmap_image; one entry it cannot read
// empties the whole result, which is the signal for read_picture and read_icon to fall back on
// Qt's reader. The little-endian readers here check no bounds, so a caller must have compared the
// offset with the data size beforehand. The program's own icon is loaded separately, from a timer
// started at the main window's first paint.
std::uint32_t u16(const QByteArray& d, qsizetype at) {
    return qFromLittleEndian<quint16>(d.constData() + at);
}
std::uint32_t u32(const QByteArray& d, qsizetype at) {
    return qFromLittleEndian<quint32>(d.constData() + at);
}

// One image stored as a device-independent bitmap: a 40-byte header, the palette, the colour
// indices and the 1-bit transparency mask, each row padded to 4 bytes, bottom row first.
QImage bitmap_image(const QByteArray& d, qsizetype at, qsizetype size) {
    constexpr qsizetype kHeader = 40;
    // Both numbers come from the file. Subtracting the size also rejects one larger than the data,
    // as the right side is then negative. Once this passes, the header reads below stay inside the
    // data.
    if (at < 0 || size < kHeader || at > d.size() - size) return {};
    // Accepts the 40-byte header with one plane and no compression.
    if (u32(d, at) != kHeader || u16(d, at + 12) != 1 || u32(d, at + 16) != 0) return {};
    // The stored height counts the colour rows and the mask rows together: 64 means an image 32
    // high.
    const auto width = qint32(u32(d, at + 4)), height = qint32(u32(d, at + 8)) / 2;
    const int bits = int(u16(d, at + 14));
    if (width <= 0 || width > 256 || height <= 0 || height > 256) return {};
    if (bits != 1 && bits != 4 && bits != 8) return {};
    // A zero count stands for the full palette, 16 colours at 4 bits.
    const qsizetype colours = u32(d, at + 32) != 0 ? qsizetype(u32(d, at + 32)) : qsizetype(1) << bits;
    if (colours > (qsizetype(1) << bits)) return {};
    // Rounds a row up to whole 32-bit words: 20 pixels at 4 bits are 80 bits, so 3 words or 12
    // bytes, and their mask takes 4 bytes.
    const qsizetype index_row = (qsizetype(width) * bits + 31) / 32 * 4,
                    mask_row = (qsizetype(width) + 31) / 32 * 4;
    const qsizetype palette = at + kHeader, indices = palette + 4 * colours,
                    mask = indices + index_row * height;
    // The mask comes last, so this one test covers the palette and both row blocks for the
    // unchecked reads in the loop.
    if (mask + mask_row * height > at + size) return {};

    QImage image(width, height, QImage::Format_ARGB32);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(d.constData());
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = bytes + indices + index_row * (height - 1 - y);
        const std::uint8_t* transparent = bytes + mask + mask_row * (height - 1 - y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int bit = x * bits;
            // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 starts at bit 12: byte
            // 1, shift 0, the low half; x = 2 takes the high half of the same byte.
            const int index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1 << bits) - 1);
            // A set mask bit means transparent. An index past a shortened palette is treated the
            // same way, which keeps the palette read below in range.
            if (transparent[x / 8] & (0x80 >> (x % 8)) || index >= colours) {
                out[x] = 0;
                continue;
            }
            const std::uint8_t* c = bytes + palette + 4 * index;  // blue, green, red, unused
            out[x] = qRgb(c[2], c[1], c[0]);
        }
    }
    return image;
}

std::vector<QImage> icon_file_images(const QString& path) {
    QFile file(path);
    // The name is tested first, so a file without the .ico ending is not opened here.
    if (!path.endsWith(QLatin1String(".ico"), Qt::CaseInsensitive) || !file.open(QIODevice::ReadOnly))
        return {};
    return icon_images(file.readAll());
}

}  // namespace

std::vector<QImage> icon_images(const QByteArray& data) {
    constexpr qsizetype kHeader = 6, kEntry = 16;
    if (data.size() < kHeader || u16(data, 0) != 0 || u16(data, 2) != 1) return {};
    const qsizetype count = u16(data, 4);
    // The whole directory must fit before any entry is read.
    if (count == 0 || data.size() < kHeader + kEntry * count) return {};
    std::vector<QImage> images;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype entry = kHeader + kEntry * i;
        // An entry holds the image's byte count at offset 8 and its position in the file at 12.
        QImage image = bitmap_image(data, qsizetype(u32(data, entry + 12)), qsizetype(u32(data, entry + 8)));
        // Giving up on the whole file lets Qt read it complete, rather than leaving an icon with a
        // size missing.
        if (image.isNull()) return {};
        images.push_back(std::move(image));
    }
    return images;
}

QImage read_picture(const QString& path) {
    std::vector<QImage> images = icon_file_images(path);
    // An empty list covers a file of another kind as well as an icon that could not be decoded.
    return images.empty() ? QImage(path) : std::move(images.front());
}

QIcon read_icon(const QString& path) {
    const std::vector<QImage> images = icon_file_images(path);
    if (images.empty()) return QIcon(path);
    QIcon icon;
    for (const QImage& image : images) icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

namespace {

// The program's icon, built into it one file a size (:/icon/<n>x<n>/apps/<program>.png). Each
// is read by Qt's own PNG reader alone: a reader that may guess the format asks every image
// plugin first, and so loads them all, even when it is told the format.
QIcon program_icon() {
    QIcon icon;
    for (QDirIterator it(QStringLiteral(":/icon"), QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        QImageReader reader(it.next(), "png");
        // Must come before read(), which would otherwise try to detect the format.
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

}  // namespace

void give_program_icon_once_painted(QWidget* main) {
    struct AfterPaint : QObject {
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Paint) {
                // One paint is enough. The object is still running its own eventFilter, so it is
                // deleted later from the event loop.
                watched->removeEventFilter(this);
                deleteLater();
                // A filter sees the event before the widget does, so the zero timer puts the
                // loading after this paint.
                QTimer::singleShot(0, qApp, [] { QApplication::setWindowIcon(program_icon()); });
            }
            return false;
        }
    };
    auto* filter = new AfterPaint;
    // The window owns the filter, which frees it even if no paint ever comes.
    filter->setParent(main);
    main->installEventFilter(filter);
}

}  // namespace rt
