#include "runtime/fonts.h"

#include <QStringList>

namespace rt {

void install_font_substitutions() {
    const QString sans = QStringLiteral("Liberation Sans");
    const QString serif = QStringLiteral("Liberation Serif");
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), QStringList() << sans);
    QFont::insertSubstitutions(QStringLiteral("Arial"), QStringList() << sans);
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"), QStringList() << serif);
}

QFont make_font(const Font& font) {
    QFont result(QString::fromUtf8(font.face.data(), qsizetype(font.face.size())));
    result.setPointSizeF(font.points);
    result.setBold(font.bold);
    return result;
}

}  // namespace rt
