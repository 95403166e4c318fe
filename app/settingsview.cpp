/*
 * Builds the Settings view's three fixed-geometry frames (signal type, actuator speed and default
 * behaviour). Every user click on one of their radio buttons or check boxes is reported through
 * the single switchClicked signal, with the clicked widget. The value boxes start with a
 * placeholder and carry their own background colour. ShowSpeedControl and ShowFailInLastPosition
 * switch that colour between active and inactive, and ShowFailInLastPosition also parks and
 * restores the fail-position text. ReplyDecoder reaches the radios and the HVAC check through
 * accessors.
 */
#include "settingsview.h"

#include "indicators.h"
#include "twips.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The text every value box starts with, before any value has been written into it.
const QString placeholderText = QStringLiteral("<>");
// Shown in the fail-position box while Fail in Last Position is on. ShowFailInLastPosition also
// uses it to tell a parked box from one that holds a value.
const QString failInLastText = QStringLiteral("---");

QLabel *makeLabel(const QString &text, QWidget *parent, const QString &name = QString())
{
    auto *label = new QLabel(text, parent);
    // Only labels given a name get an object name; the unit and caption labels stay unnamed.
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

QVBoxLayout *tightColumn(QWidget *frame)
{
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(6, 2, 6, 4);
    // Zero spacing keeps the radio column compact inside its fixed-size frame.
    column->setSpacing(0);
    return column;
}

} // namespace

SettingsView::SettingsView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SettingsView"));
    // The frames have the fixed size of the amplifier's original tool, laid
    // out for an 8 point face; a narrower face keeps every caption whole.
    QFont compact = font();
    compact.setPointSizeF(8);
    compact.setStretch(QFont::SemiCondensed);
    // Set before the frames are built, so every child widget created below inherits the compact
    // font.
    setFont(compact);
    buildSignalInputFrame();
    buildSpeedControlFrame();
    buildDefaultBehaviorFrame();
}

QRadioButton *SettingsView::addRadio(const QString &name, const QString &caption,
                                     QButtonGroup *group)
{
    // Created without a parent; the layout it is added to later reparents it into its frame.
    auto *radio = new QRadioButton(caption);
    radio->setObjectName(name);
    group->addButton(radio);
    // clicked fires only on user activation or click(), not on setChecked, so code that sets the
    // radio from a reply raises no switchClicked.
    connect(radio, &QAbstractButton::clicked, this, [this, radio] { emit switchClicked(radio); });
    return radio;
}

QCheckBox *SettingsView::addCheck(const QString &name, const QString &caption)
{
    auto *check = new QCheckBox(caption);
    check->setObjectName(name);
    connect(check, &QAbstractButton::clicked, this, [this, check] { emit switchClicked(check); });
    return check;
}

QLineEdit *SettingsView::addValueBox(const QString &name, const QString &toolTip)
{
    auto *box = new QLineEdit(placeholderText);
    box->setObjectName(name);
    box->setToolTip(toolTip);
    box->setAlignment(Qt::AlignCenter);
    box->setFixedWidth(36);
    // A disabled box still shows its value ("---" on grey) legibly.
    QPalette palette = box->palette();
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(80, 80, 80));
    box->setPalette(palette);
    // Every box starts in the active colour; ShowSpeedControl and ShowFailInLastPosition later
    // swap it.
    setBoxBackground(box, activeBoxColour());
    return box;
}

void SettingsView::buildSignalInputFrame()
{
    m_signalInputFrm = new QGroupBox(QStringLiteral("Signal Type"), this);
    m_signalInputFrm->setObjectName(QStringLiteral("SignalInputFrm"));
    // Position and size come from Twips::rect on the view itself, not from a layout, so each frame
    // keeps its own fixed place.
    m_signalInputFrm->setGeometry(Twips::rect(60, 750, 7425, 2325));

    // A QButtonGroup is exclusive by default, so at most one radio per group is checked. chkHVAC
    // and chkRevActing belong to no group and toggle on their own.
    m_commandInputGroup = new QButtonGroup(this);
    m_modeGroup = new QButtonGroup(this);
    m_outputGroup = new QButtonGroup(this);

    auto *commandFrame = new QGroupBox(QStringLiteral("Command Input"), m_signalInputFrm);
    commandFrame->setObjectName(QStringLiteral("CommandInputFrm"));
    auto *commandColumn = tightColumn(commandFrame);
    m_rad4to20in = addRadio(QStringLiteral("rad4to20in"), QStringLiteral("4 to 20 mA"), m_commandInputGroup);
    m_rad0to20in = addRadio(QStringLiteral("rad0to20in"), QStringLiteral("0 to 20 mA"), m_commandInputGroup);
    m_rad0to5in = addRadio(QStringLiteral("rad0to5in"), QStringLiteral("0 to 5 V or Potentiometer"),
                           m_commandInputGroup);
    m_rad0to10in = addRadio(QStringLiteral("rad0to10in"), QStringLiteral("0 to 10 V"), m_commandInputGroup);
    m_chkHVAC = addCheck(QStringLiteral("chkHVAC"), QStringLiteral("HVAC"));
    for (QWidget *w : {static_cast<QWidget *>(m_rad4to20in), static_cast<QWidget *>(m_rad0to20in),
                       static_cast<QWidget *>(m_rad0to5in), static_cast<QWidget *>(m_rad0to10in),
                       static_cast<QWidget *>(m_chkHVAC)})
        commandColumn->addWidget(w);

    auto *modeFrame = new QGroupBox(QStringLiteral("Mode"), m_signalInputFrm);
    modeFrame->setObjectName(QStringLiteral("ModeFrm"));
    auto *modeColumn = tightColumn(modeFrame);
    m_radFullRange = addRadio(QStringLiteral("radFullRange"), QStringLiteral("Full Range"), m_modeGroup);
    m_rad4to12Mode = addRadio(QStringLiteral("rad4to12Mode"), QStringLiteral("Split Range 0-50 %"), m_modeGroup);
    m_rad12to20Mode = addRadio(QStringLiteral("rad12to20Mode"), QStringLiteral("Split Range 50-100 %"),
                               m_modeGroup);
    m_chkRevActing = addCheck(QStringLiteral("chkRevActing"), QStringLiteral("Reverse Acting"));
    for (QWidget *w : {static_cast<QWidget *>(m_radFullRange), static_cast<QWidget *>(m_rad4to12Mode),
                       static_cast<QWidget *>(m_rad12to20Mode)})
        modeColumn->addWidget(w);
    // The stretch pushes Reverse Acting to the bottom of the Mode frame, below the three range
    // radios.
    modeColumn->addStretch(1);
    modeColumn->addWidget(m_chkRevActing);

    auto *outputFrame = new QGroupBox(QStringLiteral("Retransmission Output"), m_signalInputFrm);
    outputFrame->setObjectName(QStringLiteral("RetransmissionOutputFrm"));
    auto *outputColumn = tightColumn(outputFrame);
    m_rad4to20out = addRadio(QStringLiteral("rad4to20out"), QStringLiteral("4 to 20 mA"), m_outputGroup);
    m_rad0to20out = addRadio(QStringLiteral("rad0to20out"), QStringLiteral("0 to 20 mA"), m_outputGroup);
    m_rad0to5out = addRadio(QStringLiteral("rad0to5out"), QStringLiteral("0 to 5 V"), m_outputGroup);
    m_rad0to10out = addRadio(QStringLiteral("rad0to10out"), QStringLiteral("0 to 10 V"), m_outputGroup);
    for (QWidget *w : {static_cast<QWidget *>(m_rad4to20out), static_cast<QWidget *>(m_rad0to20out),
                       static_cast<QWidget *>(m_rad0to5out), static_cast<QWidget *>(m_rad0to10out)})
        outputColumn->addWidget(w);
    outputColumn->addStretch(1);

    // The three sub-frames sit side by side in this row, in the order added.
    auto *row = new QHBoxLayout(m_signalInputFrm);
    row->setContentsMargins(6, 2, 6, 6);
    row->setSpacing(6);
    row->addWidget(commandFrame);
    row->addWidget(modeFrame);
    row->addWidget(outputFrame);
}

void SettingsView::buildSpeedControlFrame()
{
    m_speedCntrlFrm = new QGroupBox(QStringLiteral("Actuator Speed"), this);
    m_speedCntrlFrm->setObjectName(QStringLiteral("SpeedCntrlFrm"));
    m_speedCntrlFrm->setGeometry(Twips::rect(60, 3270, 5235, 2775));

    m_speedControlEnable = addCheck(QStringLiteral("SpeedControlEnable"), QStringLiteral("Enable"));

    m_openingSpeedBeginBox = addValueBox(
        QStringLiteral("OpeningSpeedBeginBox"),
        QStringLiteral("The position (0 to 100% Open) at which the Opening Speed Control begins"));
    m_openingSpeedEndBox = addValueBox(
        QStringLiteral("OpeningSpeedEndBox"),
        QStringLiteral("The position (0 to 100% Open) at which the Opening Speed Control ends"));
    m_closingSpeedBeginBox = addValueBox(
        QStringLiteral("ClosingSpeedBeginBox"),
        QStringLiteral("The position (0 to 100% Open) at which the Closing Speed Control begins"));
    m_closingSpeedEndBox = addValueBox(
        QStringLiteral("ClosingSpeedEndBox"),
        QStringLiteral("The position (0 to 100% Open) at which the Closing Speed Control ends"));
    m_openOnTimeBox = addValueBox(
        QStringLiteral("OpenOnTimeBox"),
        QStringLiteral("On Time (in Seconds) for each cycle of the Opening Speed Control"));
    m_openOffTimeBox = addValueBox(
        QStringLiteral("OpenOffTimeBox"),
        QStringLiteral("Off Time (in Seconds) for each cycle of the Opening Speed Control"));
    m_closeOnTimeBox = addValueBox(
        QStringLiteral("CloseOnTimeBox"),
        QStringLiteral("On Time (in Seconds) for each cycle of the Closing Speed Control"));
    m_closeOffTimeBox = addValueBox(
        QStringLiteral("CloseOffTimeBox"),
        QStringLiteral("Off Time (in Seconds) for each cycle of the Closing Speed Control"));

    // One line of the speed grid: a caption, its value box and a unit label.
    struct Row
    {
        const char *label;
        QLineEdit *box;
        const char *unit;
    };
    const Row opening[] = {
        {"Opening Speed Begin", m_openingSpeedBeginBox, "%"},
        {"Opening Speed End", m_openingSpeedEndBox, "%"},
        {"Opening On Time", m_openOnTimeBox, "S"},
        {"Opening Off Time", m_openOffTimeBox, "S"},
    };
    const Row closing[] = {
        {"Closing Speed Begin", m_closingSpeedBeginBox, "%"},
        {"Closing Speed End", m_closingSpeedEndBox, "%"},
        {"Closing On Time", m_closeOnTimeBox, "S"},
        {"Closing Off Time", m_closeOffTimeBox, "S"},
    };

    // Opening rows fill grid columns 0 to 2 and closing rows columns 4 to 6. Column 3 stays empty
    // and serves as a gap with a 6 pixel minimum width.
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(6);
    // Captions and units are parented to the speed frame directly. The boxes join the frame only
    // when this grid is installed in the frame's column layout below.
    auto addRows = [this, grid](const Row(&rows)[4], int column) {
        for (int i = 0; i < 4; ++i) {
            grid->addWidget(makeLabel(QString::fromLatin1(rows[i].label), m_speedCntrlFrm), i, column);
            grid->addWidget(rows[i].box, i, column + 1);
            grid->addWidget(makeLabel(QString::fromLatin1(rows[i].unit), m_speedCntrlFrm), i, column + 2);
        }
    };
    addRows(opening, 0);
    grid->setColumnMinimumWidth(3, 6);
    addRows(closing, 4);

    // Installing this layout on the frame also reparents the nested grid's boxes into the frame.
    auto *column = new QVBoxLayout(m_speedCntrlFrm);
    column->setContentsMargins(6, 4, 6, 8);
    column->addWidget(m_speedControlEnable);
    column->addSpacing(4);
    column->addLayout(grid);
    column->addStretch(1);
}

void SettingsView::buildDefaultBehaviorFrame()
{
    m_defaultBFrm = new QGroupBox(QStringLiteral("Default Behavior"), this);
    m_defaultBFrm->setObjectName(QStringLiteral("DefaultBFrm"));
    m_defaultBFrm->setGeometry(Twips::rect(5340, 3270, 2145, 2775));

    m_failInLastPosition = addCheck(QStringLiteral("FailInLastPosition"), QStringLiteral("Enable"));
    m_failPositionBox = addValueBox(
        QStringLiteral("FailPositionBox"),
        QStringLiteral("Actuator Position (0 to 100% Open) to which the Actuator will move upon loss of "
                       "Command Signal"));
    m_deadBandBox = addValueBox(QStringLiteral("DeadBandBox"),
                                QStringLiteral("Deadband in Percent (Nominal Value = 2%)"));
    m_instantReverseDelayBox = addValueBox(
        QStringLiteral("InstantReverseDelayBox"),
        QStringLiteral("Time (in Seconds) the Actuator will Delay before responding to a change in Command "
                       "Signal Direction  (Nominal Value = 1 S)"));
    m_lblTorqueLIM = makeLabel(QStringLiteral("Torque Limit Switches"), m_defaultBFrm,
                               QStringLiteral("LblTorqueLIM"));
    m_chkDisableTL = addCheck(QStringLiteral("ChKDisableTL"), QStringLiteral("Disable"));

    auto *grid = new QGridLayout(m_defaultBFrm);
    grid->setContentsMargins(6, 0, 4, 4);
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(1);
    // The row counter runs 0 caption, 1 Enable check, 2 Fail Position, 3 Deadband, 4 delay
    // caption, 5 delay box, 6 a 4 pixel gap, 7 torque caption, 8 Disable. It ends at 9, the row
    // that takes the stretch.
    int row = 0;
    grid->addWidget(makeLabel(QStringLiteral("Fail in Last Position"), m_defaultBFrm,
                              QStringLiteral("lblFailInLastPosition")),
                    row++, 0, 1, 3);
    grid->addWidget(m_failInLastPosition, row++, 0, 1, 3);
    grid->addWidget(makeLabel(QStringLiteral("Fail Position"), m_defaultBFrm, QStringLiteral("lblFailPosition")),
                    row, 0);
    grid->addWidget(m_failPositionBox, row, 1);
    grid->addWidget(makeLabel(QStringLiteral("%"), m_defaultBFrm), row++, 2);
    grid->addWidget(makeLabel(QStringLiteral("Deadband"), m_defaultBFrm, QStringLiteral("lblDeadBand")), row, 0);
    grid->addWidget(m_deadBandBox, row, 1);
    grid->addWidget(makeLabel(QStringLiteral("%"), m_defaultBFrm), row++, 2);
    grid->addWidget(makeLabel(QStringLiteral("Instant Reverse Delay"), m_defaultBFrm,
                              QStringLiteral("lblInstantReverseDelay")),
                    row++, 0, 1, 3);
    auto *delayRow = new QHBoxLayout;
    delayRow->setSpacing(3);
    delayRow->addWidget(m_instantReverseDelayBox);
    delayRow->addWidget(makeLabel(QStringLiteral("x100 mS"), m_defaultBFrm));
    delayRow->addStretch(1);
    grid->addLayout(delayRow, row++, 0, 1, 3);
    grid->setRowMinimumHeight(row++, 4);
    grid->addWidget(m_lblTorqueLIM, row++, 0, 1, 3);
    grid->addWidget(m_chkDisableTL, row++, 0, 1, 3);
    // Column 2, the units, absorbs extra width, so the captions and boxes stay packed to the left.
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(row, 1);
}

// Fixed order: opening then closing begin and end positions, then the four on and off times.
// ShowSpeedControl treats all eight alike.
QList<QLineEdit *> SettingsView::speedBoxes() const
{
    return {m_openingSpeedBeginBox, m_openingSpeedEndBox, m_closingSpeedBeginBox, m_closingSpeedEndBox,
            m_openOnTimeBox,        m_openOffTimeBox,     m_closeOnTimeBox,       m_closeOffTimeBox};
}

void SettingsView::setBoxBackground(QLineEdit *box, const QColor &colour)
{
    Indicator::setBackground(box, colour);
}

// Parks the box's text while Fail in Last Position is on and puts it back when it is turned off.
// For example, "50" then on gives tag "50" and box "---"; on again keeps tag "50"; off restores
// "50". With an empty tag, off leaves "---" in the box.
void SettingsView::ShowFailInLastPosition(bool on)
{
    if (on) {
        // A box that already shows "---" holds no value: keep the parked one.
        if (m_failPositionBox->text() != failInLastText)
            m_failPositionTag = m_failPositionBox->text();
        m_failPositionBox->setText(failInLastText);
        setBoxBackground(m_failPositionBox, inactiveBoxColour());
    } else {
        if (!m_failPositionTag.isEmpty())
            m_failPositionBox->setText(m_failPositionTag);
        setBoxBackground(m_failPositionBox, activeBoxColour());
    }
}

// Only the background changes; the boxes stay editable whether speed control is on or off.
void SettingsView::ShowSpeedControl(bool on)
{
    const QColor colour = on ? activeBoxColour() : inactiveBoxColour();
    for (QLineEdit *box : speedBoxes())
        setBoxBackground(box, colour);
}
