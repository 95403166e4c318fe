/*
 * Builds the frameless, always-on-top start-up window and centres it on the primary screen. Its
 * size comes from twips. Two centred white title labels sit over a background that paintEvent
 * draws: a dark blue gradient, a red rule and the actuator picture.
 */
#include "splashwindow.h"

#include "artwork.h"
#include "twips.h"

#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

namespace {
QLabel *makeTitle(const QString &text, double pointSize, bool bold, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    label->setFont(font);
    // The transparent background lets the gradient painted by paintEvent show through behind the
    // text.
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    label->setAlignment(Qt::AlignCenter);
    return label;
}
}

SplashWindow::SplashWindow(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    // 9255 / 15 gives 617 px wide and 4995 / 15 gives 333 px high; the label geometry below reads
    // width() and height(), so this size must be set first.
    setFixedSize(Twips::toPixels(9255), Twips::toPixels(4995));

    auto *caption = makeTitle(tr("Configuration Tool"), 27.75, true, this);
    // With height 333, height() / 2 is 166, so the caption spans y 106 to 166 and the product name
    // below spans 176 to 216.
    caption->setGeometry(0, height() / 2 - 60, width(), 60);
    m_productName = makeTitle(QApplication::applicationName(), 18, false, this);
    m_productName->setObjectName(QStringLiteral("lblproductname"));
    m_productName->setGeometry(0, height() / 2 + 10, width(), 40);

    // Without a primary screen the window keeps its default position.
    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void SplashWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor(20, 40, 90));
    gradient.setColorAt(1, QColor(5, 10, 30));
    painter.fillRect(rect(), gradient);
    painter.setPen(QPen(QColor(200, 30, 30), 4));
    // At height 333 the rule lies at y 96, just above the caption's top edge.
    painter.drawLine(40, height() / 2 - 70, width() - 40, height() / 2 - 70);
    const QPixmap picture = Artwork::actuator(QSize(90, 110));
    painter.drawPixmap(width() / 2 - picture.width() / 2, 20, picture);
}
