/*
 * Tests parseStatusReply, which reads a status payload: a kind letter, two characters it ignores,
 * then two-digit hex fields. Going by the rows, the fields run through the position count at
 * indices 3 to 10 and the command raw count at 11, the pair at 13 is skipped, and the last four
 * fields sit at 15 to 22. A reply that ends early leaves the missing fields 0, and a field cut to
 * one digit reads that digit. Any non-hex character in a field that is read rejects the whole
 * reply, while characters after index 22 are ignored.
 */
#include <QtTest>

#include "statusreply.h"

// Registering StatusReply as a metatype lets it be a QTest data column.
Q_DECLARE_METATYPE(StatusReply)

class TestStatusReply : public QObject
{
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<StatusReply>("expected");

        // kind, two free characters, then the fields from position 4 on
        const QString full = QStringLiteral("Q0001214880" "7F" "00" "7E" "55" "40" "0F");
        QTest::newRow("all fields") << full << true
                                    << StatusReply{0x01, 0x21, 0x48, 0x80, 0x7F, 0x7E, 0x55, 0x40, 0x0F};
        QTest::newRow("characters after 23 ignored")
            << full + QStringLiteral("ZZ99") << true
            << StatusReply{0x01, 0x21, 0x48, 0x80, 0x7F, 0x7E, 0x55, 0x40, 0x0F};
        QTest::newRow("uninterpreted positions may hold anything")
            << QStringLiteral("Q>?0102030405??0607080A") << true
            << StatusReply{1, 2, 3, 4, 5, 6, 7, 8, 0x0A};
        // Lower-case hex digits are accepted.
        QTest::newRow("lower case") << QStringLiteral("Q00ffeedd000000000000ab") << true
                                    << StatusReply{0xFF, 0xEE, 0xDD, 0, 0, 0, 0, 0, 0xAB};
        QTest::newRow("11 characters: position and nothing later")
            << QStringLiteral("Q000021480C") << true << StatusReply{0, 0x21, 0x48, 0x0C, 0, 0, 0, 0, 0};
        // The last field holds only "7", which reads as 7.
        QTest::newRow("field cut short reads the digit present")
            << QStringLiteral("Q0001214880" "7F" "00" "7E" "55" "40" "7") << true
            << StatusReply{0x01, 0x21, 0x48, 0x80, 0x7F, 0x7E, 0x55, 0x40, 7};
        QTest::newRow("kind letter only") << QStringLiteral("Q") << true << StatusReply{};
        QTest::newRow("non-hex fault field") << QStringLiteral("Q00012G4880" "7F" "00" "7E" "55" "40" "0F")
                                             << false << StatusReply{};
        QTest::newRow("non-hex last field") << QStringLiteral("Q0001214880" "7F" "00" "7E" "55" "40" "0 ")
                                            << false << StatusReply{};
        // "4:" is the third field, so a bad digit in a short reply still rejects it.
        QTest::newRow("non-hex in a short reply") << QStringLiteral("Q0001214:") << false << StatusReply{};
    }
    void parse()
    {
        QFETCH(QString, payload);
        QFETCH(bool, valid);
        QFETCH(StatusReply, expected);

        // An empty optional means the payload was rejected. The fields are then compared one by
        // one, so a failure names the field that differs.
        const std::optional<StatusReply> reply = parseStatusReply(payload);
        QCOMPARE(reply.has_value(), valid);
        if (!valid)
            return;
        QCOMPARE(reply->calibrationStatus, expected.calibrationStatus);
        QCOMPARE(reply->faultBits, expected.faultBits);
        QCOMPARE(reply->advisoryBits, expected.advisoryBits);
        QCOMPARE(reply->positionCount, expected.positionCount);
        QCOMPARE(reply->commandRawCount, expected.commandRawCount);
        QCOMPARE(reply->commandCount, expected.commandCount);
        QCOMPARE(reply->outputRawCount, expected.outputRawCount);
        QCOMPARE(reply->switchStatus, expected.switchStatus);
        QCOMPARE(reply->controlStatus, expected.controlStatus);
    }
};

QTEST_GUILESS_MAIN(TestStatusReply)
#include "tst_statusreply.moc"
