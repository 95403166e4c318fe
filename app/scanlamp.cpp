/*
 * A fixed-size 16 by 12 lamp widget that paints a rounded rectangle in its current colour;
 * setColor repaints only when the colour actually changes.
 */
#include "scanlamp.h"

#include <QPainter>

ScanLamp::ScanLamp(QWidget *parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
}

void ScanLamp::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void ScanLamp::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(m_color);
    // The half-pixel inset keeps the 1 pixel outline inside the widget's rectangle.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}
