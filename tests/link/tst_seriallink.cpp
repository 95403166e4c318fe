/*
 * Tests SerialLink and devicePathFor against real pseudo-terminals from PtyPair. The tests cover
 * the line settings and reception after opening, the OpenError given for missing, dangling, busy
 * and unreadable devices, opening through symbolic links, and a single portLost when the far end
 * hangs up. They also cover mapping COM port numbers to device paths through an INI file.
 * AsNormalUser drops root for the permission test. Each test opens its own pseudo-terminal, so
 * tests share no device state.
 */
#include <QtTest>

#include "portmap.h"
#include "ptypair.h"
#include "serialport.h"

#include <QSettings>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {
/// Runs the enclosed code as user "nobody" when the test runs as root, for
/// whom every permission check passes; restores root at the end.
class AsNormalUser
{
public:
    // When not running as root nothing changes. The group is dropped before the user, because once
    // root's user ID is given up the process could no longer change its groups. The saved IDs stay
    // 0 so the destructor can take root back.
    AsNormalUser()
    {
        if (::geteuid() != 0)
            return;
        m_groupDropped = ::setresgid(65534, 65534, 0) == 0;
        // The user is dropped only if the group drop worked; otherwise the effective ID stays 0
        // and isNormalUser reports false.
        m_userDropped = m_groupDropped && ::setresuid(65534, 65534, 0) == 0;
    }
    // Restores in reverse order: the user ID first, because resetting the group IDs needs root's
    // privileges back.
    ~AsNormalUser()
    {
        if (m_userDropped)
            (void)::setresuid(0, 0, 0);
        if (m_groupDropped)
            (void)::setresgid(0, 0, 0);
    }
    // Reads the effective user ID itself rather than the flags, so a test run that never was root
    // also counts as a normal user.
    bool isNormalUser() const { return ::geteuid() != 0; }

private:
    bool m_groupDropped = false;
    bool m_userDropped = false;
};
}

class TestSerialLink : public QObject
{
    Q_OBJECT
private slots:
    // After opening, the port must be at 2400 baud, 8 data bits, no parity, two stop bits and no
    // flow control.
    void opensAPseudoTerminalAtTheLineSettings()
    {
        PtyPair pty;
        QVERIFY(pty.isValid());
        SerialLink link;
        QCOMPARE(link.open(pty.slavePath()), SerialLink::OpenError::None);
        QVERIFY(link.isOpen());
        QSerialPort *port = link.port();
        QCOMPARE(port->baudRate(), 2400);
        QCOMPARE(port->dataBits(), QSerialPort::Data8);
        QCOMPARE(port->parity(), QSerialPort::NoParity);
        QCOMPARE(port->stopBits(), QSerialPort::TwoStop);
        QCOMPARE(port->flowControl(), QSerialPort::NoFlowControl);

        // The reply goes out in two writes. Appending each dataReceived chunk must rebuild the
        // whole frame. QTRY_COMPARE spins the event loop until both chunks have arrived.
        QByteArray got;
        connect(&link, &SerialLink::dataReceived, this, [&](const QByteArray &b) { got += b; });
        QVERIFY(pty.send(">01Q00"));
        QVERIFY(pty.send("12\r"));
        QTRY_COMPARE(got, QByteArray(">01Q0012\r"));
    }

    void openFailures_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<SerialLink::OpenError>("expected");
        QTest::newRow("missing device") << "missing" << SerialLink::OpenError::NotFound;
        QTest::newRow("dangling link") << "dangling" << SerialLink::OpenError::NotFound;
        QTest::newRow("held by another link") << "held" << SerialLink::OpenError::InUse;
        QTest::newRow("held, opened through a link") << "held-link" << SerialLink::OpenError::InUse;
    }
    void openFailures()
    {
        QFETCH(QString, setup);
        QFETCH(SerialLink::OpenError, expected);
        QTemporaryDir dir;
        PtyPair pty;
        QVERIFY(pty.isValid());
        SerialLink holder;
        // The default is a name inside a fresh, empty temporary directory, so for the "missing"
        // row it does not exist.
        QString path = dir.filePath("ttyUSB-missing");
        if (setup == "dangling") {
            // A symbolic link whose target does not exist must be reported as NotFound, the same
            // as a missing file.
            QVERIFY(QFile::link(dir.filePath("nowhere"), dir.filePath("by-id")));
            path = dir.filePath("by-id");
        } else if (setup.startsWith("held")) {
            // The holder keeps the slave open, so the second open must report InUse, both by the
            // direct path and through a link that points to it.
            QCOMPARE(holder.open(pty.slavePath()), SerialLink::OpenError::None);
            path = pty.slavePath();
            if (setup == "held-link") {
                QVERIFY(QFile::link(pty.slavePath(), dir.filePath("by-id")));
                path = dir.filePath("by-id");
            }
        }

        SerialLink link;
        QCOMPARE(link.open(path), expected);
        QVERIFY(!link.isOpen());
        QVERIFY(!link.errorText().isEmpty());
        // After the refused open the holder must still receive data, showing the failed attempt
        // did not close the device or take it over.
        if (holder.isOpen()) {
            // The holder is undisturbed.
            QSignalSpy received(&holder, &SerialLink::dataReceived);
            QVERIFY(pty.send("x"));
            QVERIFY(received.wait(2000));
        }
    }

    // devicePath returns the path as given, the link rather than its target. After close, the
    // target itself can be opened again.
    void opensThroughASymbolicLink()
    {
        QTemporaryDir dir;
        PtyPair pty;
        QVERIFY(QFile::link(pty.slavePath(), dir.filePath("usb-Adapter-if00-port0")));
        SerialLink link;
        QCOMPARE(link.open(dir.filePath("usb-Adapter-if00-port0")), SerialLink::OpenError::None);
        QCOMPARE(link.devicePath(), dir.filePath("usb-Adapter-if00-port0"));
        link.close();
        QVERIFY(!link.isOpen());
        QCOMPARE(link.open(pty.slavePath()), SerialLink::OpenError::None);
    }

    void deviceWithoutPermissionIsNotInUse()
    {
        PtyPair pty;
        QVERIFY(pty.isValid());
        const QByteArray slave = QFile::encodeName(pty.slavePath());
        // With mode 0600 only the owner can open the slave. When not running as root, mode 0 also
        // locks out the owner, because there is no root to drop from.
        QCOMPARE(::chmod(slave.constData(), 0600), 0);
        if (::geteuid() != 0)
            QCOMPARE(::chmod(slave.constData(), 0), 0);
        SerialLink::OpenError result = SerialLink::OpenError::None;
        {
            AsNormalUser user;
            // If root could not be dropped, the test is skipped, because as root the open would
            // succeed.
            if (!user.isNormalUser())
                QSKIP("cannot drop root privileges here");
            SerialLink link;
            result = link.open(pty.slavePath());
        }
        // The result is compared outside the block, so privileges are restored before any failure
        // ends the test.
        QCOMPARE(result, SerialLink::OpenError::PermissionDenied);
    }

    void portLostIsReportedOnce()
    {
        PtyPair pty;
        SerialLink link;
        QCOMPARE(link.open(pty.slavePath()), SerialLink::OpenError::None);
        QSignalSpy lost(&link, &SerialLink::portLost);
        // closeMaster plays an unplugged adapter. The 100 ms wait after the first signal gives any
        // duplicate time to arrive before the signals are counted.
        pty.closeMaster();
        QVERIFY(lost.wait(3000));
        QTest::qWait(100);
        QCOMPARE(lost.count(), 1);
        QVERIFY(!link.isOpen());
        QVERIFY(!link.errorText().isEmpty());
    }

    // COM n defaults to /dev/ttyS(n-1) when [Ports]/COMn is absent or blank, so COM2 gives
    // /dev/ttyS1. An entry for another port does not change it, and port 0 gives an empty string.
    void devicePathFor_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("path");
        QTest::newRow("COM1 default") << "" << 1 << "/dev/ttyS0";
        QTest::newRow("COM2 default") << "" << 2 << "/dev/ttyS1";
        QTest::newRow("COM1 set") << "[Ports]\nCOM1=/dev/ttyUSB0\n" << 1 << "/dev/ttyUSB0";
        QTest::newRow("COM2 set, COM1 default") << "[Ports]\nCOM2=/dev/serial/by-id/usb-x\n" << 1 << "/dev/ttyS0";
        QTest::newRow("blank value") << "[Ports]\nCOM2=\n" << 2 << "/dev/ttyS1";
        QTest::newRow("no port 0") << "" << 0 << "";
    }
    void devicePathFor()
    {
        QFETCH(QString, ini);
        QFETCH(int, port);
        QFETCH(QString, path);
        QTemporaryDir dir;
        const QString file = dir.filePath("TarvekServo.conf");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // An empty ini string writes an empty file, so QSettings sees no keys at all.
        f.write(ini.toUtf8());
        f.close();
        QSettings settings(file, QSettings::IniFormat);
        // The leading :: calls the free function devicePathFor, not this test slot of the same
        // name.
        QCOMPARE(::devicePathFor(settings, port), path);
    }
};

QTEST_GUILESS_MAIN(TestSerialLink)
#include "tst_seriallink.moc"
