#pragma once

#include <QWidget>

class QLabel;

/// The start-up window, painted at once and closed when the main window is ready.
class SplashWindow : public QWidget
{
    Q_OBJECT
public:
    explicit SplashWindow(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_productName = nullptr;
};
