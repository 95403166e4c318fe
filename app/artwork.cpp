/*
 * Paints the actuator picture at any size and packs it into the application icon at 16, 32 and 64
 * pixels.
 */
#include "artwork.h"

#include <QPainter>

namespace Artwork {

QPixmap actuator(const QSize &size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(1, 1, -1, -1);
    p.setPen(QPen(QColor(60, 60, 60), qMax(1.0, r.width() / 16)));
    p.setBrush(QColor(170, 175, 185));
    // The body is inset by a quarter of the width on each side and leaves the lowest 35% of the
    // height free for the red lamp.
    p.drawRoundedRect(r.adjusted(r.width() * 0.25, 0, -r.width() * 0.25, -r.height() * 0.35), r.width() / 8,
                      r.width() / 8);
    p.setBrush(QColor(200, 30, 30));
    p.drawEllipse(QPointF(r.center().x(), r.bottom() - r.height() * 0.2), r.width() * 0.18, r.height() * 0.18);
    return pixmap;
}

QIcon applicationIcon()
{
    QIcon icon;
    for (int side : {16, 32, 64})
        icon.addPixmap(actuator(QSize(side, side)));
    return icon;
}

} // namespace Artwork
