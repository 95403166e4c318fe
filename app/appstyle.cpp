/*
 * Sets the Fusion style, the drawn application icon and an 8-point application font for every
 * window.
 */
#include "appstyle.h"

#include "artwork.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

void applyAppStyle()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setWindowIcon(Artwork::applicationIcon());
    QFont font = QApplication::font();
    font.setPointSize(8);
    QApplication::setFont(font);
}
