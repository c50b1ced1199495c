// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#include "runtime/fonts.h"

#include <fontconfig/fontconfig.h>

#include <QStringList>
#include <QtGlobal>
#include <optional>
#include <system_error>

#include "runtime/desktop/shown_value.h"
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

// How many font folders and fonts fontconfig's current configuration has; nothing where it has
// none loaded.
struct FontsFound {
    int folders = 0;
    int fonts = 0;
};

std::optional<FontsFound> fonts_found() {
    FcConfig* config = FcConfigGetCurrent();
    if (config == nullptr) return std::nullopt;
    FontsFound found;
    if (FcStrList* folders = FcConfigGetFontDirs(config)) {
        while (FcStrListNext(folders) != nullptr) ++found.folders;
        FcStrListDone(folders);
    }
    if (const FcFontSet* fonts = FcConfigGetFonts(config, FcSetSystem)) found.fonts = fonts->nfont;
    return found;
}

}  // namespace

QString font_trouble() {
    const std::optional<FontsFound> found = fonts_found();
    if (!found) return {};  // nothing to say it is missing
    if (found->fonts == 0) {
        // No face at all: every text is boxes. Where the user's own setting chose the
        // configuration, that is at fault, not a package.
        QStringList chosen;
        for (const char* variable : {"FONTCONFIG_FILE", "FONTCONFIG_PATH"})
            if (qEnvironmentVariableIsSet(variable))
                chosen << QStringLiteral("%1=%2").arg(QLatin1String(variable),
                                                      shown_value(qgetenv(variable)));
        const QString configuration = chosen.isEmpty()
                                          ? QStringLiteral("fontconfig yapılandırması")
                                          : QStringLiteral("%1 ile seçilen fontconfig yapılandırması")
                                                .arg(chosen.join(QStringLiteral(" ve ")));
        QString why = found->folders == 0
                          ? QStringLiteral("%1 hiçbir yazı yüzü klasörü göstermiyor").arg(configuration)
                          : QStringLiteral("%1nın gösterdiği %2 klasörde yazı yüzü yok")
                                .arg(configuration, QString::number(found->folders));
        if (chosen.isEmpty() && found->folders > 0)
            why += QStringLiteral(" (Debian paketi fonts-liberation2 yazı yüzlerini getirir)");
        return QStringLiteral("hiçbir yazı yüzü bulunamadı: %1, yazılar gösterilemeyebilir.").arg(why);
    }
    QStringList missing;
    for (const char* family : {"Liberation Sans", "Liberation Serif"})
        if (!has_face(family)) missing << QString::fromLatin1(family);
    if (missing.isEmpty()) return {};
    return QStringLiteral(
               "%1 yazı yüzü bulunamadı (Debian paketi fonts-liberation2), yazılar başka bir "
               "yüzle ya da hiç gösterilemeyebilir.")
        .arg(missing.join(QStringLiteral(" ve ")));
}

void tell_missing_faces(Messages& messages) {
    const QString trouble = font_trouble();
    if (!trouble.isEmpty()) messages.say(trouble);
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
