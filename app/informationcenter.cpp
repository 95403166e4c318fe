/*
 * Maintains the Information Center tree of faults, advisories and asset data. Two eight-row tables
 * map each status bit to a message. applyStatus compares the reply's bits with bitmasks of what is
 * already shown and adds or removes only the nodes that changed. It also keeps a None node under
 * Faults and Advisory while no bit of that kind is set. Nodes are found by a key stored in
 * KeyRole, searched on the roots and their direct children. createRoots must run before the other
 * operations, since every add needs its parent root.
 */
#include "informationcenter.h"

#include "hexcodec.h"

#include <QBrush>
#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace {

// Row n describes bit value 2^n of faultBits.
const char *const faultTable[InformationCenter::TableRows] = {
    "Handwheel Enaged, Push Handwheel Inward",
    "Command Signal Failure, Check Connection",
    "Feedback Pot Disconnected or Needs Adjustment",
    "Open/Close Limit Switch Wired Incorrectly",
    "Open Torque Limit Has Been Reached",
    "Close Torque Limit Has Been Reached",
    "Feedback Pot Wired In Reverse",
    "General Failure",
};

const char *const advisoryTable[InformationCenter::TableRows] = {
    "<Empty>",
    "4-20mA Calibration Default Loaded",
    "Servo Calibration Default Loaded",
    "Servo is Operating in Reverse Acting Mode",
    "Servo is Operating in 0 to 50% Split Range",
    "Servo is Operating in 50 to 100% Split Range",
    "Servo is Operating in the HVAC Mode",
    "<Empty>",
};

const QString faultsRootKey = QStringLiteral("Faults");
const QString advisoryRootKey = QStringLiteral("Advisory");
const QString assetRootKey = QStringLiteral("Asset");
const QString noFaultsKey = QStringLiteral("nofaults");
const QString noWarningsKey = QStringLiteral("nowarnings");
const QString versionKey = QStringLiteral("Version");
const QString serialKey = QStringLiteral("SN");

QTreeWidgetItem *makeItem(const QString &key, const QString &text)
{
    // A node without a key stores no KeyRole data; addNode skips the duplicate check for such
    // nodes.
    auto *item = new QTreeWidgetItem(QStringList{text});
    if (!key.isEmpty())
        item->setData(0, InformationCenter::KeyRole, key);
    return item;
}

void paint(QTreeWidgetItem *item, const QColor &background)
{
    item->setBackground(0, QBrush(background));
}

} // namespace

InformationCenter::InformationCenter(QTreeWidget *tree, QObject *parent) : QObject(parent), m_tree(tree)
{
    m_tree->setColumnCount(1);
    m_tree->setHeaderHidden(true);
}

QString InformationCenter::faultMessage(int row)
{
    return row >= 0 && row < TableRows ? QString::fromLatin1(faultTable[row]) : QString();
}

QString InformationCenter::advisoryMessage(int row)
{
    return row >= 0 && row < TableRows ? QString::fromLatin1(advisoryTable[row]) : QString();
}

QString InformationCenter::faultKey(int row)
{
    // The fault texts all differ, so the message itself serves as the key.
    return faultMessage(row);
}

QString InformationCenter::advisoryKey(int row)
{
    // Bits 1 and 128 share the text "<Empty>"; both may be set at once and
    // each needs its own node.
    if (row == TableRows - 1)
        return advisoryMessage(row) + QStringLiteral("#128");
    return advisoryMessage(row);
}

QString InformationCenter::serialNumberText(QStringView payload)
{
    // A first character '0' to '6' becomes 'G' to 'M'; e.g. "3A17" reads "Serial Number JA17",
    // while '7' or a letter stays as it is.
    QString line = Wire::field(payload, 2, 8).toString();
    if (!line.isEmpty()) {
        const QChar first = line.at(0);
        if (first >= QLatin1Char('0') && first <= QLatin1Char('6'))
            line = QChar(u'G' + (first.unicode() - u'0')) + line.mid(1);
    }
    return QStringLiteral("Serial Number ") + line;
}

QTreeWidgetItem *InformationCenter::findNode(const QString &key) const
{
    // Only roots and their direct children are searched; every addNode call here passes a root key
    // as the parent.
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *root = m_tree->topLevelItem(i);
        if (root->data(0, KeyRole).toString() == key)
            return root;
        for (int j = 0; j < root->childCount(); ++j) {
            QTreeWidgetItem *child = root->child(j);
            if (child->data(0, KeyRole).toString() == key)
                return child;
        }
    }
    return nullptr;
}

QTreeWidgetItem *InformationCenter::addNode(const QString &parentKey, const QString &key,
                                            const QString &text, bool *rejected)
{
    QTreeWidgetItem *parent = findNode(parentKey);
    // A missing parent or a key already in the tree makes the add a rejection; an empty key skips
    // the duplicate check.
    if (!parent || (!key.isEmpty() && findNode(key))) {
        *rejected = true;
        return nullptr;
    }
    QTreeWidgetItem *item = makeItem(key, text);
    parent->addChild(item);
    return item;
}

bool InformationCenter::removeNode(const QString &key)
{
    QTreeWidgetItem *item = findNode(key);
    // Roots have no parent and are never removed here; deleting a child also detaches it from the
    // tree.
    if (!item || !item->parent())
        return false;
    delete item;
    return true;
}

void InformationCenter::createRoots()
{
    m_tree->clear();
    m_faultsShown = 0;
    m_advisoriesShown = 0;
    m_faultNoneHidden = false;
    m_advisoryNoneHidden = false;
    m_versionShown = false;
    m_serialShown = false;
    m_updateNoticeShown = false;

    const struct
    {
        const QString &key;
        const QString noneKey;
    } roots[] = {{faultsRootKey, noFaultsKey}, {advisoryRootKey, noWarningsKey}, {assetRootKey, QString()}};
    for (const auto &root : roots) {
        QTreeWidgetItem *item = makeItem(root.key, root.key);
        // Each root is inserted at the top, so Asset, the last one inserted, ends up first.
        m_tree->insertTopLevelItem(0, item);
        if (!root.noneKey.isEmpty())
            item->addChild(makeItem(root.noneKey, QStringLiteral("None")));
        item->setExpanded(true);
    }
}

void InformationCenter::followNoneNode(bool anyBitSet, bool &noneHidden, const QString &parentKey,
                                       const QString &noneKey, bool &ok)
{
    // None is restored when the last bit of its kind clears and removed when the first one is set.
    // Otherwise nothing changes, so repeated replies do no work.
    if (!anyBitSet && noneHidden) {
        bool rejected = false;
        addNode(parentKey, noneKey, QStringLiteral("None"), &rejected);
        ok = ok && !rejected;
        noneHidden = false;
    } else if (anyBitSet && !noneHidden) {
        removeNode(noneKey);
        noneHidden = true;
    }
}

bool InformationCenter::applyStatus(int faultBits, int advisoryBits)
{
    bool ok = true;
    followNoneNode(faultBits != 0, m_faultNoneHidden, faultsRootKey, noFaultsKey, ok);
    followNoneNode(advisoryBits != 0, m_advisoryNoneHidden, advisoryRootKey, noWarningsKey, ok);

    for (int row = 0; row < TableRows; ++row) {
        // E.g. faultBits 5 holds bit values 1 and 4, which are rows 0 and 2: the handwheel and
        // feedback pot nodes.
        const int bit = 1 << row;
        bool rejected = false;

        if ((faultBits & bit) && !(m_faultsShown & bit)) {
            // The shown mask is updated before the add, so a rejected add is reported once and not
            // retried on the next reply.
            m_faultsShown |= bit;
            if (QTreeWidgetItem *item = addNode(faultsRootKey, faultKey(row), faultMessage(row), &rejected)) {
                paint(item, Qt::red);
                item->setForeground(0, QBrush(Qt::white));
            }
        } else if (!(faultBits & bit) && (m_faultsShown & bit)) {
            m_faultsShown &= ~bit;
            // A failed removal counts as a rejection as well.
            rejected = !removeNode(faultKey(row)) || rejected;
        }

        if ((advisoryBits & bit) && !(m_advisoriesShown & bit)) {
            m_advisoriesShown |= bit;
            if (QTreeWidgetItem *item = addNode(advisoryRootKey, advisoryKey(row), advisoryMessage(row), &rejected))
                paint(item, Qt::green);
        } else if (!(advisoryBits & bit) && (m_advisoriesShown & bit)) {
            m_advisoriesShown &= ~bit;
            rejected = !removeNode(advisoryKey(row)) || rejected;
        }

        ok = ok && !rejected;
    }
    return ok;
}

bool InformationCenter::applySerialReply(QStringView payload)
{
    // Once the serial number is recorded, further replies change nothing until
    // removeVersionAndSerial clears the flag. The flag is set even when the add was rejected.
    if (m_serialShown)
        return true;
    bool rejected = false;
    addNode(assetRootKey, serialKey, serialNumberText(payload), &rejected);
    m_serialShown = true;
    return !rejected;
}

bool InformationCenter::addVersionNode(const QString &text)
{
    bool rejected = false;
    addNode(assetRootKey, versionKey, text, &rejected);
    // Set regardless of rejection, so removeVersionAndSerial will still try to remove the node.
    m_versionShown = true;
    return !rejected;
}

void InformationCenter::removeVersionAndSerial()
{
    if (m_versionShown) {
        removeNode(versionKey);
        m_versionShown = false;
    }
    if (m_serialShown) {
        removeNode(serialKey);
        m_serialShown = false;
    }
}

void InformationCenter::addUpdateNotice(const QString &siteAddress)
{
    if (m_updateNoticeShown)
        return;
    bool rejected = false;
    // The notice has no key, so the duplicate check does not guard it; m_updateNoticeShown does.
    QTreeWidgetItem *notice = addNode(advisoryRootKey, QString(),
                                      QStringLiteral("Application update available now at ") + siteAddress,
                                      &rejected);
    if (!notice)
        return;
    paint(notice, Qt::green);
    removeNode(noWarningsKey);
    // With the flag cleared, the next status with no advisory bits leaves None out instead of
    // adding it beside the notice.
    m_advisoryNoneHidden = false;
    m_updateNoticeShown = true;
}
