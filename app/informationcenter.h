#pragma once

#include <QObject>
#include <QString>
#include <QStringView>

class QTreeWidget;
class QTreeWidgetItem;

/// The Information Center tree: active faults and advisories of the status
/// replies, firmware version and serial number. Nodes carry keys (KeyRole);
/// the bookkeeping keeps every add and remove balanced, so an operation the
/// tree would reject (a key present already or missing) only happens on
/// inconsistent input, and is then reported by a false result.
class InformationCenter : public QObject
{
    Q_OBJECT

public:
    static constexpr int KeyRole = Qt::UserRole;
    static constexpr int TableRows = 8;

    explicit InformationCenter(QTreeWidget *tree, QObject *parent = nullptr);

    QTreeWidget *tree() const { return m_tree; }

    /// Faults/None, Advisory/None and an empty Asset, reading Asset, Advisory,
    /// Faults from the top, all expanded. Starts the bookkeeping afresh.
    void createRoots();

    /// Follows the fault and advisory bits of one status reply.
    bool applyStatus(int faultBits, int advisoryBits);
    /// Shows the serial number of a "Z" reply once per read-back cycle.
    bool applySerialReply(QStringView payload);
    /// Adds the "Version" node under Asset; false when it is there already.
    bool addVersionNode(const QString &text);
    bool hasVersion() const { return m_versionShown; }
    bool hasSerial() const { return m_serialShown; }
    /// Drops the version and serial number nodes so that the replies of a full
    /// read-back add them again.
    void removeVersionAndSerial();
    /// The green "update available" node under Advisory, added at most once.
    void addUpdateNotice(const QString &siteAddress);

    /// The node with this key anywhere in the tree, or nullptr.
    QTreeWidgetItem *findNode(const QString &key) const;

    int faultsShown() const { return m_faultsShown; }
    int advisoriesShown() const { return m_advisoriesShown; }
    bool faultNoneHidden() const { return m_faultNoneHidden; }
    bool advisoryNoneHidden() const { return m_advisoryNoneHidden; }

    /// Message of table row 0..7, the row of bit value 2^row.
    static QString faultMessage(int row);
    static QString advisoryMessage(int row);
    /// Node keys: the message text; the second "<Empty>" row gets a key of its own.
    static QString faultKey(int row);
    static QString advisoryKey(int row);
    /// "Serial Number " and the stored line, its prefix digit shown as a letter.
    static QString serialNumberText(QStringView payload);

private:
    QTreeWidgetItem *addNode(const QString &parentKey, const QString &key, const QString &text,
                             bool *rejected);
    bool removeNode(const QString &key);
    void followNoneNode(bool anyBitSet, bool &noneHidden, const QString &parentKey,
                        const QString &noneKey, bool &ok);

    QTreeWidget *m_tree = nullptr;
    int m_faultsShown = 0;
    int m_advisoriesShown = 0;
    bool m_faultNoneHidden = false;
    bool m_advisoryNoneHidden = false;
    bool m_versionShown = false;
    bool m_serialShown = false;
    bool m_updateNoticeShown = false;
};
