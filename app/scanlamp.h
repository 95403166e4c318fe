#pragma once

#include <QColor>
#include <QWidget>

/// The rounded-rectangle lamp that blinks at the poll rate.
class ScanLamp : public QWidget
{
    Q_OBJECT
public:
    explicit ScanLamp(QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QSize sizeHint() const override { return {16, 12}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color = Qt::red;
};
