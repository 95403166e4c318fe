#pragma once

#include <QColor>
#include <QString>

class QLineEdit;
class QWidget;

/// Colours and helpers of the read-only value and indicator boxes.
namespace Indicator {

inline const QColor Red{255, 0, 0};
inline const QColor Green{0, 255, 0};
inline const QColor Yellow{255, 255, 0};
inline const QColor White{255, 255, 255};

/// The boxes' default background and text: the system menu colours.
QColor menuBackground();
QColor menuText();

/// A fresh read-only box showing "<>" on the menu background.
QLineEdit *makeValueBox(const QString &objectName, QWidget *parent = nullptr);

void setText(QLineEdit *box, const QString &text);
void setColors(QLineEdit *box, const QColor &background, const QColor &foreground);
void setBackground(QLineEdit *box, const QColor &background);
QColor background(const QLineEdit *box);
QColor foreground(const QLineEdit *box);

/// "ON" white on red/green, or "OFF" in the menu colours.
void setOnOff(QLineEdit *box, bool on, const QColor &onColor);
/// "---" in the menu colours: the feature is switched off.
void setDisabled(QLineEdit *box);

} // namespace Indicator
