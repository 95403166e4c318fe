/*
 * Interprets the simulator's text control lines. execute() splits a line into words and looks up
 * the first word in the static Table, where each entry holds a name, a usage line, a summary and a
 * member-function pointer. It then calls that handler with the remaining words. Each handler
 * checks its own arguments and changes the Amplifier, or the PtyServer for line disturbances, then
 * reads the resulting state back into an "ok ..." reply or explains a rejection with "error: ...".
 * A handler returns an empty string to mean the words did not fit its form, and execute() turns
 * that into a usage error. Line commands report an error when the Scenario was built without a
 * server.
 */
#include "scenario.h"

#include <QRegularExpression>

#include <optional>

#include "amplifier.h"
#include "ptyserver.h"
#include "registermap.h"

namespace {

// Pairs a word with the bit value it stands for, so forceBits can accept either a number or a
// name.
struct BitName
{
    const char *name;
    int bit;
};

// Fault bit names: each entry is a single bit of the low byte.
constexpr BitName FaultNames[] = {
    {"handwheel", 0x01},    {"signal", 0x02},       {"pot", 0x04},          {"limits", 0x08},
    {"open-torque", 0x10},  {"close-torque", 0x20}, {"pot-reversed", 0x40}, {"general", 0x80},
};

// Advisory bit names: the values 0x01 and 0x80 have no name here and can only be given as numbers.
constexpr BitName AdvisoryNames[] = {
    {"command-defaults", 0x02}, {"calibration-defaults", 0x04}, {"reverse", 0x08},
    {"split-low", 0x10},        {"split-high", 0x20},           {"hvac", 0x40},
};

// With no text the reply is the bare "ok"; otherwise a space separates "ok" from the text.
QString ok(const QString &text = QString())
{
    return text.isEmpty() ? QStringLiteral("ok") : QStringLiteral("ok ") + text;
}

// Every rejection starts with the same "error: " prefix that execute() also uses for unknown
// commands and usage errors.
QString fail(const QString &text)
{
    return QStringLiteral("error: ") + text;
}

/// A whole number written in decimal or, with "0x", in hexadecimal.
std::optional<int> parseInt(const QString &text)
{
    // The "0x" prefix is matched case-insensitively, so "0X1F" reads as hex too. "0x" alone leaves
    // an empty string, which toInt rejects. Text that does not fit an int also sets valid to
    // false.
    bool valid = false;
    const int value = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2).toInt(&valid, 16)
                                                                                 : text.toInt(&valid, 10);
    return valid ? std::optional<int>(value) : std::nullopt;
}

// Rejects infinity and NaN as well as non-numbers, so the range checks in the callers always
// compare against a finite value.
std::optional<double> parseNumber(const QString &text)
{
    bool valid = false;
    const double value = text.toDouble(&valid);
    // A NaN would slip through every "< min || > max" test, since all comparisons with NaN are
    // false, which is why qIsFinite is checked here.
    return valid && qIsFinite(value) ? std::optional<double>(value) : std::nullopt;
}

// Only the exact lowercase words are accepted; "ON" or "Off" give nullopt. Callers test the
// optional's presence first and then dereference it for the value.
std::optional<bool> parseSwitch(const QString &text)
{
    if (text == QLatin1String("on"))
        return true;
    if (text == QLatin1String("off"))
        return false;
    return std::nullopt;
}

// Builds the line part of the status reply. With no server it returns an empty string, so status
// shows only the amplifier.
QString describeLine(const PtyServer *server)
{
    if (!server)
        return QString();
    // Each optional part becomes an empty argument when its condition is off, so only the
    // disturbances in effect appear after the device path or "dropped".
    return QStringLiteral("; line %1%2%3%4")
        .arg(server->isOpen() ? server->devicePath() : QStringLiteral("dropped"))
        .arg(server->silent() ? QStringLiteral(", silent") : QString())
        .arg(server->pacing() ? QStringLiteral(", paced at 2400 baud") : QString())
        .arg(server->corruption() > 0 ? QStringLiteral(", corrupting %1 of reply characters").arg(server->corruption())
                                      : QString());
}

} // namespace

// Command table. Its order is both the lookup order in find() and the order help() prints. A name
// must be lowercase to match, because execute() lowercases the command word before the lookup. The
// usage string is what the user sees when a handler rejects the form of its arguments.
const Scenario::Entry Scenario::Table[] = {
    {"help", "help", "this list", &Scenario::helpText},
    {"status", "status", "one line on the actuator and the line", &Scenario::status},
    {"command", "command PERCENT | <n>mA | <n>V | lost",
     "the command signal: percent of the input span, or milliamps or volts for the input type in use; "
     "lost opens the signal wire",
     &Scenario::command},
    {"fault", "fault on|off|auto BIT...",
     "force fault bits on or off in the status reply, or let them follow the state again; "
     "BIT is a value (4, 0x10) or handwheel, signal, pot, limits, open-torque, close-torque, pot-reversed, general",
     &Scenario::fault},
    {"advisory", "advisory on|off|auto BIT...",
     "the same for advisory bits; names command-defaults, calibration-defaults, reverse, split-low, split-high, hvac",
     &Scenario::advisory},
    {"pot", "pot range CLOSE OPEN | pot shift N | pot disconnect | pot connect | pot reverse on|off",
     "the feedback potentiometer: its counts at the two limits (32 232), the adjustment knob, its wiring",
     &Scenario::pot},
    {"handwheel", "handwheel on|off | handwheel move PERCENT",
     "engage or release the handwheel; move turns the engaged handwheel to a position in percent of travel",
     &Scenario::handwheel},
    {"button", "button press|down|up", "the calibration push-button: a short press starts a calibration run",
     &Scenario::button},
    {"switchbox", "switchbox remote|open|close|stop", "the local switch box on terminals CB OPEN and CB CLOSE",
     &Scenario::switchbox},
    {"jumpers", "jumpers none|open|close",
     "HVAC input jumpers on the same terminals: none 4-20 mA, open COMMON to CB OPEN (0-10 V), "
     "close COMMON to CB CLOSE (2-10 V)",
     &Scenario::jumpers},
    {"torque", "torque open|close on|off", "trip or reset a torque limit switch", &Scenario::torque},
    {"jam", "jam PERCENT | jam off",
     "an obstruction at a position in percent of travel: the actuator stalls there and trips a torque switch",
     &Scenario::jam},
    {"limits", "limits swapped | limits normal", "limit switches wired the wrong way round, or mended",
     &Scenario::limits},
    {"calibration", "calibration start | calibration fail | calibration pass",
     "start a calibration run, or make the runs fail or succeed", &Scenario::calibration},
    {"firmware", "firmware N", "the firmware version the amplifier reports (0 to 99)", &Scenario::firmware},
    {"serial", "serial LINE", "the stored serial number line, 8 characters (prefix digit and number)",
     &Scenario::serial},
    {"register", "register ADDRESS [VALUE]", "read or write a register as \"+W\" would (not stored)",
     &Scenario::registerValue},
    {"stroke", "stroke SECONDS", "the time of a full stroke from limit to limit", &Scenario::stroke},
    {"silent", "silent on|off", "stop answering on the line (commands are still carried out)", &Scenario::silent},
    {"corrupt", "corrupt FRACTION", "replace this share of reply characters (0 to 1, or a percentage like 5%)",
     &Scenario::corrupt},
    {"pace", "pace on|off", "send replies at the 2400 baud 8N2 character time (about 4.6 ms a character)",
     &Scenario::pace},
    {"drop", "drop [SECONDS]", "close the pseudo-terminal and open a new one after SECONDS (default 3)",
     &Scenario::drop},
    {"power", "power on|off|cycle", "switch the amplifier's supply; unstored writes are lost", &Scenario::power},
    {"defaults", "defaults", "the SETUP button at power-up: factory registers loaded and stored",
     &Scenario::defaults},
    {"quit", "quit", "stop the simulator", &Scenario::quit},
};

// The server may be null; in that case silent, corrupt, pace and drop answer with an error instead
// of acting.
Scenario::Scenario(Amplifier *amplifier, PtyServer *server, QObject *parent)
    : QObject(parent)
    , m_amplifier(amplifier)
    , m_server(server)
{
}

// Linear scan with exact comparison; the first matching entry wins, and nullptr means the name is
// unknown.
const Scenario::Entry *Scenario::find(const QString &name)
{
    for (const Entry &entry : Table) {
        if (name == QLatin1String(entry.name))
            return &entry;
    }
    return nullptr;
}

QString Scenario::execute(const QString &line)
{
    // simplified() trims and collapses runs of whitespace, including tabs, into single spaces, so
    // the split yields only non-empty words.
    const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return fail(QStringLiteral("empty line (try help)"));
    // Only the command word is lowercased. Arguments keep their case, so "fault ON 4" is rejected,
    // because forceBits compares modes exactly.
    const Entry *entry = find(words.first().toLower());
    if (!entry)
        return fail(QStringLiteral("unknown command '%1' (try help)").arg(words.first()));
    // Calls the handler through the member-function pointer with every word after the command
    // name; an empty list when the command came alone.
    const QString answer = (this->*entry->run)(words.mid(1));
    // An empty answer is the handlers' shared way of saying the arguments did not fit the form, so
    // the usage line from the table is shown.
    if (answer.isEmpty())
        return fail(QStringLiteral("usage: %1").arg(QLatin1String(entry->usage)));
    return answer;
}

// Each command takes two text lines: its usage, then its summary indented by four spaces.
QString Scenario::help()
{
    QStringList lines;
    for (const Entry &entry : Table)
        lines << QStringLiteral("%1\n    %2").arg(QLatin1String(entry.usage), QLatin1String(entry.summary));
    return lines.join(QLatin1Char('\n'));
}

// Ignores any arguments, so "help status" prints the whole list too.
QString Scenario::helpText(const QStringList &)
{
    return ok(QStringLiteral("commands:\n") + help());
}

// Arguments are ignored here as well.
QString Scenario::status(const QStringList &)
{
    return ok(m_amplifier->describe() + describeLine(m_server));
}

// Expects exactly one word: "lost", or a number with an optional unit.
QString Scenario::command(const QStringList &args)
{
    if (args.size() != 1)
        return QString();
    // The argument is lowercased here so that "12mA" and "5V" match the lowercase units in the
    // pattern.
    const QString text = args.first().toLower();
    if (text == QLatin1String("lost")) {
        m_amplifier->setCommandLost(true);
        return ok(QStringLiteral("command signal lost"));
    }
    // An optional minus sign, digits, and an optional fraction that may be empty ("5." matches,
    // ".5" does not), followed by "%", "ma", "v" or nothing. A bare number or "%" is taken as
    // percent of span. The pattern is static so it is compiled once.
    static const QRegularExpression form(QStringLiteral("^(-?[0-9]+(?:\\.[0-9]*)?)(%|ma|v)?$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return QString();
    const double value = match.captured(1).toDouble();
    const QString unit = match.captured(2);
    const Amplifier::InputType type = m_amplifier->inputType();
    // Milliamps are accepted only for the two current input types, and volts only for the others.
    const bool current = type == Amplifier::InputType::Current4to20 || type == Amplifier::InputType::Current0to20;
    double percent = value;
    if (unit == QLatin1String("ma")) {
        if (!current)
            return fail(QStringLiteral("the command input is set for a voltage"));
        // Example: with 4-20 mA, 12 mA gives (12-4)/16*100 = 50 %; with 0-20 mA the same 12 mA
        // gives 12/20*100 = 60 %.
        percent = type == Amplifier::InputType::Current4to20 ? (value - 4.0) / 16.0 * 100.0 : value / 20.0 * 100.0;
    } else if (unit == QLatin1String("v")) {
        if (current)
            return fail(QStringLiteral("the command input is set for a current"));
        // Examples: 0-5 V at 2.5 V gives 50 %; 2-10 V at 6 V gives (6-2)/8*100 = 50 %; any other
        // voltage type is scaled over 0-10 V, so 5 V gives 50 %.
        switch (type) {
        case Amplifier::InputType::Voltage0to5:
            percent = value / 5.0 * 100.0;
            break;
        case Amplifier::InputType::Voltage2to10:
            percent = (value - 2.0) / 8.0 * 100.0;
            break;
        default:
            percent = value / 10.0 * 100.0;
            break;
        }
    }
    // The percent is not clamped here: 2 mA on a 4-20 mA input gives -12.5. The reply reads the
    // value back from the amplifier rather than echoing the computed one.
    m_amplifier->setCommandPercent(percent);
    return ok(QStringLiteral("command %1 % of span").arg(m_amplifier->commandPercent(), 0, 'f', 1));
}

// Shared by the fault and advisory commands. The first word is the mode and every later word is a
// bit number or a name. All bits are ORed into one mask, and one bad word rejects the whole line
// before anything changes.
QString Scenario::forceBits(const QStringList &args, bool faults)
{
    if (args.isEmpty())
        return QString();
    const QString mode = args.first();
    if (mode != QLatin1String("on") && mode != QLatin1String("off") && mode != QLatin1String("auto"))
        return QString();
    int mask = 0;
    for (const QString &word : args.mid(1)) {
        int bit = 0;
        // A number is tried before the names and may carry several bits: 0x30 forces both torque
        // faults.
        if (const std::optional<int> value = parseInt(word)) {
            bit = *value;
        } else {
            // Names are matched case-sensitively against the list for the chosen kind. A word that
            // matches no name leaves bit at 0 and is rejected below, as is the number 0.
            const auto names = faults ? QList<BitName>(std::begin(FaultNames), std::end(FaultNames))
                                      : QList<BitName>(std::begin(AdvisoryNames), std::end(AdvisoryNames));
            for (const BitName &name : names) {
                if (word == QLatin1String(name.name))
                    bit = name.bit;
            }
        }
        if (bit <= 0 || bit > 0xFF)
            return fail(QStringLiteral("'%1' is not a bit value from 1 to 255 or a known name").arg(word));
        mask |= bit;
    }
    // "on" and "off" need at least one bit, or the usage is shown. "auto" with no bits releases
    // all eight bits.
    if (mask == 0) {
        if (mode != QLatin1String("auto"))
            return QString();
        mask = 0xFF;
    }
    // "on" passes the mask as the first argument and "off" as the second; for example, "fault off
    // pot limits" gives mask 0x0C and forceFaults(0, 0x0C). "auto" hands the bits back to the
    // simulated state.
    if (faults) {
        if (mode == QLatin1String("auto"))
            m_amplifier->releaseFaults(mask);
        else
            m_amplifier->forceFaults(mode == QLatin1String("on") ? mask : 0, mode == QLatin1String("off") ? mask : 0);
        // The reply shows the resulting fault byte as two hex digits, zero-padded.
        return ok(QStringLiteral("faults now 0x%1").arg(m_amplifier->faultBits(), 2, 16, QLatin1Char('0')));
    }
    if (mode == QLatin1String("auto"))
        m_amplifier->releaseAdvisories(mask);
    else
        m_amplifier->forceAdvisories(mode == QLatin1String("on") ? mask : 0, mode == QLatin1String("off") ? mask : 0);
    return ok(QStringLiteral("advisories now 0x%1").arg(m_amplifier->advisoryBits(), 2, 16, QLatin1Char('0')));
}

QString Scenario::fault(const QStringList &args)
{
    return forceBits(args, true);
}

QString Scenario::advisory(const QStringList &args)
{
    return forceBits(args, false);
}

// The subcommand and its exact word count must match together; any other combination falls through
// to the usage error.
QString Scenario::pot(const QStringList &args)
{
    if (args.isEmpty())
        return QString();
    const QString what = args.first();
    if (what == QLatin1String("range") && args.size() == 3) {
        const std::optional<int> atClose = parseInt(args.at(1));
        const std::optional<int> atOpen = parseInt(args.at(2));
        // Both ends must lie from -255 to 510 before either is applied; the ends may be given in
        // either order or be equal.
        if (!atClose || !atOpen || *atClose < -255 || *atClose > 510 || *atOpen < -255 || *atOpen > 510)
            return fail(QStringLiteral("the counts must be whole numbers from -255 to 510"));
        m_amplifier->setPotRange(*atClose, *atOpen);
    } else if (what == QLatin1String("shift") && args.size() == 2) {
        const std::optional<int> by = parseInt(args.at(1));
        if (!by || *by < -255 || *by > 255)
            return fail(QStringLiteral("the shift must be a whole number from -255 to 255"));
        // Shifts both ends by the same amount; for example, a range of 32..232 shifted by 10
        // becomes 42..242.
        m_amplifier->setPotRange(m_amplifier->potAtClose() + *by, m_amplifier->potAtOpen() + *by);
    } else if (what == QLatin1String("disconnect") && args.size() == 1) {
        m_amplifier->setPotDisconnected(true);
    } else if (what == QLatin1String("connect") && args.size() == 1) {
        m_amplifier->setPotDisconnected(false);
    } else if (what == QLatin1String("reverse") && args.size() == 2 && parseSwitch(args.at(1))) {
        m_amplifier->setPotReversed(*parseSwitch(args.at(1)));
    } else {
        return QString();
    }
    // Every form reads back the whole pot state and the present count, so the reply shows the
    // effect of the change.
    return ok(QStringLiteral("pot reads %1 at the close limit and %2 at the open limit%3%4, now %5")
                  .arg(m_amplifier->potAtClose())
                  .arg(m_amplifier->potAtOpen())
                  .arg(m_amplifier->potDisconnected() ? QStringLiteral(", disconnected") : QString())
                  .arg(m_amplifier->potReversed() ? QStringLiteral(", wired in reverse") : QString())
                  .arg(m_amplifier->potCount()));
}

// "on"/"off" engage or release the handwheel. "move" turns it to a percent of travel from 0 to
// 100.
QString Scenario::handwheel(const QStringList &args)
{
    if (args.size() == 1 && parseSwitch(args.first())) {
        m_amplifier->setHandwheel(*parseSwitch(args.first()));
        return ok(m_amplifier->handwheel() ? QStringLiteral("handwheel engaged") : QStringLiteral("handwheel released"));
    }
    if (args.size() == 2 && args.first() == QLatin1String("move")) {
        const std::optional<double> percent = parseNumber(args.at(1));
        if (!percent || *percent < 0 || *percent > 100)
            return fail(QStringLiteral("the position must be 0 to 100 percent of travel"));
        // turnHandwheel reports false when the handwheel is not engaged, and that becomes an error
        // instead of a move.
        if (!m_amplifier->turnHandwheel(*percent))
            return fail(QStringLiteral("the handwheel is not engaged"));
        return ok(QStringLiteral("actuator moved by hand to count %1").arg(m_amplifier->potCount()));
    }
    return QString();
}

// The power check comes after the word count but before the word is read, so any single word is
// refused while the amplifier is off.
QString Scenario::button(const QStringList &args)
{
    if (args.size() != 1)
        return QString();
    if (!m_amplifier->powered())
        return fail(QStringLiteral("the amplifier is switched off"));
    // "press" is a short press, while "down" and "up" hold and release the button separately.
    if (args.first() == QLatin1String("press"))
        m_amplifier->pressCalibrationButton();
    else if (args.first() == QLatin1String("down"))
        m_amplifier->setCalibrationButton(true);
    else if (args.first() == QLatin1String("up"))
        m_amplifier->setCalibrationButton(false);
    else
        return QString();
    // The reply reports the button state read back after the action, not the word that was given.
    return ok(m_amplifier->calibrationButton() ? QStringLiteral("calibration button pressed")
                                               : QStringLiteral("calibration button released"));
}

// Each word maps to one Terminals value; unknown words give the usage error.
QString Scenario::switchbox(const QStringList &args)
{
    static constexpr struct
    {
        const char *word;
        Amplifier::Terminals terminals;
    } Positions[] = {{"remote", Amplifier::Terminals::Remote},
                     {"open", Amplifier::Terminals::Open},
                     {"close", Amplifier::Terminals::Close},
                     {"stop", Amplifier::Terminals::Stop}};
    if (args.size() != 1)
        return QString();
    for (const auto &position : Positions) {
        if (args.first() == QLatin1String(position.word)) {
            m_amplifier->setTerminals(position.terminals);
            return ok(QStringLiteral("switch box at %1").arg(args.first()));
        }
    }
    return QString();
}

// Uses the same Terminals values as switchbox (none=Remote, open=Open, close=Close), so jumpers
// and the switch box set one shared terminal state and the later command wins.
QString Scenario::jumpers(const QStringList &args)
{
    static constexpr struct
    {
        const char *word;
        Amplifier::Terminals terminals;
        const char *meaning;
    } Settings[] = {{"none", Amplifier::Terminals::Remote, "no jumpers (4 to 20 mA in HVAC mode)"},
                    {"open", Amplifier::Terminals::Open, "COMMON to CB OPEN (0 to 10 V in HVAC mode)"},
                    {"close", Amplifier::Terminals::Close, "COMMON to CB CLOSE (2 to 10 V in HVAC mode)"}};
    if (args.size() != 1)
        return QString();
    for (const auto &setting : Settings) {
        if (args.first() == QLatin1String(setting.word)) {
            m_amplifier->setTerminals(setting.terminals);
            return ok(QStringLiteral("jumpers: %1").arg(QLatin1String(setting.meaning)));
        }
    }
    return QString();
}

// The first word chooses the side and the second must be "on" or "off"; the form is checked before
// the side.
QString Scenario::torque(const QStringList &args)
{
    if (args.size() != 2 || !parseSwitch(args.at(1)))
        return QString();
    // Stop is only an initial value: every path that gets past the checks replaces it with Open or
    // Close.
    Amplifier::Drive side = Amplifier::Drive::Stop;
    if (args.first() == QLatin1String("open"))
        side = Amplifier::Drive::Open;
    else if (args.first() == QLatin1String("close"))
        side = Amplifier::Drive::Close;
    else
        return QString();
    m_amplifier->setTorqueSwitch(side, *parseSwitch(args.at(1)));
    return ok(QStringLiteral("%1 torque switch %2").arg(args.first(), args.at(1)));
}

// "off" passes -1 to setJam; a position is a percent of travel from 0 to 100 inclusive.
QString Scenario::jam(const QStringList &args)
{
    if (args.size() != 1)
        return QString();
    if (args.first() == QLatin1String("off")) {
        m_amplifier->setJam(-1.0);
        return ok(QStringLiteral("obstruction removed"));
    }
    const std::optional<double> percent = parseNumber(args.first());
    if (!percent || *percent < 0 || *percent > 100)
        return fail(QStringLiteral("the position must be 0 to 100 percent of travel"));
    m_amplifier->setJam(*percent);
    return ok(QStringLiteral("obstruction at %1 % of travel").arg(*percent));
}

// Only "swapped" and "normal" are accepted, and the reply echoes the word.
QString Scenario::limits(const QStringList &args)
{
    if (args.size() != 1)
        return QString();
    if (args.first() == QLatin1String("swapped"))
        m_amplifier->setLimitsSwapped(true);
    else if (args.first() == QLatin1String("normal"))
        m_amplifier->setLimitsSwapped(false);
    else
        return QString();
    return ok(QStringLiteral("limit switches %1").arg(args.first()));
}

// "start" needs power and triggers a run the same way as "button press". "fail" and "pass" only
// set how later runs end, and they work with the power off.
QString Scenario::calibration(const QStringList &args)
{
    if (args.size() != 1)
        return QString();
    if (args.first() == QLatin1String("start")) {
        if (!m_amplifier->powered())
            return fail(QStringLiteral("the amplifier is switched off"));
        m_amplifier->pressCalibrationButton();
        return ok(QStringLiteral("calibration run started"));
    }
    if (args.first() == QLatin1String("fail"))
        m_amplifier->setCalibrationFails(true);
    else if (args.first() == QLatin1String("pass"))
        m_amplifier->setCalibrationFails(false);
    else
        return QString();
    return ok(m_amplifier->calibrationFails() ? QStringLiteral("calibration runs will fail")
                                              : QStringLiteral("calibration runs will succeed"));
}

// The version may be written in hex as well: "0x20" sets 32.
QString Scenario::firmware(const QStringList &args)
{
    if (args.size() != 1)
        return QString();
    const std::optional<int> version = parseInt(args.first());
    if (!version || *version < 0 || *version > 99)
        return fail(QStringLiteral("the firmware version is a number from 0 to 99"));
    m_amplifier->setFirmware(*version);
    return ok(QStringLiteral("firmware version %1").arg(*version));
}

// setSerial does the validation and returns false when the line does not fit; the error then
// quotes Amplifier::SerialLength.
QString Scenario::serial(const QStringList &args)
{
    if (args.size() != 1)
        return QString();
    if (!m_amplifier->setSerial(args.first().toLatin1()))
        return fail(QStringLiteral("the serial number line is %1 printable characters").arg(Amplifier::SerialLength));
    return ok(QStringLiteral("serial number line %1").arg(args.first()));
}

// With one argument the register is only read; with two it is written first. The address must lie
// below Reg::Count.
QString Scenario::registerValue(const QStringList &args)
{
    if (args.isEmpty() || args.size() > 2)
        return QString();
    const std::optional<int> address = parseInt(args.first());
    if (!address || *address < 0 || *address >= Reg::Count)
        return fail(QStringLiteral("the address is 0 to 0x19"));
    if (args.size() == 2) {
        const std::optional<int> value = parseInt(args.at(1));
        if (!value || *value < 0 || *value > 255)
            return fail(QStringLiteral("the value is 0 to 255"));
        // Writes the working register only, so the reply's "stored" value can differ from the
        // value just written.
        m_amplifier->setRegister(*address, *value);
    }
    return ok(QStringLiteral("register 0x%1 = 0x%2 (stored 0x%3)")
                  .arg(*address, 2, 16, QLatin1Char('0'))
                  .arg(m_amplifier->registerValue(*address), 2, 16, QLatin1Char('0'))
                  .arg(m_amplifier->storedRegister(*address), 2, 16, QLatin1Char('0')));
}

// Seconds from 0.1 to 3600 are rounded to whole milliseconds: 2.5 s becomes 2500 ms. The reply
// reads the stroke time back from the amplifier.
QString Scenario::stroke(const QStringList &args)
{
    if (args.size() != 1)
        return QString();
    const std::optional<double> seconds = parseNumber(args.first());
    if (!seconds || *seconds < 0.1 || *seconds > 3600)
        return fail(QStringLiteral("the stroke time is 0.1 to 3600 seconds"));
    m_amplifier->setStrokeMs(qRound(*seconds * 1000.0));
    return ok(QStringLiteral("full stroke in %1 s").arg(m_amplifier->strokeMs() / 1000.0));
}

// Returns an empty string when a server exists and an error otherwise. Callers only return it when
// m_server is null, so their reply is never empty and never turns into a usage error.
QString Scenario::requireServer() const
{
    return m_server ? QString() : fail(QStringLiteral("there is no line in this setting"));
}

QString Scenario::silent(const QStringList &args)
{
    // The form is checked before the server, so a wrong form still gets the usage line even when
    // there is no server.
    if (args.size() != 1 || !parseSwitch(args.first()))
        return QString();
    if (!m_server)
        return requireServer();
    m_server->setSilent(*parseSwitch(args.first()));
    return ok(m_server->silent() ? QStringLiteral("silent") : QStringLiteral("answering again"));
}

QString Scenario::corrupt(const QStringList &args)
{
    if (args.size() != 1)
        return QString();
    if (!m_server)
        return requireServer();
    // A trailing "%" is removed before parsing and scales the value by 0.01: "5%" gives 0.05,
    // "0.05" gives 0.05, and "150%" gives 1.5, which is rejected.
    QString text = args.first();
    double scale = 1.0;
    if (text.endsWith(QLatin1Char('%'))) {
        text.chop(1);
        scale = 0.01;
    }
    const std::optional<double> value = parseNumber(text);
    if (!value || *value * scale < 0 || *value * scale > 1)
        return fail(QStringLiteral("the share is 0 to 1 (or 0% to 100%)"));
    m_server->setCorruption(*value * scale);
    return ok(QStringLiteral("corrupting %1 of reply characters").arg(m_server->corruption()));
}

QString Scenario::pace(const QStringList &args)
{
    if (args.size() != 1 || !parseSwitch(args.first()))
        return QString();
    if (!m_server)
        return requireServer();
    m_server->setPacing(*parseSwitch(args.first()));
    return ok(m_server->pacing() ? QStringLiteral("replies paced at 2400 baud")
                                 : QStringLiteral("replies sent at once"));
}

QString Scenario::drop(const QStringList &args)
{
    if (args.size() > 1)
        return QString();
    if (!m_server)
        return requireServer();
    // With no argument the line returns after 3 seconds. Zero is allowed, and seconds are rounded
    // to milliseconds for dropLine.
    double seconds = 3.0;
    if (args.size() == 1) {
        const std::optional<double> value = parseNumber(args.first());
        if (!value || *value < 0 || *value > 3600)
            return fail(QStringLiteral("the time is 0 to 3600 seconds"));
        seconds = *value;
    }
    m_server->dropLine(qRound(seconds * 1000.0));
    return ok(QStringLiteral("line dropped; back in %1 s").arg(seconds));
}

QString Scenario::power(const QStringList &args)
{
    if (args.size() != 1)
        return QString();
    if (args.first() == QLatin1String("on")) {
        m_amplifier->setPower(true);
    } else if (args.first() == QLatin1String("off")) {
        m_amplifier->setPower(false);
    } else if (args.first() == QLatin1String("cycle")) {
        m_amplifier->setPower(false);
        m_amplifier->setPower(true);
    } else {
        return QString();
    }
    return ok(m_amplifier->powered() ? QStringLiteral("power on") : QStringLiteral("power off"));
}

// Takes no arguments. loadDefaults explains a refusal through why, and that text becomes the
// error.
QString Scenario::defaults(const QStringList &args)
{
    if (!args.isEmpty())
        return QString();
    QString why;
    if (!m_amplifier->loadDefaults(&why))
        return fail(why);
    return ok(QStringLiteral("factory defaults loaded and stored"));
}

// Emits the signal first and then still returns the reply; what stops the program depends on the
// signal's receiver.
QString Scenario::quit(const QStringList &args)
{
    if (!args.isEmpty())
        return QString();
    emit quitRequested();
    return ok(QStringLiteral("stopping"));
}
