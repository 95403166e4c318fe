#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

/// The Settings tab: signal type, actuator speed and default behaviour of the
/// amplifier. The configuration read-back fills it; the switches report user
/// clicks only (switchClicked), never the changes the program makes itself.
class SettingsView : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsView(QWidget *parent = nullptr);

    /// Background of a box whose setting is switched off or does not apply:
    /// the light grey of an active window border in the standard scheme.
    static QColor inactiveBoxColour() { return QColor(180, 180, 180); }
    static QColor activeBoxColour() { return QColor(Qt::white); }

    QGroupBox *SignalInputFrm() const { return m_signalInputFrm; }
    QGroupBox *SpeedCntrlFrm() const { return m_speedCntrlFrm; }
    QGroupBox *DefaultBFrm() const { return m_defaultBFrm; }

    QRadioButton *rad4to20in() const { return m_rad4to20in; }
    QRadioButton *rad0to20in() const { return m_rad0to20in; }
    QRadioButton *rad0to5in() const { return m_rad0to5in; }
    QRadioButton *rad0to10in() const { return m_rad0to10in; }
    QCheckBox *chkHVAC() const { return m_chkHVAC; }
    QRadioButton *radFullRange() const { return m_radFullRange; }
    QRadioButton *rad4to12Mode() const { return m_rad4to12Mode; }
    QRadioButton *rad12to20Mode() const { return m_rad12to20Mode; }
    QCheckBox *chkRevActing() const { return m_chkRevActing; }
    QRadioButton *rad4to20out() const { return m_rad4to20out; }
    QRadioButton *rad0to20out() const { return m_rad0to20out; }
    QRadioButton *rad0to5out() const { return m_rad0to5out; }
    QRadioButton *rad0to10out() const { return m_rad0to10out; }
    QButtonGroup *commandInputGroup() const { return m_commandInputGroup; }
    QButtonGroup *modeGroup() const { return m_modeGroup; }
    QButtonGroup *outputGroup() const { return m_outputGroup; }

    QCheckBox *SpeedControlEnable() const { return m_speedControlEnable; }
    QLineEdit *OpeningSpeedBeginBox() const { return m_openingSpeedBeginBox; }
    QLineEdit *OpeningSpeedEndBox() const { return m_openingSpeedEndBox; }
    QLineEdit *ClosingSpeedBeginBox() const { return m_closingSpeedBeginBox; }
    QLineEdit *ClosingSpeedEndBox() const { return m_closingSpeedEndBox; }
    QLineEdit *OpenOnTimeBox() const { return m_openOnTimeBox; }
    QLineEdit *OpenOffTimeBox() const { return m_openOffTimeBox; }
    QLineEdit *CloseOnTimeBox() const { return m_closeOnTimeBox; }
    QLineEdit *CloseOffTimeBox() const { return m_closeOffTimeBox; }
    /// The eight boxes that ShowSpeedControl colours.
    QList<QLineEdit *> speedBoxes() const;

    QCheckBox *FailInLastPosition() const { return m_failInLastPosition; }
    QLineEdit *FailPositionBox() const { return m_failPositionBox; }
    QLineEdit *DeadBandBox() const { return m_deadBandBox; }
    QLineEdit *InstantReverseDelayBox() const { return m_instantReverseDelayBox; }
    QLabel *LblTorqueLIM() const { return m_lblTorqueLIM; }
    QCheckBox *ChKDisableTL() const { return m_chkDisableTL; }

    /// The fail position parked while the box shows "---"; the accepted entry
    /// of a fail position also stores its text here.
    QString failPositionTag() const { return m_failPositionTag; }
    void setFailPositionTag(const QString &text) { m_failPositionTag = text; }

    /// On: park the fail position and show "---" on grey. Off: bring a parked
    /// value back on white. The enabled state is left alone.
    void ShowFailInLastPosition(bool on);
    /// The eight speed boxes white when speed control is on, grey when off;
    /// they keep their text and stay editable.
    void ShowSpeedControl(bool on);

    /// Sets the background of a value box (its Base colour in every state).
    static void setBoxBackground(QLineEdit *box, const QColor &colour);

signals:
    /// A switch (option button or check box) was clicked by the user. Changes
    /// made with setChecked() never raise it.
    void switchClicked(QAbstractButton *button);

private:
    void buildSignalInputFrame();
    void buildSpeedControlFrame();
    void buildDefaultBehaviorFrame();
    QRadioButton *addRadio(const QString &name, const QString &caption, QButtonGroup *group);
    QCheckBox *addCheck(const QString &name, const QString &caption);
    QLineEdit *addValueBox(const QString &name, const QString &toolTip);

    QGroupBox *m_signalInputFrm = nullptr;
    QGroupBox *m_speedCntrlFrm = nullptr;
    QGroupBox *m_defaultBFrm = nullptr;

    QButtonGroup *m_commandInputGroup = nullptr;
    QButtonGroup *m_modeGroup = nullptr;
    QButtonGroup *m_outputGroup = nullptr;

    QRadioButton *m_rad4to20in = nullptr;
    QRadioButton *m_rad0to20in = nullptr;
    QRadioButton *m_rad0to5in = nullptr;
    QRadioButton *m_rad0to10in = nullptr;
    QCheckBox *m_chkHVAC = nullptr;
    QRadioButton *m_radFullRange = nullptr;
    QRadioButton *m_rad4to12Mode = nullptr;
    QRadioButton *m_rad12to20Mode = nullptr;
    QCheckBox *m_chkRevActing = nullptr;
    QRadioButton *m_rad4to20out = nullptr;
    QRadioButton *m_rad0to20out = nullptr;
    QRadioButton *m_rad0to5out = nullptr;
    QRadioButton *m_rad0to10out = nullptr;

    QCheckBox *m_speedControlEnable = nullptr;
    QLineEdit *m_openingSpeedBeginBox = nullptr;
    QLineEdit *m_openingSpeedEndBox = nullptr;
    QLineEdit *m_closingSpeedBeginBox = nullptr;
    QLineEdit *m_closingSpeedEndBox = nullptr;
    QLineEdit *m_openOnTimeBox = nullptr;
    QLineEdit *m_openOffTimeBox = nullptr;
    QLineEdit *m_closeOnTimeBox = nullptr;
    QLineEdit *m_closeOffTimeBox = nullptr;

    QCheckBox *m_failInLastPosition = nullptr;
    QLineEdit *m_failPositionBox = nullptr;
    QLineEdit *m_deadBandBox = nullptr;
    QLineEdit *m_instantReverseDelayBox = nullptr;
    QLabel *m_lblTorqueLIM = nullptr;
    QCheckBox *m_chkDisableTL = nullptr;

    QString m_failPositionTag;
};
