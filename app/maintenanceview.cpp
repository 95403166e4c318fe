/*
 * Builds the Maintenance page: a group box at a fixed place holding a grid of calibration count
 * boxes, the position calibration offset with plus and minus labels, and the factory defaults LOAD
 * button. Boxes are made through makeBox, which needs the group box to exist first. The
 * retransmission and offset controls start hidden but keep their grid space, so showing them later
 * moves nothing else.
 */
#include "maintenanceview.h"

#include "twips.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSizePolicy>

namespace {

// An empty name leaves the label without an object name.
QLabel *makeLabel(const QString &text, QWidget *parent, const QString &name = QString())
{
    auto *label = new QLabel(text, parent);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

// Keeps the rows below in place while a version-gated control is hidden.
void hideKeepingPlace(QWidget *widget)
{
    QSizePolicy policy = widget->sizePolicy();
    // Without this the grid would close up the hidden rows and shift the controls below them.
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
    widget->hide();
}

} // namespace

MaintenanceView::MaintenanceView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MaintenanceView"));

    m_maintenanceGroupFrm = new QGroupBox(QStringLiteral("Maintenance Parameters"), this);
    m_maintenanceGroupFrm->setObjectName(QStringLiteral("MaintenanceGroupFrm"));
    m_maintenanceGroupFrm->setGeometry(Twips::rect(60, 840, 7395, 5445));
    QWidget *frame = m_maintenanceGroupFrm;

    const QString placeholder = QStringLiteral("<>");
    m_calibratePosHighBox = makeBox(QStringLiteral("CalibratePosHighBox"), placeholder);
    m_calibratePosLowBox = makeBox(QStringLiteral("CalibratePosLowBox"), placeholder);
    m_calCMDSigHighBox = makeBox(QStringLiteral("CalCMDSigHighBox"), placeholder);
    m_calCMDSigLowBox = makeBox(QStringLiteral("CalCMDSigLowBox"), placeholder);
    m_calRetSigHigh = makeBox(QStringLiteral("CalRetSigHigh"), placeholder);
    m_calRetSigLow = makeBox(QStringLiteral("CalRetSigLow"), placeholder);
    // The offset box starts at 0 rather than the "<>" placeholder of the count boxes.
    m_calibrationOffset = makeBox(QStringLiteral("CalibrationOffset"), QStringLiteral("0"));

    m_lblCalRetHigh = makeLabel(QStringLiteral("Calibrate Retransmission High"), frame,
                                QStringLiteral("lblCalRetHigh"));
    m_lblCalRetLow = makeLabel(QStringLiteral("Calibrate Retransmission Low"), frame,
                               QStringLiteral("lblCalRetLow"));
    m_lblCalPositionOffset = makeLabel(QStringLiteral("Position Calibration Offset"), frame,
                                       QStringLiteral("lblCalPositionOffset"));
    m_lblOffsetPlus = makeLabel(QStringLiteral("+"), frame, QStringLiteral("lblOffsetPlus"));
    m_lblOffsetMinus = makeLabel(QStringLiteral("-"), frame, QStringLiteral("lblOffsetMinus"));
    // Both sign labels are bold and centred over the offset box's column.
    for (QLabel *sign : {m_lblOffsetPlus, m_lblOffsetMinus}) {
        sign->setAlignment(Qt::AlignCenter);
        QFont bold = sign->font();
        bold.setBold(true);
        sign->setFont(bold);
    }

    m_loadDefaultsButton = new QPushButton(QStringLiteral("LOAD"), frame);
    m_loadDefaultsButton->setObjectName(QStringLiteral("LoadDefaultsButton"));

    auto *grid = new QGridLayout(frame);
    grid->setContentsMargins(16, 12, 16, 12);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    const struct
    {
        QWidget *label;
        QLineEdit *box;
    } counts[] = {
        {makeLabel(QStringLiteral("Calibrate Position High"), frame, QStringLiteral("lblCalPosHigh")),
         m_calibratePosHighBox},
        {makeLabel(QStringLiteral("Calibrate Position Low"), frame, QStringLiteral("lblCalPosLow")),
         m_calibratePosLowBox},
        {makeLabel(QStringLiteral("Calibrate CMD Signal High"), frame, QStringLiteral("lblCalCMDHigh")),
         m_calCMDSigHighBox},
        {makeLabel(QStringLiteral("Calibrate CMD Signal Low"), frame, QStringLiteral("lblCalCMDLow")),
         m_calCMDSigLowBox},
        {m_lblCalRetHigh, m_calRetSigHigh},
        {m_lblCalRetLow, m_calRetSigLow},
    };
    // The six count rows fill grid rows 0 to 5.
    int row = 0;
    for (const auto &count : counts) {
        grid->addWidget(count.label, row, 0);
        grid->addWidget(count.box, row, 1);
        ++row;
    }

    // Rows 6 to 8 hold +, the offset and -, stacked in the box column so the signs sit above and
    // below the offset box.
    grid->addWidget(m_lblOffsetPlus, row++, 1);
    grid->addWidget(m_lblCalPositionOffset, row, 0);
    grid->addWidget(m_calibrationOffset, row++, 1);
    grid->addWidget(m_lblOffsetMinus, row++, 1);

    // Row 9 stretches to take spare height, which pushes the Factory Defaults row, row 10, to the
    // bottom of the frame.
    grid->setRowStretch(row++, 1);
    grid->addWidget(makeLabel(QStringLiteral("Factory Defaults"), frame, QStringLiteral("lblFactoryDefaults")),
                    row, 0);
    grid->addWidget(m_loadDefaultsButton, row, 1);
    // The empty third column takes spare width, which keeps the labels and boxes at the left.
    grid->setColumnStretch(2, 1);

    for (QWidget *gated : {static_cast<QWidget *>(m_calRetSigHigh), static_cast<QWidget *>(m_calRetSigLow),
                           static_cast<QWidget *>(m_lblCalRetHigh), static_cast<QWidget *>(m_lblCalRetLow),
                           static_cast<QWidget *>(m_calibrationOffset),
                           static_cast<QWidget *>(m_lblCalPositionOffset),
                           static_cast<QWidget *>(m_lblOffsetPlus), static_cast<QWidget *>(m_lblOffsetMinus)})
        hideKeepingPlace(gated);
}

QLineEdit *MaintenanceView::makeBox(const QString &name, const QString &text)
{
    auto *box = new QLineEdit(text, m_maintenanceGroupFrm);
    box->setObjectName(name);
    box->setAlignment(Qt::AlignCenter);
    // A fixed 56-pixel width keeps every box the same size whatever its text.
    box->setFixedWidth(56);
    return box;
}
