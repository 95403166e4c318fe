#include <QtTest>

#include "amplifier.h"
#include "fakeprompts.h"
#include "mainwindow.h"
#include "maintenanceview.h"
#include "operationview.h"
#include "ptyserver.h"

#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeWidget>

/// The program, with its real link and decoder, talking to the simulated
/// amplifier over a pseudo-terminal.
class TestEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void showsTheSimulatorsPositionAndCommand()
    {
        Amplifier amplifier;
        amplifier.setStrokeMs(1500);
        amplifier.setCommandPercent(75);
        PtyServer server(&amplifier);
        QString error;
        QVERIFY2(server.open(&error), qPrintable(error));
        QTimer ticker;
        QElapsedTimer clock;
        clock.start();
        connect(&ticker, &QTimer::timeout, this, [&] { amplifier.tick(int(clock.restart())); });
        ticker.start(20);

        QTemporaryDir dir;
        QSettings settings(dir.filePath("TarvekServo.conf"), QSettings::IniFormat);
        settings.setValue("Ports/COM1", server.devicePath());
        FakePrompts prompts;
        MainWindow window(settings, &prompts);
        QVERIFY(window.load(false));
        OperationView *op = window.operationView();

        // The configuration arrives first, then the status follows the actuator.
        QTRY_COMPARE_WITH_TIMEOUT(window.maintenanceView()->CalibratePosLowBox()->text(), QString("34"), 8000);
        QCOMPARE(window.maintenanceView()->CalibratePosHighBox()->text(), QString("230"));
        QTRY_COMPARE_WITH_TIMEOUT(op->CommandSignalBox->text(), QString("75"), 8000);
        // The actuator stops inside its deadband, a count or two from the command.
        auto near = [&](int percent) { return qAbs(op->PositionBox->text().toInt() - percent) <= 2; };
        QTRY_VERIFY_WITH_TIMEOUT(near(75), 10000);
        QCOMPARE(window.findChild<QLineEdit *>("txtCommStatus")->text(), QString("SERVO COMMUNICATION GOOD"));

        amplifier.setCommandPercent(20);
        QTRY_COMPARE_WITH_TIMEOUT(op->CommandSignalBox->text(), QString("20"), 8000);
        QTRY_VERIFY_WITH_TIMEOUT(near(20), 10000);

        // The serial number reached the Information Center with its prefix letter.
        auto *tree = op->FaultTree;
        QTRY_VERIFY_WITH_TIMEOUT(!tree->findItems("Serial Number", Qt::MatchStartsWith | Qt::MatchRecursive).isEmpty(),
                                 8000);
        QVERIFY(prompts.messages.isEmpty());
        window.close();
    }
};

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
