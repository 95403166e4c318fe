/*
 * Helpers for the read-only value boxes. They colour boxes through the palette and write text or
 * colours only when these change, using the application palette's window colours as the neutral
 * look.
 */
#include "indicators.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>

namespace Indicator {

QColor menuBackground()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Window);
}

QColor menuText()
{
    return QApplication::palette().color(QPalette::Active, QPalette::WindowText);
}

QLineEdit *makeValueBox(const QString &objectName, QWidget *parent)
{
    auto *box = new QLineEdit(QStringLiteral("<>"), parent);
    box->setObjectName(objectName);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignCenter);
    box->setFocusPolicy(Qt::NoFocus);
    setColors(box, menuBackground(), menuText());
    return box;
}

void setText(QLineEdit *box, const QString &text)
{
    // Skipping an equal write avoids needless text updates when a value is refreshed repeatedly.
    if (box->text() != text)
        box->setText(text);
}

void setColors(QLineEdit *box, const QColor &background, const QColor &foreground)
{
    QPalette palette = box->palette();
    if (palette.color(QPalette::Base) == background && palette.color(QPalette::Text) == foreground)
        return;
    // All three colour groups are set so a box keeps its colours when the window is inactive or
    // the box is disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, background);
        palette.setColor(group, QPalette::Text, foreground);
    }
    box->setPalette(palette);
}

void setBackground(QLineEdit *box, const QColor &background)
{
    // Keeps the current Active text colour and changes only the background.
    setColors(box, background, foreground(box));
}

QColor background(const QLineEdit *box)
{
    return box->palette().color(QPalette::Active, QPalette::Base);
}

QColor foreground(const QLineEdit *box)
{
    return box->palette().color(QPalette::Active, QPalette::Text);
}

void setOnOff(QLineEdit *box, bool on, const QColor &onColor)
{
    setText(box, on ? QStringLiteral("ON") : QStringLiteral("OFF"));
    // The ON state always uses white text; e.g. setOnOff(box, true, Red) shows a white ON on red.
    if (on)
        setColors(box, onColor, White);
    else
        setColors(box, menuBackground(), menuText());
}

void setDisabled(QLineEdit *box)
{
    setText(box, QStringLiteral("---"));
    setColors(box, menuBackground(), menuText());
}

} // namespace Indicator
