// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#include "runtime/widgets.h"

#include <qdrawutil.h>

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include "runtime/fonts.h"

namespace rt {

// The proxy style owns the Fusion style made here and hands it whatever this class does not
// override.
Style::Style() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void Style::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                          const QWidget* widget) const {
    const bool box_frame = element == PE_FrameLineEdit || element == PE_Frame;
    // An enabled frame, and each element that is not a box frame, goes to Fusion unchanged.
    if (!box_frame || option->state & State_Enabled) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // Half the strength of an enabled frame, over whatever lies below it.
    painter->save();
    // The painter is shared with the rest of the control's drawing, so the opacity must be undone
    // by the restore below or what is painted later would be dimmed too.
    painter->setOpacity(0.5);
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    painter->restore();
}

SolidButton::SolidButton(const QString& caption, const QColor& back, const QPixmap& picture, QWidget* parent)
    : QPushButton(caption, parent), back_(back), picture_(picture) {}

void SolidButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    QPalette bevel = palette();
    bevel.setColor(QPalette::Button, back_);
    const bool sunken = isDown() || isChecked();
    qDrawWinButton(&p, r, bevel, sunken, nullptr);
    // The null brush above leaves the inside unpainted; this fill covers it up to the two-pixel
    // bevel.
    p.fillRect(r.adjusted(2, 2, -2, -2), back_);

    const int shift = sunken ? 1 : 0;
    // Both edges move by the shift, so the content keeps its size: a 100 by 30 button has 92 by 22
    // at (4, 4), and at (5, 5) while sunken.
    QRect content = r.adjusted(4 + shift, 4 + shift, -4 + shift, -4 + shift);
    const QFontMetrics fm(font());
    if (!picture_.isNull()) {
        const QSize size = picture_.deviceIndependentSize().toSize();
        const int block = size.height() + (text().isEmpty() ? 0 : fm.height());
        // Picture and caption are centred as one block: with 52 pixels of room, a 32-pixel picture
        // and a 16-pixel line start 2 down. A block too tall starts at the top and runs over
        // below.
        const int top = content.top() + qMax(0, (content.height() - block) / 2);
        p.drawPixmap(content.left() + (content.width() - size.width()) / 2, top, picture_);
        // setTop() keeps the bottom edge and so changes the height; the caption's single line must
        // be set after it.
        content.setTop(top + size.height());
        content.setHeight(fm.height());
    }
    style()->drawItemText(&p, content, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(), text(),
                          QPalette::ButtonText);

    if (hasFocus()) {
        // A dotted frame inside the bevel, in the caption's colour: visible on any back colour.
        p.setPen(QPen(palette().color(QPalette::ButtonText), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        // A one-pixel outline reaches one pixel past the rectangle's width and height, hence 5 on
        // the right and bottom against 4 on the left and top.
        p.drawRect(r.adjusted(4, 4, -5, -5));
    }
}

OptionButton::OptionButton(const QString& caption, QWidget* parent) : QRadioButton(caption, parent) {
    // Under Qt's own exclusivity the checked button refuses to be unchecked, which the handler
    // below relies on doing.
    setAutoExclusive(false);
    connect(this, &QAbstractButton::toggled, this, [this](bool checked) {
        // Clearing another button emits its toggled(false), which ends here, so the handlers do
        // not call each other in circles.
        if (!checked) return;
        for (OptionButton* other : parentWidget()->findChildren<OptionButton*>(Qt::FindDirectChildrenOnly))
            if (other != this) other->setChecked(false);
    });
}

void OptionButton::nextCheckState() {
    if (!isChecked()) setChecked(true);
}

void OptionButton::keyPressEvent(QKeyEvent* event) {
    int step = 0;
    switch (event->key()) {
        case Qt::Key_Down:
        case Qt::Key_Right: step = 1; break;
        case Qt::Key_Up:
        case Qt::Key_Left: step = -1; break;
        default: return QRadioButton::keyPressEvent(event);
    }
    // The group in the window's focus order, starting here.
    QList<OptionButton*> group{this};
    // The focus chain is a ring, so the walk ends back at this button. Options that are disabled,
    // hidden or without Tab focus are passed over.
    for (QWidget* w = nextInFocusChain(); w != this; w = w->nextInFocusChain()) {
        auto* option = qobject_cast<OptionButton*>(w);
        if (option != nullptr && option->parentWidget() == parentWidget() && option->isEnabled() &&
            option->isVisibleTo(window()) && (option->focusPolicy() & Qt::TabFocus))
            group.append(option);
    }
    // Adding the size keeps the index from going negative: in a group of three, Up gives (-1 + 3)
    // % 3 = 2, the last entry, which precedes this one in the ring. Alone, the button gets itself.
    OptionButton* next = group[(step + group.size()) % group.size()];
    next->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    next->click();
}

namespace {

// The access key of a button's caption: the character after a single "&".
QChar access_key(const QString& caption) {
    // A doubled "&" is a literal one and is skipped whole: in "A && &B" the search resumes at
    // index 4 and finds B. A caption without a key gives a null character.
    for (qsizetype i = caption.indexOf(u'&'); i >= 0 && i + 1 < caption.size();
         i = caption.indexOf(u'&', i + 2))
        if (caption[i + 1] != u'&') return caption[i + 1];
    return {};
}

// Either case may match: "ı" and "I" agree in upper case though their lower-case forms differ.
bool same_letter(QChar a, QChar b) { return a.toUpper() == b.toUpper() || a.toLower() == b.toLower(); }

}  // namespace

AccessKeys::AccessKeys(QWidget* window) : QObject(window), window_(window) { watch(window); }

bool AccessKeys::eventFilter(QObject*, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (!(key->modifiers() & Qt::AltModifier)) return false;
    // The letter pressed: the text when it has one (its case follows Shift and Caps Lock), else
    // the key's own character.
    const QString text = key->text();
    // Stays null for keys such as F4, whose codes lie above 0xFFFF, so Alt+F4 passes through.
    QChar letter;
    if (!text.isEmpty() && text[0].isLetterOrNumber())
        letter = text[0];
    else if (key->key() > 0x20 && key->key() < 0xFFFF && QChar(key->key()).isLetterOrNumber())
        letter = QChar(key->key());
    if (!letter.isNull())
        for (QAbstractButton* button : window_->findChildren<QAbstractButton*>()) {
            const QChar own = access_key(button->text());
            if (own.isNull() || !same_letter(own, letter) || !button->isEnabled() ||
                !button->isVisibleTo(window_))
                continue;
            button->animateClick();
            return true;
        }
    // No access key: the chord does nothing, and types nothing.
    return !letter.isNull() || (!text.isEmpty() && text[0].isPrint());
}

ShapeWidget::ShapeWidget(ShapeKind kind, std::optional<QColor> fill, QWidget* parent)
    : QWidget(parent), kind_(kind), fill_(fill) {}

void ShapeWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(fill_ ? QBrush(*fill_) : QBrush(Qt::NoBrush));
    // Half a pixel in, the one-pixel outline falls on whole pixels and stays inside the widget.
    QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (kind_ == ShapeKind::Square || kind_ == ShapeKind::Circle) {
        // The largest centred square: a 50 by 30 widget leaves 49 by 29, so the side is 29,
        // starting at x = 10.5.
        const qreal side = qMin(r.width(), r.height());
        r = QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    }
    if (kind_ == ShapeKind::Oval || kind_ == ShapeKind::Circle)
        p.drawEllipse(r);
    else
        p.drawRect(r);
}

}  // namespace rt

#include "moc_widgets.cpp"
