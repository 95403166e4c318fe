/*
 * Tests the InformationCenter, which keeps a tree with the roots Asset, Advisory and Faults in
 * step with status bit masks, serial and version replies and update notices. Before each test,
 * init builds a fresh QTreeWidget and InformationCenter and creates the roots; cleanup deletes the
 * tree. The tests drive only the public calls and read the results back through findNode, the
 * KeyRole data and the children of each root, so the texts and keys here fix what the tree must
 * show. The status rows are sequences of replies applied in order, checked by their final
 * children, shown masks and None placeholders.
 */
#include <QtTest>

#include "informationcenter.h"

#include <QTreeWidget>

using Reply = QPair<int, int>; // fault bits, advisory bits

namespace {

// Node texts are compared exactly, so these strings must match what the InformationCenter writes,
// character for character.
const QString handwheel = QStringLiteral("Handwheel Enaged, Push Handwheel Inward");
const QString closeTorque = QStringLiteral("Close Torque Limit Has Been Reached");
const QString none = QStringLiteral("None");

// Returns the column-0 texts of the direct children in tree order. A null parent yields an empty
// list because the loop condition checks it, so a missing root compares as empty instead of
// crashing.
QStringList childTexts(const QTreeWidgetItem *parent)
{
    QStringList texts;
    for (int i = 0; parent && i < parent->childCount(); ++i)
        texts << parent->child(i)->text(0);
    return texts;
}

} // namespace

class TestInformationCenter : public QObject
{
    Q_OBJECT

private:
    QTreeWidget *m_tree = nullptr;
    InformationCenter *m_info = nullptr;

    // Roots are found by key through the same findNode used for ordinary nodes; rootsAtStartUp
    // shows each root's key equals its text.
    QTreeWidgetItem *root(const QString &key) const { return m_info->findNode(key); }

    // Walks every item at every depth and adds the bool comparison as 0 or 1, so a result above 1
    // means a key was added twice.
    int countKey(const QString &key) const
    {
        int n = 0;
        for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
            n += (*it)->data(0, InformationCenter::KeyRole).toString() == key;
        return n;
    }

private slots:
    // Runs before each test function, so no nodes or shown masks carry over from one test to the
    // next.
    void init()
    {
        m_tree = new QTreeWidget;
        m_tree->setObjectName(QStringLiteral("FaultTree"));
        m_info = new InformationCenter(m_tree, m_tree);
        // Every other call needs the roots; rejectedOperationsAreReported shows what happens once
        // they are gone.
        m_info->createRoots();
    }
    void cleanup()
    {
        delete m_tree;
        m_tree = nullptr;
    }

    // Asset starts empty, while Advisory and Faults each hold a None placeholder keyed
    // "nowarnings" and "nofaults" so later status replies can find and hide them.
    void rootsAtStartUp()
    {
        QCOMPARE(m_tree->topLevelItemCount(), 3);
        const QStringList keys = {QStringLiteral("Asset"), QStringLiteral("Advisory"), QStringLiteral("Faults")};
        for (int i = 0; i < 3; ++i) {
            QTreeWidgetItem *item = m_tree->topLevelItem(i);
            QCOMPARE(item->text(0), keys[i]);
            QCOMPARE(item->data(0, InformationCenter::KeyRole).toString(), keys[i]);
            QVERIFY(item->isExpanded());
        }
        QCOMPARE(childTexts(root("Asset")), QStringList());
        QCOMPARE(childTexts(root("Advisory")), QStringList{none});
        QCOMPARE(childTexts(root("Faults")), QStringList{none});
        QCOMPARE(m_info->findNode("nofaults")->parent(), root("Faults"));
        QCOMPARE(m_info->findNode("nowarnings")->parent(), root("Advisory"));

        // Creating the roots again starts afresh instead of doubling them.
        m_info->applyStatus(0x21, 0x08);
        // Called after a status has added nodes and set masks: the tree must go back to three
        // roots with a lone None under Faults, and faultsShown back to 0.
        m_info->createRoots();
        QCOMPARE(m_tree->topLevelItemCount(), 3);
        QCOMPARE(childTexts(root("Faults")), QStringList{none});
        QCOMPARE(m_info->faultsShown(), 0);
    }

    // Each row is a list of (fault bits, advisory bits) replies applied in order, then the
    // expected children of Faults and Advisory. For example 0x21 shows the handwheel node (bit
    // 0x01) and close torque (bit 0x20); the next reply 0x20 removes only the handwheel node.
    void statusSequences_data()
    {
        QTest::addColumn<QList<Reply>>("replies");
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<QStringList>("advisories");

        const QString reverse = QStringLiteral("Servo is Operating in Reverse Acting Mode");
        const QString hvac = QStringLiteral("Servo is Operating in the HVAC Mode");
        const QString empty = QStringLiteral("<Empty>");

        QTest::newRow("0x21") << QList<Reply>{{0x21, 0}} << QStringList{handwheel, closeTorque}
                              << QStringList{none};
        QTest::newRow("0x21, 0x20") << QList<Reply>{{0x21, 0}, {0x20, 0}} << QStringList{closeTorque}
                                    << QStringList{none};
        QTest::newRow("0x21, 0x20, 0x00") << QList<Reply>{{0x21, 0}, {0x20, 0}, {0x00, 0}} << QStringList{none}
                                          << QStringList{none};
        QTest::newRow("same bit repeated") << QList<Reply>{{0x01, 0}, {0x01, 0}, {0x01, 0}, {0x01, 0}}
                                           << QStringList{handwheel} << QStringList{none};
        // New nodes are appended after existing ones, so the order follows when bits arrive, not
        // bit position: 0x20 then 0x21 gives close torque before handwheel.
        QTest::newRow("later bit appended after earlier node")
            << QList<Reply>{{0x20, 0}, {0x21, 0}} << QStringList{closeTorque, handwheel} << QStringList{none};
        QTest::newRow("every fault")
            << QList<Reply>{{0xFF, 0}}
            << QStringList{handwheel,
                           QStringLiteral("Command Signal Failure, Check Connection"),
                           QStringLiteral("Feedback Pot Disconnected or Needs Adjustment"),
                           QStringLiteral("Open/Close Limit Switch Wired Incorrectly"),
                           QStringLiteral("Open Torque Limit Has Been Reached"),
                           closeTorque,
                           QStringLiteral("Feedback Pot Wired In Reverse"),
                           QStringLiteral("General Failure")}
            << QStringList{none};
        QTest::newRow("advisories 0x48") << QList<Reply>{{0, 0x48}} << QStringList{none}
                                         << QStringList{reverse, hvac};
        // Bits 0x01 and 0x80 both show "<Empty>", so with both set two nodes share one text, and
        // clearing 0x01 must remove exactly one of them.
        QTest::newRow("advisory 0x01") << QList<Reply>{{0, 0x01}} << QStringList{none} << QStringList{empty};
        QTest::newRow("both empty bits") << QList<Reply>{{0, 0x81}} << QStringList{none}
                                         << QStringList{empty, empty};
        QTest::newRow("both empty bits, then bit 1 clears") << QList<Reply>{{0, 0x81}, {0, 0x80}}
                                                            << QStringList{none} << QStringList{empty};
        QTest::newRow("both empty bits, then clear") << QList<Reply>{{0, 0x81}, {0, 0x80}, {0, 0}}
                                                     << QStringList{none} << QStringList{none};
        QTest::newRow("faults and advisories together")
            << QList<Reply>{{0x01, 0x08}, {0x21, 0x48}, {0x20, 0x40}} << QStringList{closeTorque}
            << QStringList{hvac};
    }
    // After the last reply the shown masks must equal that reply, and each None placeholder is
    // hidden exactly when its mask is nonzero.
    void statusSequences()
    {
        QFETCH(QList<Reply>, replies);
        QFETCH(QStringList, faults);
        QFETCH(QStringList, advisories);
        for (const Reply &reply : replies)
            QVERIFY(m_info->applyStatus(reply.first, reply.second));
        QCOMPARE(childTexts(root("Faults")), faults);
        QCOMPARE(childTexts(root("Advisory")), advisories);
        QCOMPARE(m_info->faultsShown(), replies.last().first);
        QCOMPARE(m_info->advisoriesShown(), replies.last().second);
        QCOMPARE(m_info->faultNoneHidden(), replies.last().first != 0);
        QCOMPARE(m_info->advisoryNoneHidden(), replies.last().second != 0);
        // Applying the same bits again, as in the repeated-bit row, must not add a second node or
        // placeholder under one key.
        for (const QString &key : {QStringLiteral("nofaults"), QStringLiteral("nowarnings"), handwheel})
            QVERIFY(countKey(key) <= 1);
    }

    // Fault nodes get a red background with white text; advisory nodes get green with no
    // foreground brush, and their key is their own text.
    void nodeColours()
    {
        QVERIFY(m_info->applyStatus(0x02, 0x04));
        const QTreeWidgetItem *fault = root("Faults")->child(0);
        QCOMPARE(fault->background(0).color(), QColor(Qt::red));
        QCOMPARE(fault->foreground(0).color(), QColor(Qt::white));
        const QTreeWidgetItem *advisory = root("Advisory")->child(0);
        QCOMPARE(advisory->text(0), QStringLiteral("Servo Calibration Default Loaded"));
        QCOMPARE(advisory->background(0).color(), QColor(Qt::green));
        QCOMPARE(advisory->foreground(0).style(), Qt::NoBrush);
        QCOMPARE(advisory->data(0, InformationCenter::KeyRole).toString(), advisory->text(0));
    }

    // The payload starts with Z; the character after it is mapped for digits 0, 3 and 6 to G, J
    // and M, and left as it is for 7 or a letter. Only characters up to position 9 count, so
    // "Z312345678" keeps eight characters after Z, and a bare "Z" leaves "Serial Number " with its
    // trailing blank.
    void serialNumberText_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("text");
        QTest::newRow("3 is J") << "Z31234567" << "Serial Number J1234567";
        QTest::newRow("0 is G") << "Z01234567" << "Serial Number G1234567";
        QTest::newRow("6 is M") << "Z6ABCDEFG" << "Serial Number MABCDEFG";
        QTest::newRow("7 unchanged") << "Z71234567" << "Serial Number 71234567";
        QTest::newRow("letter unchanged") << "ZK1234567" << "Serial Number K1234567";
        QTest::newRow("beyond position 9 ignored") << "Z312345678" << "Serial Number J1234567";
        QTest::newRow("short line loses its digit") << "Z3123" << "Serial Number J123";
        QTest::newRow("empty") << "Z" << "Serial Number ";
    }
    // The serial node lives under Asset with the key "SN" and sets hasSerial.
    void serialNumberText()
    {
        QFETCH(QString, payload);
        QFETCH(QString, text);
        QVERIFY(m_info->applySerialReply(payload));
        QCOMPARE(childTexts(root("Asset")), QStringList{text});
        QCOMPARE(m_info->findNode("SN")->text(0), text);
        QVERIFY(m_info->hasSerial());
    }

    // Asset nodes are added once per read-back: a second serial reply leaves the first text,
    // J1234567, and a second version is refused with false until removeVersionAndSerial clears
    // both. A second removal on an empty Asset root must do nothing, and after it the nodes
    // reappear in the order they are added.
    void assetNodesOncePerReadBack()
    {
        QVERIFY(m_info->applySerialReply(QStringLiteral("Z31234567")));
        QVERIFY(m_info->addVersionNode(QStringLiteral("Firmware Version 3.5")));
        QVERIFY(m_info->applySerialReply(QStringLiteral("Z41111111")));
        QCOMPARE(childTexts(root("Asset")),
                 (QStringList{QStringLiteral("Serial Number J1234567"), QStringLiteral("Firmware Version 3.5")}));
        QVERIFY(!m_info->addVersionNode(QStringLiteral("Firmware Version 2.1")));
        QCOMPARE(countKey("Version"), 1);

        m_info->removeVersionAndSerial();
        QVERIFY(!m_info->hasVersion());
        QVERIFY(!m_info->hasSerial());
        QCOMPARE(childTexts(root("Asset")), QStringList());
        m_info->removeVersionAndSerial();

        QVERIFY(m_info->addVersionNode(QStringLiteral("Firmware Version 2.1")));
        QVERIFY(m_info->applySerialReply(QStringLiteral("Z41111111")));
        QVERIFY(m_info->hasVersion());
        QVERIFY(m_info->hasSerial());
        QCOMPARE(countKey("Version"), 1);
        QCOMPARE(countKey("SN"), 1);
        QCOMPARE(childTexts(root("Asset")),
                 (QStringList{QStringLiteral("Firmware Version 2.1"), QStringLiteral("Serial Number K1111111")}));
    }

    // The notice is shown green and hides the Advisory None, and a second notice with the same
    // address is not added.
    void updateNotice()
    {
        const QString notice = QStringLiteral("Application update available now at www.example.test");
        m_info->addUpdateNotice(QStringLiteral("www.example.test"));
        QCOMPARE(childTexts(root("Advisory")), QStringList{notice});
        QCOMPARE(root("Advisory")->child(0)->background(0).color(), QColor(Qt::green));
        QVERIFY(!m_info->advisoryNoneHidden());

        m_info->addUpdateNotice(QStringLiteral("www.example.test"));
        QCOMPARE(root("Advisory")->childCount(), 1);

        // A status with no advisory bits leaves the notice and does not bring back None while the
        // notice is the only child; only after a status advisory has come and gone does None
        // return, after the notice.
        QVERIFY(m_info->applyStatus(0, 0));
        QCOMPARE(childTexts(root("Advisory")), QStringList{notice});
        QVERIFY(m_info->applyStatus(0, 0x08));
        QCOMPARE(childTexts(root("Advisory")),
                 (QStringList{notice, QStringLiteral("Servo is Operating in Reverse Acting Mode")}));
        QVERIFY(m_info->applyStatus(0, 0));
        QCOMPARE(childTexts(root("Advisory")), (QStringList{notice, none}));
    }

    // applyStatus reports failure through its return value but still moves on.
    void rejectedOperationsAreReported()
    {
        QVERIFY(m_info->applyStatus(0x21, 0));
        // A node removed behind the bookkeeping's back: the removal is refused.
        delete m_info->findNode(handwheel);
        // Clearing bit 0x01 fails because its node is gone, yet faultsShown still becomes 0x20, so
        // a later all-clear reply succeeds and restores None.
        QVERIFY(!m_info->applyStatus(0x20, 0));
        QCOMPARE(m_info->faultsShown(), 0x20);
        QVERIFY(m_info->applyStatus(0x00, 0));
        QCOMPARE(childTexts(root("Faults")), QStringList{none});

        // Without roots nothing can be added, and nothing breaks.
        m_tree->clear();
        // With the roots cleared every adding call returns false, and the calls without a result
        // must neither crash nor recreate roots.
        QVERIFY(!m_info->applyStatus(0x01, 0x01));
        QVERIFY(!m_info->applySerialReply(QStringLiteral("Z31234567")));
        QVERIFY(!m_info->addVersionNode(QStringLiteral("Firmware Version 3.5")));
        m_info->addUpdateNotice(QStringLiteral("www.example.test"));
        m_info->removeVersionAndSerial();
        QCOMPARE(m_tree->topLevelItemCount(), 0);
    }
};

QTEST_MAIN(TestInformationCenter)
#include "tst_informationcenter.moc"
