/*
 * Unit tests for three link-state classes, with no device involved. They cover the first-in,
 * first-out order and head return of CommandQueue, the bounded, newest-first keeping and draining
 * of ReplyStore, and the count LinkSupervisor keeps of characters sent without a reply, checked
 * against its two signal thresholds. The numbered helper supplies the distinct, ordered lines that
 * the queue and store tests feed in and compare against. Each test builds its own objects, so no
 * state passes from one test to the next.
 */
#include <QtTest>

#include "commandqueue.h"
#include "linksupervisor.h"
#include "replystore.h"

namespace {
// Builds "+W<from>" through "+W<to>" inclusive, so numbered(1, 3) gives +W1, +W2, +W3. Every entry
// is distinct, so any loss or reordering shows up in a list comparison.
QStringList numbered(int from, int to)
{
    QStringList lines;
    for (int i = from; i <= to; ++i)
        lines << QStringLiteral("+W%1").arg(i);
    return lines;
}
}

class TestLinkState : public QObject
{
    Q_OBJECT
private slots:
    // The rows sit just below 64, at 64 and far past it, checking that no line is dropped or
    // reordered around that size.
    void queueKeepsEveryLineInOrder_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("63") << 63;
        QTest::newRow("64") << 64;
        QTest::newRow("1000") << 1000;
    }
    void queueKeepsEveryLineInOrder()
    {
        QFETCH(int, count);
        CommandQueue queue;
        for (const QString &l : numbered(1, count))
            queue.enqueue(l);
        QCOMPARE(queue.size(), count);
        QVERIFY(queue.contains(QStringLiteral("+W%1").arg(count)));
        QStringList out;
        while (!queue.isEmpty())
            out << queue.takeFirst();
        QCOMPARE(out, numbered(1, count));
        // Once the queue is drained, takeFirst gives a null QString rather than failing.
        QVERIFY(queue.takeFirst().isNull());
    }

    // While a line is out it is not in the queue. putBack puts it before everything waiting, not
    // at the tail, so a line enqueued meanwhile ends up last.
    void putBackReturnsALineToTheHead()
    {
        CommandQueue queue;
        queue.enqueue("+W0C04");
        queue.enqueue("+S");
        const QString cut = queue.takeFirst();
        QVERIFY(!queue.contains(cut));
        queue.enqueue("+Q");
        queue.putBack(cut);
        QCOMPARE(queue.waiting(), (QStringList{"+W0C04", "+S", "+Q"}));
    }

    void replyStoreKeepsTheNewest_data()
    {
        QTest::addColumn<int>("arrived");
        QTest::newRow("1") << 1;
        QTest::newRow("63") << 63;
        QTest::newRow("64") << 64;
        QTest::newRow("200") << 200;
    }
    void replyStoreKeepsTheNewest()
    {
        QFETCH(int, arrived);
        ReplyStore store;
        for (const QString &r : numbered(1, arrived))
            store.append(r);
        // For example, with 200 arrived and a Capacity of C, only +W(201-C) through +W200 may
        // remain, still in arrival order.
        const int kept = qMin(arrived, ReplyStore::Capacity);
        QCOMPARE(store.count(), kept);
        QCOMPARE(store.takeAll(), numbered(arrived - kept + 1, arrived));
        QVERIFY(store.isEmpty());
    }

    // A reply appended after takeAll is not part of that pass; it is held for the next takeAll.
    void replyDuringAPassWaitsForTheNext()
    {
        ReplyStore store;
        store.append("Q1");
        const QStringList pass = store.takeAll();
        store.append("Q2");
        QCOMPARE(pass, QStringList{"Q1"});
        QCOMPARE(store.takeAll(), QStringList{"Q2"});
    }

    // The eleventh characterSent without a reply emits linkStopped, and so does every later one:
    // counts 11 through 100 give 90 emissions. The 101st also emits communicationErrorDue.
    void supervisorThresholds()
    {
        LinkSupervisor sup;
        QSignalSpy stopped(&sup, &LinkSupervisor::linkStopped);
        QSignalSpy error(&sup, &LinkSupervisor::communicationErrorDue);
        for (int i = 0; i < 10; ++i)
            sup.characterSent();
        QCOMPARE(stopped.count(), 0);
        sup.characterSent();
        QCOMPARE(stopped.count(), 1);
        for (int i = 12; i <= 100; ++i)
            sup.characterSent();
        QCOMPARE(stopped.count(), 90);
        QCOMPARE(error.count(), 0);
        sup.characterSent();
        QCOMPARE(stopped.count(), 91);
        QCOMPARE(error.count(), 1);

        // While the box is open: no second box, and the count stays put.
        for (int i = 0; i < 1000; ++i)
            sup.characterSent();
        QCOMPARE(error.count(), 1);
        QCOMPARE(sup.noReplyCount(), 101);

        // errorBoxClosed resets the count to zero, so another 101 characters raise the error
        // again.
        sup.errorBoxClosed();
        QCOMPARE(sup.noReplyCount(), 0);
        for (int i = 0; i < 101; ++i)
            sup.characterSent();
        QCOMPARE(error.count(), 2);
    }

    void replyOrMuteKeepsTheLinkGood()
    {
        LinkSupervisor sup;
        QSignalSpy stopped(&sup, &LinkSupervisor::linkStopped);
        for (int i = 0; i < 10; ++i)
            sup.characterSent();
        // replyFramed resets the count, so the next ten characters stay below the stop threshold.
        sup.replyFramed();
        QCOMPARE(sup.noReplyCount(), 0);
        for (int i = 0; i < 10; ++i)
            sup.characterSent();
        QCOMPARE(stopped.count(), 0);

        // While muted, characterSent neither counts nor stops the link: the count stays at the 10
        // from before muting. After unmuting, the next character makes 11 and stops it.
        sup.setMuted(true);
        for (int i = 0; i < 500; ++i)
            sup.characterSent();
        QCOMPARE(stopped.count(), 0);
        QCOMPARE(sup.noReplyCount(), 10);
        sup.setMuted(false);
        sup.characterSent();
        QCOMPARE(stopped.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestLinkState)
#include "tst_linkstate.moc"
