#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class Amplifier;
class PtyServer;

/// The control lines of a trainer or a test: they change the actuator's
/// inputs, raise faults and disturb the line while the tool is connected.
/// Every line is answered with one text line that starts with "ok" or "error:".
class Scenario : public QObject
{
    Q_OBJECT
public:
    /// The line faults need the server; without one those commands are refused.
    explicit Scenario(Amplifier *amplifier, PtyServer *server = nullptr, QObject *parent = nullptr);

    QString execute(const QString &line);

    /// One line per command: its form and what it does.
    static QString help();

signals:
    void quitRequested();

private:
    struct Entry
    {
        const char *name;
        const char *usage;
        const char *summary;
        QString (Scenario::*run)(const QStringList &args);
    };
    static const Entry Table[];
    static const Entry *find(const QString &name);

    QString helpText(const QStringList &);
    QString status(const QStringList &);
    QString command(const QStringList &args);
    QString fault(const QStringList &args);
    QString advisory(const QStringList &args);
    QString pot(const QStringList &args);
    QString handwheel(const QStringList &args);
    QString button(const QStringList &args);
    QString switchbox(const QStringList &args);
    QString jumpers(const QStringList &args);
    QString torque(const QStringList &args);
    QString jam(const QStringList &args);
    QString limits(const QStringList &args);
    QString calibration(const QStringList &args);
    QString firmware(const QStringList &args);
    QString serial(const QStringList &args);
    QString registerValue(const QStringList &args);
    QString stroke(const QStringList &args);
    QString silent(const QStringList &args);
    QString corrupt(const QStringList &args);
    QString pace(const QStringList &args);
    QString drop(const QStringList &args);
    QString power(const QStringList &args);
    QString defaults(const QStringList &args);
    QString quit(const QStringList &args);

    QString forceBits(const QStringList &args, bool faults);
    QString requireServer() const;

    Amplifier *m_amplifier = nullptr;
    PtyServer *m_server = nullptr;
};
