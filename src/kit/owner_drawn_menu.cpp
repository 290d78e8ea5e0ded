/*
 * Paints a pop-up menu by hand and keeps each item's caption as plain text beside the text Qt
 * sees. addCaptionItem() stores the caption in the action's data, and actionCaption() reads it
 * back for painting, listing and removal. Geometry still comes from QMenu, so the menu's font has
 * to match the one used for painting.
 */
#include "kit/owner_drawn_menu.h"

#include "kit/fonts.h"

#include <QPaintEvent>
#include <QPainter>

namespace velmora {

void menu1OnDrawItem(QPainter &painter, const QRect &rect, const QString &caption, bool selected) {
    painter.save();
    // Keeps a caption wider than its item from painting over the menu's border.
    painter.setClipRect(rect);
    painter.fillRect(rect, selected ? QColor(0xED, 0xED, 0xED) : QColor(0xFF, 0xFF, 0xFF));
    painter.setFont(arialPointFont(10, true));
    painter.setPen(QColor(0x4E, 0xA8, 0xDD));
    const QRect textRect = rect.adjusted(10, 2, 0, 0);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption);
    painter.restore();
}

OwnerDrawnMenu::OwnerDrawnMenu(QWidget *parent, const QString &name) : QMenu(parent) {
    setObjectName(name);
    setFont(arialPointFont(10, true)); // item sizes follow the painted font
}

void OwnerDrawnMenu::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    for (QAction *action : actions()) {
        const QRect itemRect = actionGeometry(action);
        // Items outside the area being repainted are skipped; their pixels are left alone by the
        // clipped paint event.
        if (!action->isVisible() || itemRect.isEmpty() || !event->rect().intersects(itemRect))
            continue;
        if (action->isSeparator()) {
            painter.fillRect(itemRect, Qt::white);
            const int y = itemRect.center().y();
            painter.setPen(QColor(0xD8, 0xD8, 0xD8));
            painter.drawLine(itemRect.left() + 4, y, itemRect.right() - 4, y);
            continue;
        }
        menu1OnDrawItem(painter, itemRect, actionCaption(action), action == activeAction());
    }
    painter.setPen(QColor(0xC8, 0xC8, 0xC8));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

QAction *addCaptionItem(QMenu *menu, const QString &caption) {
    QAction *action = caption == QLatin1String("-") ? menu->addSeparator() : menu->addAction(QString());
    // QMenu takes a single & as a mnemonic mark, so "A&B" becomes the text "A&&B", while the data
    // keeps "A&B".
    if (!action->isSeparator())
        action->setText(QString(caption).replace(u'&', QStringLiteral("&&")));
    action->setData(caption);
    return action;
}

QString actionCaption(const QAction *action) {
    // An action without a string in its data falls back on its text, with each doubled & made
    // single again.
    if (action->data().typeId() == QMetaType::QString)
        return action->data().toString();
    return action->isSeparator() ? QStringLiteral("-")
                                 : QString(action->text()).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

QAction *addChoiceItem(QMenu *menu, const QString &caption, const QVariant &choice) {
    QAction *action = addCaptionItem(menu, caption);
    // Kept as a property because the action's data already holds the caption.
    action->setProperty("choice", choice);
    return action;
}

// Gives an invalid QVariant for an item added without a choice.
QVariant actionChoice(const QAction *action) {
    return action->property("choice");
}

void removeCaptionItems(QMenu *menu, const QString &caption) {
    // Works on a copy of the list, since removing actions changes the menu's own.
    const QList<QAction *> items = menu->actions();
    for (QAction *action : items) {
        if (actionCaption(action) == caption) {
            menu->removeAction(action);
            // Each matching item is deleted, not just the first, so "-" clears the separators;
            // pointers kept to them become invalid.
            delete action;
        }
    }
}

QStringList menuCaptions(const QMenu *menu) {
    QStringList captions;
    for (const QAction *action : menu->actions())
        captions << actionCaption(action);
    return captions;
}

} // namespace velmora
