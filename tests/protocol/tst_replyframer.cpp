/*
 * Tests ReplyFramer, which takes received bytes in chunks of any size and emits frameReceived with
 * the payload of each frame. A frame is ">", two header characters, the payload and a CR. The rows
 * check that frames are assembled across chunk boundaries, that bytes outside a frame are dropped,
 * and that one chunk can end one frame and start the next. Further tests check that nothing is
 * emitted before the CR and that pending text stays bounded when a frame never ends.
 */
#include <QtTest>

#include "replyframer.h"

class TestReplyFramer : public QObject
{
    Q_OBJECT
private slots:
    void frames_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QStringList>("payloads");

        QTest::newRow("one burst") << QList<QByteArray>{">01Q0000\r"} << QStringList{"Q0000"};
        QTest::newRow("split in three")
            << QList<QByteArray>{">", "01Q00", "00\r"} << QStringList{"Q0000"};
        QTest::newRow("empty reply") << QList<QByteArray>{">01\r"} << QStringList{""};
        // A CR in either header position counts as one of the two header characters rather than
        // ending the frame, so the payload begins after it.
        QTest::newRow("CR inside the header is skipped")
            << QList<QByteArray>{">\r1Q\r"} << QStringList{"Q"};
        QTest::newRow("CR as second header char")
            << QList<QByteArray>{">0\rV35\r"} << QStringList{"V35"};
        QTest::newRow("two frames in one notification")
            << QList<QByteArray>{">01Q1\r>01D2\r"} << QStringList{"Q1", "D2"};
        // Bytes outside a frame, including the tool's own "+Q\r", are dropped.
        QTest::newRow("garbage before and between")
            << QList<QByteArray>{"+Q\rxx>01V35\rnoise>01Z01234567\r"}
            << QStringList{"V35", "Z01234567"};
        QTest::newRow("frame completed by a later frame's bytes")
            << QList<QByteArray>{">01Q1", "\r>01", "S\r"} << QStringList{"Q1", "S"};
    }
    void frames()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QStringList, payloads);
        ReplyFramer framer;
        QStringList got;
        connect(&framer, &ReplyFramer::frameReceived, this, [&](const QString &p) { got << p; });
        for (int i = 0; i < chunks.size(); ++i) {
            framer.feed(chunks.at(i));
            // After each chunk but the last, no more frames may have been emitted than the row
            // expects in total.
            if (i + 1 < chunks.size())
                QVERIFY2(got.size() <= payloads.size(), "frame emitted too early");
        }
        QCOMPARE(got, payloads);
    }

    void nothingBeforeTheCarriageReturn()
    {
        ReplyFramer framer;
        QSignalSpy spy(&framer, &ReplyFramer::frameReceived);
        framer.feed(">01Q00");
        framer.feed("00");
        QCOMPARE(spy.count(), 0);
        framer.feed("\r");
        QCOMPARE(spy.count(), 1);
    }

    void unframedTextStaysBounded()
    {
        ReplyFramer framer;
        QStringList got;
        connect(&framer, &ReplyFramer::frameReceived, this, [&](const QString &p) { got << p; });
        // An echoing port: the tool's own lines, never a ">".
        for (int i = 0; i < 5000; ++i)
            framer.feed("+Q\r");
        // Text with no ">" is not buffered at all.
        QCOMPARE(framer.pendingSize(), 0);
        // A start that never ends: bounded, and a real frame still comes through.
        framer.feed(">");
        for (int i = 0; i < 5000; ++i)
            framer.feed("xy");
        // The bound allows two bytes over MaxPending, the size of one chunk fed in. The next ">"
        // must still start a fresh frame that comes through whole.
        QVERIFY(framer.pendingSize() <= ReplyFramer::MaxPending + 2);
        framer.feed(">01V35\r");
        QCOMPARE(got, QStringList{"V35"});
    }
};

// QTEST_APPLESS_MAIN is enough here because the framer's signals reach the lambdas and spies
// directly, in the same thread.
QTEST_APPLESS_MAIN(TestReplyFramer)
#include "tst_replyframer.moc"
