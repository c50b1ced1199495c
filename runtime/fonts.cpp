// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#include "runtime/fonts.h"

#include <fontconfig/fontconfig.h>

#include <QStringList>
#include <system_error>

#include "runtime/diagnostics.h"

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

namespace {

bool has_face(const char* family) {
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) return true;  // nothing to say it is missing
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* found = FcFontList(nullptr, pattern, objects);
    const bool has = found == nullptr || found->nfont > 0;
    if (found != nullptr) FcFontSetDestroy(found);
    if (objects != nullptr) FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return has;
}

}  // namespace

void tell_missing_faces() {
    QStringList missing;
    for (const char* family : {"Liberation Sans", "Liberation Serif"})
        if (!has_face(family)) missing << QString::fromLatin1(family);
    if (missing.isEmpty()) return;
    say(QStringLiteral("%1 yazı yüzü bulunamadı (Debian paketi fonts-liberation2), yazılar başka bir "
                       "yüzle ya da hiç gösterilemeyebilir.")
            .arg(missing.join(QStringLiteral(" ve "))));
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
