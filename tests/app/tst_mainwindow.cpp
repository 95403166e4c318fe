/*
 * Tests MainWindow start-up, layout, stored settings, port choice, polling and the terminal boxes
 * against a pseudo-terminal mapped as COM1 and scripted prompt boxes. Each test builds a Fixture,
 * calls load with the setup flag, then inspects widgets by object name, the command queue, the
 * display timer and what the pty received. FakePrompts records every message and question and
 * plays back answers queued beforehand, so a test sets answers before load and checks messages
 * after. Geometry in the settings is stored in twips, 15 per pixel in every figure checked here,
 * such as 7680 / 15 = 512.
 */
#include <QtTest>

#include "aboutdialog.h"
#include "appstyle.h"
#include "appsettings.h"
#include "commandline.h"
#include "fakeprompts.h"
#include "mainwindow.h"
#include "operationview.h"
#include "ptypair.h"
#include "serialport.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace std::chrono;

/// A settings file of its own, COM1 on a pseudo-terminal, and a main window
/// with scripted boxes.
struct Fixture
{
    // The settings file lives in the temporary directory, so no test reads or writes another's
    // configuration.
    Fixture()
    {
        settings = std::make_unique<QSettings>(dir.filePath("TarvekServo.conf"), QSettings::IniFormat);
        mapPort(1, pty.slavePath());
    }
    // The window is built on first use, so a test can change settings, map ports or queue answers
    // before the constructor reads them.
    MainWindow &window()
    {
        if (!win)
            win = std::make_unique<MainWindow>(*settings, &prompts);
        return *win;
    }
    // Ports are mapped in settings as Ports/COMn to a device path; a path that does not exist lets
    // a test force a failed open.
    void mapPort(int number, const QString &path) { settings->setValue(QStringLiteral("Ports/COM%1").arg(number), path); }

    // Members are destroyed in reverse order, so win, declared last, goes before the prompts,
    // settings and pty it refers to, and the directory goes last.
    QTemporaryDir dir;
    PtyPair pty; ///< COM1 unless a test maps it elsewhere
    std::unique_ptr<QSettings> settings;
    FakePrompts prompts;
    std::unique_ptr<MainWindow> win;
};

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { applyAppStyle(); }

    // Checks on every tab that each visible group box with a layout is at least as large as its
    // layout's minimum size hint, so no control is clipped under the application style.
    void everyFrameHoldsItsControls()
    {
        Fixture f;
        MainWindow &w = f.window();
        QVERIFY(w.load(false));
        w.show();
        auto *tabs = w.findChild<QTabBar *>("TabSelection");
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            for (const QGroupBox *frame : w.findChildren<QGroupBox *>()) {
                if (!frame->isVisible() || !frame->layout())
                    continue;
                const QSize needed = frame->minimumSizeHint();
                QVERIFY2(needed.width() <= frame->width() && needed.height() <= frame->height(),
                         qPrintable(frame->objectName() + " needs " + QString::number(needed.width()) + "x"
                                    + QString::number(needed.height())));
            }
        }
    }

    // Checks the defaults from an empty settings file: geometry, the five lines queued at load,
    // COM1 checked, no prompts, and setup buttons hidden.
    void startupWithEmptySettings()
    {
        Fixture f;
        QVERIFY(f.pty.isValid());
        f.pty.startRecording();
        MainWindow &w = f.window();
        QVERIFY(w.load(false));

        QCOMPARE(w.pos(), QPoint(67, 67)); // 1000 twips
        QCOMPARE(w.size(), QSize(512, 525)); // 7680 x 7875 twips
        // The queue holds these lines in order without sending them; firstLinesOnTheWire shows
        // them going out.
        QCOMPARE(w.commandQueue().waiting(), (QStringList{"+D", "+Q", "+V", "+Z", "+D"}));
        QVERIFY(w.findChild<QAction *>("CommPort1")->isChecked());
        QVERIFY(!w.findChild<QAction *>("CommPort2")->isChecked());
        QCOMPARE(w.findChild<QGroupBox *>("SerialCommFrame")->title(), QString("Serial Communications Port 1"));
        QVERIFY(f.prompts.messages.isEmpty());
        QVERIFY(!w.findChild<QPushButton *>("cmdFactorySetup")->isVisibleTo(&w));

        auto *tree = w.findChild<QTreeWidget *>("FaultTree");
        QCOMPARE(tree->topLevelItemCount(), 3);
        QCOMPARE(tree->topLevelItem(0)->text(0), QString("Asset"));
        QCOMPARE(tree->topLevelItem(1)->text(0), QString("Advisory"));
        QCOMPARE(tree->topLevelItem(2)->text(0), QString("Faults"));
        QCOMPARE(tree->topLevelItem(1)->child(0)->text(0), QString("None"));
        QCOMPARE(tree->topLevelItem(2)->child(0)->text(0), QString("None"));

        // Nothing goes out before the first poll tick.
        QTest::qWait(100);
        // Recording started before load, so an empty buffer proves load itself writes nothing to
        // the port.
        QVERIFY(f.pty.received().isEmpty());
    }

    // A stored width is ignored (9000 still gives 512 pixels), a non-numeric left falls back to
    // the default 67, and a valid top of 1500 twips becomes 100 pixels.
    void storedSizeIsIgnoredAndBadNumbersFallBack()
    {
        Fixture f;
        f.settings->setValue("Settings/MainWidth", "9000");
        f.settings->setValue("Settings/MainLeft", "abc");
        f.settings->setValue("Settings/MainTop", "1500");
        MainWindow &w = f.window();
        QVERIFY(w.load(false));
        QCOMPARE(w.width(), 512);
        QCOMPARE(w.pos(), QPoint(67, 100));
    }

    // Setup mode needs exactly one argument equal to "setup": case, blanks and extra arguments all
    // turn it off.
    void setupArgument_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("setup");
        QTest::newRow("exact") << QStringList{"tarvekservo", "setup"} << true;
        QTest::newRow("none") << QStringList{"tarvekservo"} << false;
        QTest::newRow("capitals") << QStringList{"tarvekservo", "SETUP"} << false;
        QTest::newRow("leading blank") << QStringList{"tarvekservo", " setup"} << false;
        QTest::newRow("further argument") << QStringList{"tarvekservo", "setup", "x"} << false;
    }
    void setupArgument()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, setup);
        QCOMPARE(setupRequested(arguments), setup);

        Fixture f;
        MainWindow &w = f.window();
        // The same flag drives the visibility of both setup buttons and session().SetupMode.
        QVERIFY(w.load(setupRequested(arguments)));
        QCOMPARE(w.findChild<QPushButton *>("cmdFactorySetup")->isVisibleTo(&w), setup);
        QCOMPARE(w.findChild<QPushButton *>("cmdSerialize")->isVisibleTo(&w), setup);
        QCOMPARE(w.session().SetupMode, setup);
    }

    // COM1 maps to a missing device, so load reports it once and then asks, suggesting 2. The
    // answers "3" and " 1" ask again without a message box, and "2" opens the pty, is stored as
    // Settings/CommPort and moves the menu check and frame title.
    void portPromptUntilAPortOpens()
    {
        Fixture f;
        f.mapPort(1, QStringLiteral("/nonexistent/ttyS0"));
        f.mapPort(2, f.pty.slavePath());
        f.prompts.answers << QString("3") << QString(" 1") << QString("2");
        MainWindow &w = f.window();
        QVERIFY(w.load(false));

        QCOMPARE(f.prompts.messages.size(), 1);
        QCOMPARE(f.prompts.messages[0].text, QString("The communication port, COM 1 is not supported."));
        QCOMPARE(f.prompts.asked.size(), 3); // 3 and " 1" ask again
        QCOMPARE(f.prompts.asked[0].title, QString("Comm Port Entry"));
        QCOMPARE(f.prompts.asked[0].prompt, QString("Enter an alternative Communication Port Number"));
        QCOMPARE(f.prompts.asked[0].defaultText, QString("2"));
        QCOMPARE(f.settings->value("Settings/CommPort").toString(), QString("2"));
        QVERIFY(w.findChild<QAction *>("CommPort2")->isChecked());
        QVERIFY(!w.findChild<QAction *>("CommPort1")->isChecked());
        QCOMPARE(w.findChild<QGroupBox *>("SerialCommFrame")->title(), QString("Serial Communications Port 2"));
        QCOMPARE(w.commandQueue().waiting(), (QStringList{"+D", "+Q", "+V", "+Z", "+D"}));
    }

    // Another SerialLink holds the pty, so each attempt on COM1 shows the in-use message;
    // answering 1 retries, and cancelling makes load return false with the window hidden and the
    // timer stopped.
    void portInUseThenCancelEndsBeforeShowing()
    {
        Fixture f;
        SerialLink other;
        QCOMPARE(other.open(f.pty.slavePath()), SerialLink::OpenError::None);
        f.prompts.answers << QString("1") << std::nullopt;
        MainWindow &w = f.window();
        QVERIFY(!w.load(false));

        QCOMPARE(f.prompts.messages.size(), 2);
        for (const auto &shown : f.prompts.messages)
            QCOMPARE(shown.text, QString("The communication port, COM 1 is already in use."));
        QCOMPARE(f.prompts.asked.size(), 2);
        QVERIFY(!w.isVisible());
        QVERIFY(!w.displayTimer().isActive());
    }

    // Moving to (200, 300) pixels stores 3000 and 4500 twips; the 512 x 525 size stores 7680 x
    // 7875. Closing also stops the timer and closes the link.
    void closeStepStoresGeometry()
    {
        Fixture f;
        MainWindow &w = f.window();
        QVERIFY(w.load(false));
        w.show();
        w.move(200, 300);
        w.close();
        QCOMPARE(f.settings->value("Settings/MainLeft").toString(), QString("3000"));
        QCOMPARE(f.settings->value("Settings/MainTop").toString(), QString("4500"));
        QCOMPARE(f.settings->value("Settings/MainWidth").toString(), QString("7680"));
        QCOMPARE(f.settings->value("Settings/MainHeight").toString(), QString("7875"));
        QVERIFY(!w.displayTimer().isActive());
        QVERIFY(!w.serialLink().isOpen());
    }

    // A minimized close must leave the stored geometry as it was: the left stays 1234 and no width
    // is written. Platform plugins that ignore minimizing skip the test.
    void closingMinimizedKeepsStoredGeometry()
    {
        Fixture f;
        f.settings->setValue("Settings/MainLeft", "1234");
        MainWindow &w = f.window();
        QVERIFY(w.load(false));
        w.show();
        w.setWindowState(Qt::WindowMinimized);
        if (!w.isMinimized())
            QSKIP("this platform plugin does not minimize windows");
        w.close();
        QCOMPARE(f.settings->value("Settings/MainLeft").toString(), QString("1234"));
        QVERIFY(!f.settings->contains("Settings/MainWidth"));
    }

    // The five lines queued at load go out first, followed by +Q as the sixth. The first byte must
    // arrive at least 290 ms after load, a margin under the 300 ms default display interval, since
    // nothing goes out before the first tick.
    void firstLinesOnTheWire()
    {
        Fixture f;
        f.pty.startRecording();
        MainWindow &w = f.window();
        const auto loaded = steady_clock::now();
        QVERIFY(w.load(false));
        const QByteArray expected = "+D\r+Q\r+V\r+Z\r+D\r+Q\r";
        QTRY_VERIFY_WITH_TIMEOUT(f.pty.received().size() >= expected.size(), 5000);
        QCOMPARE(f.pty.received().left(expected.size()), expected);
        const auto arrivals = f.pty.arrivals();
        const auto firstAfter = duration_cast<milliseconds>(arrivals.front().time - loaded).count();
        QVERIFY2(firstAfter >= 290, qPrintable(QString::number(firstAfter)));
    }

    void viewsSwitchWithoutStoppingThePoll()
    {
        Fixture f;
        MainWindow &w = f.window();
        QVERIFY(w.load(false));
        w.show();
        auto *tabs = w.findChild<QTabBar *>("TabSelection");
        auto visible = [&](const char *name) { return w.findChild<QWidget *>(name)->isVisible(); };

        QVERIFY(visible("WarningsFrm") && visible("StatusFrm") && !visible("SignalInputFrm"));
        // The views lie over the whole client area; clicks must still reach the tabs.
        const QRect settingsTab = tabs->tabRect(1).translated(tabs->pos());
        QCOMPARE(w.centralWidget()->childAt(settingsTab.center()), tabs);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QCOMPARE(tabs->currentIndex(), 1);
        QVERIFY(!visible("WarningsFrm") && !visible("StatusFrm") && !visible("ScanServoFrm"));
        QVERIFY(visible("SignalInputFrm") && visible("SpeedCntrlFrm") && visible("DefaultBFrm"));
        QVERIFY(!visible("MaintenanceGroupFrm"));
        // Switching tabs shows and hides the frames of each view while the display timer keeps
        // running.
        tabs->setCurrentIndex(2);
        QVERIFY(visible("MaintenanceGroupFrm") && !visible("SignalInputFrm") && !visible("PostionFrm"));
        tabs->setCurrentIndex(0);
        QVERIFY(visible("WarningsFrm") && visible("PostionFrm") && !visible("MaintenanceGroupFrm"));
        QVERIFY(visible("txtCommStatus"));
        QVERIFY(w.displayTimer().isActive());
    }

    void helpAndAbout()
    {
        Fixture f;
        MainWindow &w = f.window();
        QVERIFY(w.load(false));
        // Both help items show the same information box titled TarvekServo.
        for (const char *item : {"mnuHelpContents", "mnuHelpSearchForHelpOn"}) {
            f.prompts.messages.clear();
            w.findChild<QAction *>(item)->trigger();
            QCOMPARE(f.prompts.messages.size(), 1);
            QCOMPARE(f.prompts.messages[0].title, QString("TarvekServo"));
            QCOMPARE(f.prompts.messages[0].text,
                     QString("Unable to display Help Contents. There is no Help associated with this project."));
            QVERIFY(f.prompts.messages[0].icon == Prompts::Icon::Information);
        }

        f.settings->setValue(AppSettings::SystemInfoViewer, "/nonexistent/sysinfo-viewer");
        // Built twice to check that a fresh dialog gives the same version and the same message
        // when the configured viewer cannot be run.
        for (int i = 0; i < 2; ++i) {
            AboutDialog about(MainWindow::AppVersion, f.prompts, *f.settings, &w);
            QCOMPARE(about.windowTitle(), QString("About TarvekServo"));
            QCOMPARE(about.lblVersion->text(), QString("3.29.36"));
            f.prompts.messages.clear();
            about.cmdSysInfo->click();
            QCOMPARE(f.prompts.messages.size(), 1);
            QCOMPARE(f.prompts.messages[0].text, QString("System Information Is Unavailable At This Time"));
        }
    }

    // Accepted rates run from 100 to 5000 ms inclusive; 250.5 rounds half to even to 250.
    void scanRateValidation_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("interval"); // 0: refused
        QTest::newRow("99") << "99" << 0;
        QTest::newRow("5001") << "5001" << 0;
        QTest::newRow("not a number") << "fast" << 0;
        QTest::newRow("100") << "100" << 100;
        QTest::newRow("5000") << "5000" << 5000;
        QTest::newRow("half to even") << "250.5" << 250;
    }
    void scanRateValidation()
    {
        QFETCH(QString, text);
        QFETCH(int, interval);
        Fixture f;
        MainWindow &w = f.window();
        QVERIFY(w.load(false));
        auto *box = w.findChild<QLineEdit *>("ScanRateBox");
        w.show();
        box->setFocus();
        box->setText(text);
        // Validation runs when the box loses focus, so a FocusOut is sent directly instead of
        // moving focus to another widget.
        QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box, &leave);
        QApplication::processEvents();
        // A refused value shows the range message, keeps the 300 ms interval and the typed text,
        // and leaves focus in the box for correction.
        if (interval == 0) {
            QCOMPARE(f.prompts.messages.size(), 1);
            QCOMPARE(f.prompts.messages[0].title, QString("Scan Rate"));
            QCOMPARE(f.prompts.messages[0].text, QString("The Scan Rate must be in the range of 100 to 5000 mS"));
            QCOMPARE(w.displayTimer().interval(), 300);
            QCOMPARE(box->text(), text);
            QCOMPARE(QApplication::focusWidget(), box);
        } else {
            QVERIFY(f.prompts.messages.isEmpty());
            QCOMPARE(w.displayTimer().interval(), interval);
        }
    }

    void linkSupervision_data()
    {
        QTest::addColumn<bool>("setupMode");
        QTest::newRow("normal") << false;
        QTest::newRow("setup mode mutes it") << true;
    }
    void linkSupervision()
    {
        QFETCH(bool, setupMode);
        Fixture f;
        MainWindow &w = f.window();
        QVERIFY(w.load(setupMode));
        // Stopping the poll means only the start-up lines and the typed line reach the pty, so the
        // character count below is exact.
        w.displayTimer().stop(); // only the lines below go out
        f.pty.startRecording();
        auto *status = w.findChild<QLineEdit *>("txtCommStatus");
        QString statusWhenBoxOpened;
        // Captures the status text at the moment the box opens, to show the status is set before
        // the user sees the message.
        f.prompts.onMessage = [&](const FakePrompts::Shown &) { statusWhenBoxOpened = status->text(); };

        // 15 characters of start-up lines and 111 of this one, none answered.
        w.findChild<QLineEdit *>("TransmitBox")->setText(QString(110, QChar('A')));
        w.findChild<QPushButton *>("SendButton")->click();
        // 15 start-up characters plus 110 A's and a carriage return make 126; the short wait lets
        // the window react to the last of them.
        QTRY_VERIFY_WITH_TIMEOUT(f.pty.received().size() >= 126, 8000);
        QTest::qWait(50);

        // In setup mode the same silence leaves the status at its initial text and shows no box.
        if (setupMode) {
            QCOMPARE(status->text(), QString("COMMUNICATION STATUS"));
            QVERIFY(f.prompts.messages.isEmpty());
            return;
        }
        QCOMPARE(status->text(), QString("SERVO COMMUNICATION STOPPED"));
        QCOMPARE(f.prompts.messages.size(), 1); // counting starts again after the box
        QCOMPARE(f.prompts.messages[0].title, QString("Communication Error"));
        QVERIFY(f.prompts.messages[0].text.startsWith("Communication cannot be established with\n"));
        QCOMPARE(statusWhenBoxOpened, QString("SERVO COMMUNICATION STOPPED"));
    }

    void lostPortIsReportedAndCanBeReconnected()
    {
        Fixture f;
        MainWindow &w = f.window();
        QVERIFY(w.load(false));
        // Closing the master end breaks the link from the program's side, which must close it,
        // stop polling and keep the queued lines for a reconnect.
        f.pty.closeMaster();
        QTRY_COMPARE_WITH_TIMEOUT(f.prompts.messages.size(), 1, 5000);
        QVERIFY(f.prompts.messages[0].text.startsWith("The link to the amplifier on COM 1 is broken."));
        QVERIFY(!w.serialLink().isOpen());
        QVERIFY(!w.displayTimer().isActive());
        QCOMPARE(w.findChild<QLineEdit *>("txtCommStatus")->text(), QString("SERVO COMMUNICATION OFF"));
        QVERIFY(!w.commandQueue().isEmpty()); // nothing waiting was lost

        PtyPair replacement;
        // Remapping COM1 and choosing it again from the menu reopens the link and restarts the
        // timer without any further message.
        f.mapPort(1, replacement.slavePath());
        w.findChild<QAction *>("CommPort1")->trigger();
        QVERIFY(w.serialLink().isOpen());
        QVERIFY(w.displayTimer().isActive());
        QCOMPARE(f.prompts.messages.size(), 1);
    }

    // Replies are shown newest first, each on its own line after a newline, without the leading
    // marker and two digits. A reply answering the line in the transmit box gets "<Ready>" and
    // clears that box.
    void receiveBoxEchoesRepliesNewestFirstAndStaysBounded()
    {
        Fixture f;
        MainWindow &w = f.window();
        QVERIFY(w.load(false));
        w.displayTimer().stop();
        auto *box = w.findChild<QPlainTextEdit *>("ReceiveBox");
        auto *transmit = w.findChild<QLineEdit *>("TransmitBox");
        transmit->setText("+V");

        f.pty.send(">01V35\r");
        QTRY_COMPARE(box->toPlainText(), QString("\nV35<Ready>"));
        QVERIFY(transmit->text().isEmpty());
        f.pty.send(">02Z01234567\r");
        QTRY_COMPARE(box->toPlainText(), QString("\nZ01234567\nV35<Ready>"));

        // Forty 42-character lines exceed the limit: the newest must be on top, and the box may
        // exceed 1024 characters by at most one line.
        for (int i = 0; i < 40; ++i)
            f.pty.send(">00Q" + QByteArray::number(i).rightJustified(40, '0') + "\r");
        QTRY_VERIFY(box->toPlainText().startsWith("\nQ" + QString::number(39).rightJustified(40, '0')));
        QVERIFY(box->toPlainText().size() <= 1024 + 42);
    }

    // A 255-character line is refused with a message naming the 254-character limit, and nothing
    // is added to the queue.
    void overlongSendIsRefused()
    {
        Fixture f;
        MainWindow &w = f.window();
        QVERIFY(w.load(false));
        const QStringList before = w.commandQueue().waiting();
        w.findChild<QLineEdit *>("TransmitBox")->setText(QString(255, QChar('A')));
        w.findChild<QPushButton *>("SendButton")->click();
        QCOMPARE(f.prompts.messages.size(), 1);
        QVERIFY(f.prompts.messages[0].text.contains("254"));
        QCOMPARE(w.commandQueue().waiting(), before);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
