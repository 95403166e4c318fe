/*
 * Declares the Maintenance tab as a widget that exposes its calibration count boxes, the optional
 * return-signal boxes and their labels, the position offset box with its labels, and the
 * default-load button through const accessors. Other code fills, reads, shows and hides these
 * widgets through the accessors. The accessors only hand back the stored pointers.
 */
#pragma once

#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

/// The Maintenance tab: the calibration counts, the position calibration
/// offset and the factory default load.
class MaintenanceView : public QWidget
{
    Q_OBJECT

public:
    explicit MaintenanceView(QWidget *parent = nullptr);

    QGroupBox *MaintenanceGroupFrm() const { return m_maintenanceGroupFrm; }

    QLineEdit *CalibratePosHighBox() const { return m_calibratePosHighBox; }
    QLineEdit *CalibratePosLowBox() const { return m_calibratePosLowBox; }
    QLineEdit *CalCMDSigHighBox() const { return m_calCMDSigHighBox; }
    QLineEdit *CalCMDSigLowBox() const { return m_calCMDSigLowBox; }

    /// Shown only from the firmware versions that have them.
    QLineEdit *CalRetSigHigh() const { return m_calRetSigHigh; }
    QLineEdit *CalRetSigLow() const { return m_calRetSigLow; }
    QLabel *lblCalRetHigh() const { return m_lblCalRetHigh; }
    QLabel *lblCalRetLow() const { return m_lblCalRetLow; }

    QLineEdit *CalibrationOffset() const { return m_calibrationOffset; }
    QLabel *lblCalPositionOffset() const { return m_lblCalPositionOffset; }
    QLabel *lblOffsetPlus() const { return m_lblOffsetPlus; }
    QLabel *lblOffsetMinus() const { return m_lblOffsetMinus; }

    QPushButton *LoadDefaultsButton() const { return m_loadDefaultsButton; }

private:
    QLineEdit *makeBox(const QString &name, const QString &text);

    // Every widget pointer starts as nullptr, so an accessor returns null until the widget has
    // been stored; code that may run earlier must check before use.
    QGroupBox *m_maintenanceGroupFrm = nullptr;
    QLineEdit *m_calibratePosHighBox = nullptr;
    QLineEdit *m_calibratePosLowBox = nullptr;
    QLineEdit *m_calCMDSigHighBox = nullptr;
    QLineEdit *m_calCMDSigLowBox = nullptr;
    QLineEdit *m_calRetSigHigh = nullptr;
    QLineEdit *m_calRetSigLow = nullptr;
    QLabel *m_lblCalRetHigh = nullptr;
    QLabel *m_lblCalRetLow = nullptr;
    QLineEdit *m_calibrationOffset = nullptr;
    QLabel *m_lblCalPositionOffset = nullptr;
    QLabel *m_lblOffsetPlus = nullptr;
    QLabel *m_lblOffsetMinus = nullptr;
    QPushButton *m_loadDefaultsButton = nullptr;
};
