/*
 * Builds the Operation tab as six group boxes placed at fixed rectangles, each laid out inside by
 * its own grid or box layout. The widgets are kept in public members that MainWindow and the reply
 * decoder read and write. The calibration frame occupies the same rectangle as the position frame
 * and is built after it, so it stacks on top. It starts hidden and fills its background, so
 * showing it covers the position readout. In the status frame the HVAC-mode box and its "?" button
 * share the switch-box cells and also start hidden.
 */
#include "operationview.h"

#include "indicators.h"
#include "scanlamp.h"
#include "twips.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

// A frame has no layout in its parent: it is placed by absolute geometry.
QGroupBox *makeFrame(QWidget *parent, const QString &name, const QString &caption, const QRect &place)
{
    auto *frame = new QGroupBox(caption, parent);
    frame->setObjectName(name);
    frame->setGeometry(place);
    return frame;
}

// Labels default to left and vertically centred.
QLabel *makeLabel(const QString &text, QWidget *parent, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(align);
    return label;
}

/// The grid inside a frame, with the frames' common margins.
QGridLayout *frameGrid(QGroupBox *frame, int horizontalSpacing, int verticalSpacing)
{
    // The common frame margins are 6 at the sides, 2 at the top and 4 at the bottom. Each caller
    // picks its own spacing.
    auto *grid = new QGridLayout(frame);
    grid->setContentsMargins(6, 2, 6, 4);
    grid->setHorizontalSpacing(horizontalSpacing);
    grid->setVerticalSpacing(verticalSpacing);
    return grid;
}

// The bar runs 0 to 100, matching the percent readings. It has no text and is 10 pixels high, so
// it fits as a thin strip under its row.
QProgressBar *makeBar(const QString &name, QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(name);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    bar->setFixedHeight(10);
    return bar;
}

} // namespace

// The calibration frame is built after the position frame so that, as the later sibling, it is
// drawn over it.
OperationView::OperationView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("OperationView"));
    buildScanFrame();
    buildSerialFrame();
    buildWarningsFrame();
    buildPositionFrame();
    buildCalibrationFrame();
    buildStatusFrame();
}

void OperationView::buildScanFrame()
{
    ScanServoFrm = makeFrame(this, QStringLiteral("ScanServoFrm"), tr("Scan Servo"), Twips::rect(90, 720, 4125, 825));
    auto *row = new QHBoxLayout(ScanServoFrm);
    row->setContentsMargins(2, 2, 2, 4);
    row->setSpacing(2);

    // Two short lines keep the row within the narrow frame.
    auto *rateLabel = makeLabel(tr("Scan Rate\n(mS)"), ScanServoFrm);
    row->addWidget(rateLabel);
    ScanRateBox = new QLineEdit(ScanServoFrm);
    ScanRateBox->setObjectName(QStringLiteral("ScanRateBox"));
    ScanRateBox->setToolTip(tr("Rate at which the display is refreshed"));
    // The rate box is fixed at 38 pixels wide to keep the row inside the frame.
    ScanRateBox->setFixedWidth(38);
    ScanRateBox->setAlignment(Qt::AlignCenter);
    row->addWidget(ScanRateBox);

    ScannerLED = new ScanLamp(ScanServoFrm);
    ScannerLED->setObjectName(QStringLiteral("ScannerLED"));
    row->addWidget(ScannerLED);

    ScanRadioOn = new QRadioButton(tr("ON"), ScanServoFrm);
    ScanRadioOn->setObjectName(QStringLiteral("ScanRadioOn"));
    ScanRadioOff = new QRadioButton(tr("OFF"), ScanServoFrm);
    ScanRadioOff->setObjectName(QStringLiteral("ScanRadioOff"));
    // The group keeps ON and OFF exclusive. SetScan sets both explicitly as well.
    auto *group = new QButtonGroup(ScanServoFrm);
    group->addButton(ScanRadioOn);
    group->addButton(ScanRadioOff);
    row->addWidget(ScanRadioOn);
    row->addWidget(ScanRadioOff);

    RefreshButton = new QPushButton(tr("Refresh"), ScanServoFrm);
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    // The button is only as wide as its text plus 14 pixels.
    RefreshButton->setFixedWidth(RefreshButton->fontMetrics().horizontalAdvance(RefreshButton->text()) + 14);
    row->addWidget(RefreshButton);
}

void OperationView::buildSerialFrame()
{
    SerialCommFrame = makeFrame(this, QStringLiteral("SerialCommFrame"), tr("Serial Port Communication"),
                                Twips::rect(90, 1560, 4125, 1605));
    auto *grid = frameGrid(SerialCommFrame, 4, 2);

    grid->addWidget(makeLabel(tr("Transmit Buffer:"), SerialCommFrame), 0, 0);
    TransmitBox = new QLineEdit(SerialCommFrame);
    TransmitBox->setObjectName(QStringLiteral("TransmitBox"));
    TransmitBox->setToolTip(tr("To Send a Command Code to the Actuator, type the code into the Transmit Buffer "
                               "and then select Send"));
    grid->addWidget(TransmitBox, 0, 1);
    SendButton = new QPushButton(tr("Send"), SerialCommFrame);
    SendButton->setObjectName(QStringLiteral("SendButton"));
    SendButton->setToolTip(tr("Transmits the command in the Transmit Buffer when pressed"));
    grid->addWidget(SendButton, 0, 2);

    // The label is top-aligned, so it stays beside the first line of the taller receive box.
    grid->addWidget(makeLabel(tr("Receive Buffer:"), SerialCommFrame, Qt::AlignLeft | Qt::AlignTop), 1, 0);
    ReceiveBox = new QPlainTextEdit(SerialCommFrame);
    ReceiveBox->setObjectName(QStringLiteral("ReceiveBox"));
    ReceiveBox->setToolTip(tr("Data Responses Received from the Actuator"));
    ReceiveBox->setReadOnly(true);
    // No wrapping and a permanent scroll bar keep each reply on one line as replies pile up at the
    // top.
    ReceiveBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ReceiveBox->setLineWrapMode(QPlainTextEdit::NoWrap);
    ReceiveBox->setMinimumHeight(36);
    // The receive box spans the entry and button columns below it.
    grid->addWidget(ReceiveBox, 1, 1, 1, 2);
}

void OperationView::buildWarningsFrame()
{
    WarningsFrm = makeFrame(this, QStringLiteral("WarningsFrm"), tr("Information Center"),
                            Twips::rect(90, 3150, 4125, 3135));
    auto *layout = new QVBoxLayout(WarningsFrm);
    layout->setContentsMargins(6, 2, 6, 6);
    // A one-column tree with a hidden header. MainWindow hands it to InformationCenter.
    FaultTree = new QTreeWidget(WarningsFrm);
    FaultTree->setObjectName(QStringLiteral("FaultTree"));
    FaultTree->setHeaderHidden(true);
    FaultTree->setColumnCount(1);
    FaultTree->setRootIsDecorated(true);
    layout->addWidget(FaultTree);
}

void OperationView::buildPositionFrame()
{
    PostionFrm = makeFrame(this, QStringLiteral("PostionFrm"), tr("Actuator Position"),
                           Twips::rect(4260, 720, 3165, 2445));
    auto *grid = frameGrid(PostionFrm, 6, 1);

    // Row 0 holds the column headings over the percent and raw columns.
    grid->addWidget(makeLabel(tr("Percent"), PostionFrm, Qt::AlignCenter), 0, 1);
    grid->addWidget(makeLabel(tr("Raw"), PostionFrm, Qt::AlignCenter), 0, 2);

    PositionBox = Indicator::makeValueBox(QStringLiteral("PositionBox"), PostionFrm);
    PositionBox->setToolTip(tr("Actuator Position (0 to 100% Open)"));
    PositionRawBox = Indicator::makeValueBox(QStringLiteral("PositionRawBox"), PostionFrm);
    PositionBar = makeBar(QStringLiteral("PositionBar"), PostionFrm);
    grid->addWidget(makeLabel(tr("Position"), PostionFrm), 1, 0);
    grid->addWidget(PositionBox, 1, 1);
    grid->addWidget(PositionRawBox, 1, 2);
    // Each bar spans all three columns beneath its reading.
    grid->addWidget(PositionBar, 2, 0, 1, 3);

    CommandSignalBox = Indicator::makeValueBox(QStringLiteral("CommandSignalBox"), PostionFrm);
    CommandSignalBox->setToolTip(tr("Command Signal to Actuator (0 to 100% Open)"));
    CommandSigRawBox = Indicator::makeValueBox(QStringLiteral("CommandSigRawBox"), PostionFrm);
    CommandBar = makeBar(QStringLiteral("CommandBar"), PostionFrm);
    grid->addWidget(makeLabel(tr("Command Signal"), PostionFrm), 3, 0);
    grid->addWidget(CommandSignalBox, 3, 1);
    grid->addWidget(CommandSigRawBox, 3, 2);
    grid->addWidget(CommandBar, 4, 0, 1, 3);

    OutputRawBox = Indicator::makeValueBox(QStringLiteral("OutputRawBox"), PostionFrm);
    grid->addWidget(makeLabel(tr("Output Raw"), PostionFrm), 5, 0);
    // Output has only a raw value, so the percent cell stays empty.
    grid->addWidget(OutputRawBox, 5, 2);
    // The caption column gets three parts of the spare width to each value column's two.
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 2);
}

void OperationView::buildCalibrationFrame()
{
    // This frame has the same rectangle as the position frame.
    Calibrationfrm = makeFrame(this, QStringLiteral("Calibrationfrm"), tr("Calibration Status"),
                               Twips::rect(4260, 720, 3165, 2445));
    auto *layout = new QVBoxLayout(Calibrationfrm);
    layout->setContentsMargins(6, 2, 6, 6);
    auto *active = new QLabel(tr("Servo Calibration Active"), Calibrationfrm);
    active->setAlignment(Qt::AlignCenter);
    QFont bold = active->font();
    bold.setBold(true);
    active->setFont(bold);
    active->setStyleSheet(QStringLiteral("color: red;"));
    layout->addWidget(active);
    CalStatusBox = new QPlainTextEdit(Calibrationfrm);
    CalStatusBox->setObjectName(QStringLiteral("CalStatusBox"));
    CalStatusBox->setReadOnly(true);
    layout->addWidget(CalStatusBox);
    // The frame fills its background, so when shown it hides the position readout beneath it. It
    // starts hidden.
    Calibrationfrm->setAutoFillBackground(true);
    Calibrationfrm->hide();
}

void OperationView::buildStatusFrame()
{
    StatusFrm = makeFrame(this, QStringLiteral("StatusFrm"), tr("Status"), Twips::rect(4260, 3150, 3165, 3135));
    // The status grid uses a bottom margin of 6, not the 4 that frameGrid gives.
    auto *grid = new QGridLayout(StatusFrm);
    grid->setContentsMargins(6, 2, 6, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(1);

    grid->addWidget(makeLabel(tr("Open"), StatusFrm, Qt::AlignCenter), 0, 1);
    grid->addWidget(makeLabel(tr("Closed"), StatusFrm, Qt::AlignCenter), 0, 2);

    // open and close are references to the member pointers, so each call stores the new boxes in
    // the members it names.
    auto pair = [&](int row, const QString &caption, QLineEdit *&open, const QString &openName,
                    QLineEdit *&close, const QString &closeName) {
        grid->addWidget(makeLabel(caption, StatusFrm), row, 0);
        open = Indicator::makeValueBox(openName, StatusFrm);
        close = Indicator::makeValueBox(closeName, StatusFrm);
        grid->addWidget(open, row, 1);
        grid->addWidget(close, row, 2);
    };
    pair(1, tr("Motor Power"), OpenMotorBox, QStringLiteral("OpenMotorBox"), CloseMotorBox,
         QStringLiteral("CloseMotorBox"));
    pair(2, tr("Limit Switch"), OpenLimitSwBox, QStringLiteral("OpenLimitSwBox"), CloseLimitSwBox,
         QStringLiteral("CloseLimitSwBox"));
    pair(3, tr("Torque Limit"), OpenTorqueSwBox, QStringLiteral("OpenTorqueSwBox"), CloseTorqueLimitSwBox,
         QStringLiteral("CloseTorqueLimitSwBox"));

    grid->addWidget(makeLabel(tr("Handwheel"), StatusFrm), 4, 0);
    HandwheelBox = Indicator::makeValueBox(QStringLiteral("HandwheelBox"), StatusFrm);
    grid->addWidget(HandwheelBox, 4, 1, 1, 2);

    grid->addWidget(makeLabel(tr("Cal Button"), StatusFrm), 5, 0);
    boxCalButton = Indicator::makeValueBox(QStringLiteral("boxCalButton"), StatusFrm);
    grid->addWidget(boxCalButton, 5, 1, 1, 2);

    lblLocalRemote = makeLabel(tr("Local/Remote"), StatusFrm);
    lblLocalRemote->setObjectName(QStringLiteral("lblLocalRemote"));
    grid->addWidget(lblLocalRemote, 6, 0);
    RemLocBox = Indicator::makeValueBox(QStringLiteral("RemLocBox"), StatusFrm);
    grid->addWidget(RemLocBox, 6, 1, 1, 2);

    lblSwitchBox = makeLabel(tr("Switch Box"), StatusFrm);
    lblSwitchBox->setObjectName(QStringLiteral("lblSwitchBox"));
    grid->addWidget(lblSwitchBox, 7, 0);
    OpenSwitchBox = Indicator::makeValueBox(QStringLiteral("OpenSwitchBox"), StatusFrm);
    CloseSwitchBox = Indicator::makeValueBox(QStringLiteral("CloseSwitchBox"), StatusFrm);
    grid->addWidget(OpenSwitchBox, 7, 1);
    grid->addWidget(CloseSwitchBox, 7, 2);

    // In HVAC mode the detected input replaces the two switch-box contacts.
    auto *hvacRow = new QHBoxLayout;
    hvacRow->setSpacing(4);
    boxHVACMode = Indicator::makeValueBox(QStringLiteral("boxHVACMode"), StatusFrm);
    cmdHVACQuestion = new QPushButton(QStringLiteral("?"), StatusFrm);
    cmdHVACQuestion->setObjectName(QStringLiteral("cmdHVACQuestion"));
    cmdHVACQuestion->setFixedWidth(24);
    hvacRow->addWidget(boxHVACMode);
    hvacRow->addWidget(cmdHVACQuestion);
    grid->addLayout(hvacRow, 7, 1, 1, 2);
    boxHVACMode->hide();
    cmdHVACQuestion->hide();

    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 2);
    // The stretch on the empty row 8 keeps the rows packed at the top of the frame.
    grid->setRowStretch(8, 1);
}
