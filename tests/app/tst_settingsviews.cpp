/*
 * Qt Test suite that builds a SettingsView and a MaintenanceView on one 512x432 parent widget
 * around every test, then finds their controls by object name or through the views' accessors. It
 * checks fixed facts: captions, free-standing label and unit texts, tooltips, exact frame
 * rectangles and that children fit their group boxes. It also checks behaviour: which controls
 * start hidden, that radio groups are exclusive, that switchClicked fires only for user clicks,
 * and how ShowFailInLastPosition and ShowSpeedControl recolour, park and restore line edit
 * contents. Each data-driven test pairs a _data slot that fills named rows with a slot that
 * fetches one row per run.
 */
#include <QtTest>

#include "maintenanceview.h"
#include "settingsview.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Tries button text, label text, line edit text and group box title in that order, so checkboxes
// and radio buttons are covered as QAbstractButton; any other widget yields an empty QString and
// never matches a non-empty caption.
QString captionOf(const QWidget *w)
{
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->text();
    if (auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return e->text();
    if (auto *g = qobject_cast<const QGroupBox *>(w))
        return g->title();
    return QString();
}

} // namespace

class TestSettingsViews : public QObject
{
    Q_OBJECT

private:
    // Parent of both views, so deleting it in cleanup also destroys them; the two view pointers
    // are only meaningful between init and cleanup.
    QWidget *m_central = nullptr;
    SettingsView *m_settings = nullptr;
    MaintenanceView *m_maintenance = nullptr;

    // Recursive search by object name across both views; returns nullptr when nothing has that
    // name.
    QWidget *control(const QString &name) const
    {
        return m_central->findChild<QWidget *>(name);
    }

private slots:
    // Registering the pointer type lets QSignalSpy store the switchClicked argument in a QVariant
    // and lets value<QAbstractButton *>() read it back.
    void initTestCase() { qRegisterMetaType<QAbstractButton *>(); }

    void init()
    {
        m_central = new QWidget;
        // The frame rectangles expected in framePlacement_data depend on this size, because both
        // views are laid over the full parent rect.
        m_central->resize(512, 432);
        m_settings = new SettingsView(m_central);
        m_maintenance = new MaintenanceView(m_central);
        // Both views share the same full rect starting at (0,0), so view coordinates equal parent
        // coordinates.
        m_settings->setGeometry(m_central->rect());
        m_maintenance->setGeometry(m_central->rect());
        // Showing the parent is needed for isVisible() to report true in
        // versionGatedControlsStartHidden, since isVisible also requires every ancestor to be
        // shown.
        m_central->show();
    }
    void cleanup()
    {
        delete m_central;
        m_central = nullptr;
    }

    void controlsCarryTheirCaptions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        // Rows map object name to expected caption; line edits are expected to start with "<>" and
        // CalibrationOffset with "0", and identical captions such as "4 to 20 mA" are kept apart
        // by their input and output names.
        const char *const rows[][2] = {
            {"SignalInputFrm", "Signal Type"},
            {"rad4to20in", "4 to 20 mA"},
            {"rad0to20in", "0 to 20 mA"},
            {"rad0to5in", "0 to 5 V or Potentiometer"},
            {"rad0to10in", "0 to 10 V"},
            {"chkHVAC", "HVAC"},
            {"radFullRange", "Full Range"},
            {"rad4to12Mode", "Split Range 0-50 %"},
            {"rad12to20Mode", "Split Range 50-100 %"},
            {"chkRevActing", "Reverse Acting"},
            {"rad4to20out", "4 to 20 mA"},
            {"rad0to20out", "0 to 20 mA"},
            {"rad0to5out", "0 to 5 V"},
            {"rad0to10out", "0 to 10 V"},
            {"SpeedCntrlFrm", "Actuator Speed"},
            {"SpeedControlEnable", "Enable"},
            {"DefaultBFrm", "Default Behavior"},
            {"FailInLastPosition", "Enable"},
            {"LblTorqueLIM", "Torque Limit Switches"},
            {"ChKDisableTL", "Disable"},
            {"MaintenanceGroupFrm", "Maintenance Parameters"},
            {"lblCalRetHigh", "Calibrate Retransmission High"},
            {"lblCalRetLow", "Calibrate Retransmission Low"},
            {"lblCalPositionOffset", "Position Calibration Offset"},
            {"lblOffsetPlus", "+"},
            {"lblOffsetMinus", "-"},
            {"LoadDefaultsButton", "LOAD"},
            {"OpeningSpeedBeginBox", "<>"},
            {"OpeningSpeedEndBox", "<>"},
            {"ClosingSpeedBeginBox", "<>"},
            {"ClosingSpeedEndBox", "<>"},
            {"OpenOnTimeBox", "<>"},
            {"OpenOffTimeBox", "<>"},
            {"CloseOnTimeBox", "<>"},
            {"CloseOffTimeBox", "<>"},
            {"FailPositionBox", "<>"},
            {"DeadBandBox", "<>"},
            {"InstantReverseDelayBox", "<>"},
            {"CalibratePosHighBox", "<>"},
            {"CalibratePosLowBox", "<>"},
            {"CalCMDSigHighBox", "<>"},
            {"CalCMDSigLowBox", "<>"},
            {"CalRetSigHigh", "<>"},
            {"CalRetSigLow", "<>"},
            {"CalibrationOffset", "0"},
        };
        for (const auto &row : rows)
            QTest::newRow(row[0]) << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1]);
    }
    void controlsCarryTheirCaptions()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        const QWidget *w = control(name);
        // Stops the row with the name as message before captionOf would dereference a null
        // pointer.
        QVERIFY2(w, qPrintable(name));
        QCOMPARE(captionOf(w), caption);
    }

    // These texts have no object name to look up, so the test only requires that some descendant
    // of either view shows each one.
    void labelsAndUnitsBesideTheBoxes_data()
    {
        QTest::addColumn<QString>("text");
        for (const char *text :
             {"Opening Speed Begin", "Opening Speed End", "Closing Speed Begin", "Closing Speed End",
              "Opening On Time", "Opening Off Time", "Closing On Time", "Closing Off Time", "Fail in Last Position",
              "Fail Position", "Deadband", "Instant Reverse Delay", "x100 mS", "%", "S", "Calibrate Position High",
              "Calibrate Position Low", "Calibrate CMD Signal High", "Calibrate CMD Signal Low", "Factory Defaults",
              "Command Input", "Mode", "Retransmission Output"})
            QTest::newRow(text) << QString::fromLatin1(text);
    }
    void labelsAndUnitsBesideTheBoxes()
    {
        QFETCH(QString, text);
        bool found = false;
        for (const QWidget *w : m_central->findChildren<QWidget *>())
            found = found || (captionOf(w) == text && !qobject_cast<const QLineEdit *>(w));
        QVERIFY2(found, qPrintable(text));
    }

    void tooltips_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("tip");
        // Rows with an empty string assert that those controls carry no tooltip; the two adjacent
        // literals for InstantReverseDelayBox join into one string, double space included, and the
        // comparison is exact.
        const char *const rows[][2] = {
            {"OpeningSpeedBeginBox", "The position (0 to 100% Open) at which the Opening Speed Control begins"},
            {"OpeningSpeedEndBox", "The position (0 to 100% Open) at which the Opening Speed Control ends"},
            {"ClosingSpeedBeginBox", "The position (0 to 100% Open) at which the Closing Speed Control begins"},
            {"ClosingSpeedEndBox", "The position (0 to 100% Open) at which the Closing Speed Control ends"},
            {"OpenOnTimeBox", "On Time (in Seconds) for each cycle of the Opening Speed Control"},
            {"OpenOffTimeBox", "Off Time (in Seconds) for each cycle of the Opening Speed Control"},
            {"CloseOnTimeBox", "On Time (in Seconds) for each cycle of the Closing Speed Control"},
            {"CloseOffTimeBox", "Off Time (in Seconds) for each cycle of the Closing Speed Control"},
            {"FailPositionBox",
             "Actuator Position (0 to 100% Open) to which the Actuator will move upon loss of Command Signal"},
            {"DeadBandBox", "Deadband in Percent (Nominal Value = 2%)"},
            {"InstantReverseDelayBox", "Time (in Seconds) the Actuator will Delay before responding to a change in "
                                       "Command Signal Direction  (Nominal Value = 1 S)"},
            {"CalRetSigHigh", ""},
            {"CalRetSigLow", ""},
            {"CalibrationOffset", ""},
        };
        for (const auto &row : rows)
            QTest::newRow(row[0]) << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1]);
    }
    void tooltips()
    {
        QFETCH(QString, name);
        QFETCH(QString, tip);
        QCOMPARE(control(name)->toolTip(), tip);
    }

    void framePlacement_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("pixels");
        // Geometry is in the parent's coordinates, so these rectangles are exact pixel positions;
        // any layout change must update them.
        QTest::newRow("SignalInputFrm") << "SignalInputFrm" << QRect(4, 50, 495, 155);
        QTest::newRow("SpeedCntrlFrm") << "SpeedCntrlFrm" << QRect(4, 218, 349, 185);
        QTest::newRow("DefaultBFrm") << "DefaultBFrm" << QRect(356, 218, 143, 185);
        QTest::newRow("MaintenanceGroupFrm") << "MaintenanceGroupFrm" << QRect(4, 56, 493, 363);
    }
    void framePlacement()
    {
        QFETCH(QString, name);
        QFETCH(QRect, pixels);
        QCOMPARE(control(name)->geometry(), pixels);
    }

    // Direct children report geometry in the frame's own coordinates, which is why frame->rect(),
    // with its origin at (0,0), is the right container to compare against.
    void everyControlFitsItsFrame()
    {
        for (QGroupBox *frame : m_central->findChildren<QGroupBox *>()) {
            for (QWidget *child : frame->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
                // Separate windows are skipped, and so are hidden widgets that give up their
                // space; hidden widgets that keep their size are still checked because they still
                // occupy room in the frame.
                if (child->isWindow() || (child->isHidden() && !child->sizePolicy().retainSizeWhenHidden()))
                    continue;
                QVERIFY2(frame->rect().contains(child->geometry()),
                         qPrintable(child->objectName() + QLatin1String(" in ") + frame->objectName()));
                // A width below minimumSizeHint means the text or contents would be clipped, even
                // when the rectangle itself fits.
                QVERIFY2(child->width() >= child->minimumSizeHint().width(),
                         qPrintable(child->objectName() + QLatin1String(" squeezed")));
            }
        }
    }

    void versionGatedControlsStartHidden()
    {
        // isHidden reflects only an explicit hide on the widget itself, so these six maintenance
        // controls must be hidden by the view regardless of parent visibility.
        for (QWidget *w : {static_cast<QWidget *>(m_maintenance->CalRetSigHigh()),
                           static_cast<QWidget *>(m_maintenance->CalRetSigLow()),
                           static_cast<QWidget *>(m_maintenance->lblCalRetHigh()),
                           static_cast<QWidget *>(m_maintenance->lblCalRetLow()),
                           static_cast<QWidget *>(m_maintenance->CalibrationOffset()),
                           static_cast<QWidget *>(m_maintenance->lblCalPositionOffset())})
            QVERIFY2(w->isHidden(), qPrintable(w->objectName()));
        QVERIFY(m_maintenance->CalibratePosHighBox()->isVisible());
        QVERIFY(m_settings->LblTorqueLIM()->isVisible());
        QVERIFY(m_settings->ChKDisableTL()->isVisible());
        QVERIFY(m_settings->chkHVAC()->isEnabled());
    }

    void radioGroupsAreExclusive()
    {
        const QList<QList<QRadioButton *>> groups = {
            {m_settings->rad4to20in(), m_settings->rad0to20in(), m_settings->rad0to5in(), m_settings->rad0to10in()},
            {m_settings->radFullRange(), m_settings->rad4to12Mode(), m_settings->rad12to20Mode()},
            {m_settings->rad4to20out(), m_settings->rad0to20out(), m_settings->rad0to5out(), m_settings->rad0to10out()},
        };
        // Checks each button in turn; after the loop the last button of each list stays checked,
        // which the checks after the loop depend on.
        for (const QList<QRadioButton *> &group : groups) {
            for (QRadioButton *chosen : group) {
                chosen->setChecked(true);
                for (QRadioButton *other : group)
                    QCOMPARE(other->isChecked(), other == chosen);
            }
        }
        // Choosing in one group leaves the other groups alone.
        QVERIFY(m_settings->rad0to10in()->isChecked());
        QVERIFY(m_settings->rad12to20Mode()->isChecked());
        // Each accessor group must be the QButtonGroup the radio buttons actually belong to, tying
        // exclusivity to the three named groups.
        QCOMPARE(m_settings->rad0to10in()->group(), m_settings->commandInputGroup());
        QCOMPARE(m_settings->radFullRange()->group(), m_settings->modeGroup());
        QCOMPARE(m_settings->rad0to5out()->group(), m_settings->outputGroup());
    }

    void switchesReportUserClicksOnly()
    {
        // Programmatic setChecked must emit nothing, while each click() must emit exactly one
        // switchClicked carrying the clicked button.
        QSignalSpy spy(m_settings, &SettingsView::switchClicked);
        const QList<QAbstractButton *> switches = m_settings->findChildren<QAbstractButton *>();
        // findChildren is recursive, so this counts every button in the settings view, nested
        // frames included; adding or removing a button changes the count.
        QCOMPARE(switches.size(), 16);
        for (QAbstractButton *b : switches)
            b->setChecked(!b->isChecked());
        QCOMPARE(spy.count(), 0);

        for (QAbstractButton *b : switches) {
            spy.clear();
            b->click();
            QCOMPARE(spy.count(), 1);
            QCOMPARE(spy.at(0).at(0).value<QAbstractButton *>(), b);
        }
    }

    void failInLastPositionParksTheValue()
    {
        QLineEdit *box = m_settings->FailPositionBox();
        box->setText(QStringLiteral("25"));
        // Nothing has been parked yet, so the tag starts empty even though the box holds "25".
        QCOMPARE(m_settings->failPositionTag(), QString());

        m_settings->ShowFailInLastPosition(true);
        QCOMPARE(m_settings->failPositionTag(), QStringLiteral("25"));
        QCOMPARE(box->text(), QStringLiteral("---"));
        QCOMPARE(box->palette().color(QPalette::Base), SettingsView::inactiveBoxColour());
        // Parking only recolours and replaces the text; the box stays enabled.
        QVERIFY(box->isEnabled());

        // Showing "---" again must not park "---" over the value.
        m_settings->ShowFailInLastPosition(true);
        QCOMPARE(m_settings->failPositionTag(), QStringLiteral("25"));

        m_settings->ShowFailInLastPosition(false);
        QCOMPARE(box->text(), QStringLiteral("25"));
        QCOMPARE(box->palette().color(QPalette::Base), QColor(Qt::white));
        QVERIFY(box->isEnabled());
    }

    void failInLastPositionOffWithoutParkedValue()
    {
        QLineEdit *box = m_settings->FailPositionBox();
        // Text already shows "---" and the box is disabled, the state
        // ShowFailInLastPosition(false) must not undo beyond recolouring.
        box->setText(QStringLiteral("---"));
        box->setEnabled(false);
        m_settings->ShowFailInLastPosition(false);
        QCOMPARE(box->text(), QStringLiteral("---"));
        QCOMPARE(box->palette().color(QPalette::Base), QColor(Qt::white));
        QVERIFY(!box->isEnabled());

        // Because the text is already "---", nothing is parked and the tag stays empty; the box
        // also stays disabled.
        m_settings->ShowFailInLastPosition(true);
        QVERIFY(!box->isEnabled());
        QCOMPARE(m_settings->failPositionTag(), QString());
    }

    void speedControlColoursTheEightBoxes()
    {
        const QList<QLineEdit *> boxes = m_settings->speedBoxes();
        QCOMPARE(boxes.size(), 8);
        // Distinct texts 0 to 7 would expose any box being cleared or rewritten by the colour
        // change.
        for (int i = 0; i < boxes.size(); ++i)
            boxes[i]->setText(QString::number(i));

        // Turning speed control off must only paint the eight boxes with the inactive colour,
        // leaving their text, enabled state and editability as they were.
        m_settings->ShowSpeedControl(false);
        for (int i = 0; i < boxes.size(); ++i) {
            QCOMPARE(boxes[i]->palette().color(QPalette::Base), SettingsView::inactiveBoxColour());
            QCOMPARE(boxes[i]->text(), QString::number(i));
            QVERIFY(boxes[i]->isEnabled());
            QVERIFY(!boxes[i]->isReadOnly());
        }
        // Boxes outside the speed group keep a white base, so the recolouring must touch only
        // speedBoxes().
        QCOMPARE(m_settings->FailPositionBox()->palette().color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(m_settings->DeadBandBox()->palette().color(QPalette::Base), QColor(Qt::white));

        m_settings->ShowSpeedControl(true);
        for (QLineEdit *box : boxes)
            QCOMPARE(box->palette().color(QPalette::Base), QColor(Qt::white));
    }
};

// QTEST_MAIN creates the application object the widgets need before any test slot runs.
QTEST_MAIN(TestSettingsViews)
#include "tst_settingsviews.moc"
