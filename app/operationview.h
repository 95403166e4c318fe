#pragma once

#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class ScanLamp;

/// The Operation view: scan control, serial traffic, Information Center,
/// actuator position and switch status. Frames sit at their documented
/// places in the main window's client area; the view itself is transparent.
class OperationView : public QWidget
{
    Q_OBJECT
public:
    explicit OperationView(QWidget *parent = nullptr);

    // Scan Servo
    QGroupBox *ScanServoFrm = nullptr;
    QLineEdit *ScanRateBox = nullptr;
    ScanLamp *ScannerLED = nullptr;
    QRadioButton *ScanRadioOn = nullptr;
    QRadioButton *ScanRadioOff = nullptr;
    QPushButton *RefreshButton = nullptr;

    // Serial Port Communication
    QGroupBox *SerialCommFrame = nullptr;
    QLineEdit *TransmitBox = nullptr;
    QPushButton *SendButton = nullptr;
    QPlainTextEdit *ReceiveBox = nullptr;

    // Information Center
    QGroupBox *WarningsFrm = nullptr;
    QTreeWidget *FaultTree = nullptr;

    // Actuator Position, and the calibration panel that covers it
    QGroupBox *PostionFrm = nullptr;
    QLineEdit *PositionBox = nullptr;
    QLineEdit *PositionRawBox = nullptr;
    QProgressBar *PositionBar = nullptr;
    QLineEdit *CommandSignalBox = nullptr;
    QLineEdit *CommandSigRawBox = nullptr;
    QProgressBar *CommandBar = nullptr;
    QLineEdit *OutputRawBox = nullptr;
    QGroupBox *Calibrationfrm = nullptr;
    QPlainTextEdit *CalStatusBox = nullptr;

    // Status
    QGroupBox *StatusFrm = nullptr;
    QLineEdit *OpenMotorBox = nullptr;
    QLineEdit *CloseMotorBox = nullptr;
    QLineEdit *OpenLimitSwBox = nullptr;
    QLineEdit *CloseLimitSwBox = nullptr;
    QLineEdit *OpenTorqueSwBox = nullptr;
    QLineEdit *CloseTorqueLimitSwBox = nullptr;
    QLineEdit *HandwheelBox = nullptr;
    QLineEdit *boxCalButton = nullptr;
    QLabel *lblLocalRemote = nullptr;
    QLineEdit *RemLocBox = nullptr;
    QLabel *lblSwitchBox = nullptr;
    QLineEdit *OpenSwitchBox = nullptr;
    QLineEdit *CloseSwitchBox = nullptr;
    QLineEdit *boxHVACMode = nullptr;
    QPushButton *cmdHVACQuestion = nullptr;

private:
    void buildScanFrame();
    void buildSerialFrame();
    void buildWarningsFrame();
    void buildPositionFrame();
    void buildCalibrationFrame();
    void buildStatusFrame();
};
