#include "runtime/fonts.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

namespace rt {

namespace {

// The metric-compatible free face that stands in for a face name of the windows; other names
// are asked for as they are. Asking for the free face by its own name spares Qt a substitution
// and a fallback search of its own for every further name.
QString free_face(std::string_view face) {
    if (face == "MS Sans Serif" || face == "Arial") return QStringLiteral("Liberation Sans");
    if (face == "Times New Roman") return QStringLiteral("Liberation Serif");
    return QString::fromUtf8(face);
}

}  // namespace

QFont make_font(const Font& font) {
    QFont result(free_face(font.face));
    result.setPointSizeF(font.points);
    result.setBold(font.bold);
    return result;
}

void FontconfigStart::start() {
    if (reader_.joinable()) return;
    try {
        // Loads fontconfig's current configuration for the process (fontconfig is thread-safe);
        // Qt's own FcInit then finds it loaded and returns at once.
        reader_ = std::thread([] { (void)FcInit(); });
    } catch (const std::system_error&) {
        // No thread to read with: Qt reads it on the main thread, as it always has.
    }
}

void FontconfigStart::finish() {
    if (reader_.joinable()) reader_.join();
}

}  // namespace rt
