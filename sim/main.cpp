/*
 * Runs the simulator: parses the options, builds an Amplifier, a PtyServer that puts it on a
 * pseudo-terminal and a Scenario over both, runs the -e lines, then opens the device, the optional
 * link and the control pipe, and enters the event loop. Control lines from standard input and the
 * pipe both go through Scenario::execute, with each answer printed on standard output; notes and
 * line events go to standard error. A timer moves the amplifier's clock by the scaled real time
 * that has passed. The stop signals end the loop through a signalfd, so the stack objects are
 * destroyed normally and the server removes its link and the reader removes a pipe it made.
 */
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <cmath>
#include <cstdio>

#include <csignal>
#include <sys/signalfd.h>
#include <unistd.h>

#include "amplifier.h"
#include "linereader.h"
#include "ptyserver.h"
#include "scenario.h"

namespace {

// This only sets how often the clock is sampled; the simulated time added per tick is measured,
// not fixed.
constexpr int TickMs = 20;

// Each line is flushed at once, because a stream that is not a terminal is fully buffered and a
// reading process would otherwise wait.
void printLine(FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

void logLine(const QString &text)
{
    printLine(stderr, QStringLiteral("tarvekservo-sim: ") + text);
}

// The carriage return shows as <CR>, and every other control or non-ASCII byte shows as two hex
// digits: 0x0A gives "<0a>" and 0xFF gives "<ff>". A negative (signed) char is below 0x20 and is
// caught here, and the quint8 cast prints it as 0 to 255.
QString visible(const QByteArray &bytes)
{
    QString text;
    for (const char c : bytes) {
        if (c == '\r')
            text += QStringLiteral("<CR>");
        else if (c < 0x20 || c > 0x7E)
            text += QStringLiteral("<%1>").arg(int(quint8(c)), 2, 16, QLatin1Char('0'));
        else
            text += QLatin1Char(c);
    }
    return text;
}

// These defaults stay in place for every option that is not given on the command line.
struct Options
{
    QString link;
    QString state;
    QString control;
    QStringList exec;
    int firmware = Amplifier::DefaultFirmware;
    QByteArray serial = Amplifier::DefaultSerial;
    double command = 50.0;
    double strokeSeconds = Amplifier::DefaultStrokeMs / 1000.0;
    double timeScale = 1.0;
    double corrupt = 0.0;
    quint32 seed = 1;
    bool pace = true;
    bool silent = false;
    bool failCalibration = false;
    bool readStdin = true;
    bool verbose = false;
};

/// Reads the command line; on a bad value prints why and returns false.
bool parseOptions(const QCoreApplication &app, Options *options)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A simulated Motrivo II servo amplifier with its M45 actuator on a pseudo-terminal.\n"
        "Prints the serial device to open as the first line on standard output, then serves until\n"
        "SIGINT or SIGTERM. Control lines (\"help\" lists them) are read from standard input and\n"
        "from the --control pipe; their answers go to standard output, events to standard error."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption link(QStringLiteral("link"),
                                  QStringLiteral("Also make a symbolic link <path> to the device; it follows the "
                                                 "device when the line is dropped and restored."),
                                  QStringLiteral("path"));
    const QCommandLineOption state(QStringLiteral("state"),
                                   QStringLiteral("Keep the stored registers and serial number in <file>, so that "
                                                  "\"+S\" survives a restart."),
                                   QStringLiteral("file"));
    const QCommandLineOption firmware(QStringLiteral("firmware"),
                                      QStringLiteral("Firmware version reported to \"+V\", 0 to 99 (default 35)."),
                                      QStringLiteral("n"));
    const QCommandLineOption serial(QStringLiteral("serial"),
                                    QStringLiteral("Serial number line reported to \"+Z\", 8 characters "
                                                   "(default 31234567), unless the state file holds one."),
                                    QStringLiteral("line"));
    const QCommandLineOption command(QStringLiteral("command"),
                                     QStringLiteral("Initial command signal in percent of the input span "
                                                    "(default 50)."),
                                     QStringLiteral("percent"));
    const QCommandLineOption stroke(QStringLiteral("stroke"),
                                    QStringLiteral("Seconds for a full stroke from limit to limit (default 20)."),
                                    QStringLiteral("seconds"));
    const QCommandLineOption timeScale(QStringLiteral("time-scale"),
                                       QStringLiteral("Run the actuator's clock this many times faster than real "
                                                      "time (default 1); line timing is not scaled."),
                                       QStringLiteral("factor"));
    const QCommandLineOption control(QStringLiteral("control"),
                                     QStringLiteral("Create the named pipe <path> and read control lines from it "
                                                    "too (echo 'command 80' > path)."),
                                     QStringLiteral("path"));
    const QCommandLineOption noStdin(QStringLiteral("no-stdin"),
                                     QStringLiteral("Do not read control lines from standard input."));
    const QCommandLineOption noPace(QStringLiteral("no-pace"),
                                    QStringLiteral("Send replies at once instead of at the 2400 baud 8N2 character "
                                                   "time."));
    const QCommandLineOption corrupt(QStringLiteral("corrupt"),
                                     QStringLiteral("Replace this share (0 to 1) of reply characters."),
                                     QStringLiteral("fraction"));
    const QCommandLineOption seed(QStringLiteral("seed"),
                                  QStringLiteral("Seed of the character corruption (default 1)."),
                                  QStringLiteral("n"));
    const QCommandLineOption silent(QStringLiteral("silent"), QStringLiteral("Start without answering."));
    const QCommandLineOption failCalibration(QStringLiteral("fail-calibration"),
                                             QStringLiteral("Make every calibration run fail."));
    const QCommandLineOption exec(QStringList{QStringLiteral("e"), QStringLiteral("exec")},
                                  QStringLiteral("Run a control line at start (repeatable), e.g. "
                                                 "-e 'fault on handwheel'."),
                                  QStringLiteral("line"));
    const QCommandLineOption verbose(QStringLiteral("verbose"),
                                     QStringLiteral("Log every line received and every reply on standard error."));
    parser.addOptions({link, state, firmware, serial, command, stroke, timeScale, control, noStdin, noPace, corrupt,
                       seed, silent, failCalibration, exec, verbose});
    parser.process(app);

    // The program takes no positional arguments; the first stray one is named in the error.
    if (!parser.positionalArguments().isEmpty()) {
        logLine(QStringLiteral("unexpected argument %1 (see --help)").arg(parser.positionalArguments().first()));
        return false;
    }
    // An absent option leaves *out unchanged. A value that is not a number, is NaN or infinite, or
    // lies outside [low, high] is rejected. For example, --stroke 0 gives "--stroke must be a
    // number from 0.1 to 3600".
    const auto number = [&](const QCommandLineOption &option, double low, double high, double *out) {
        if (!parser.isSet(option))
            return true;
        bool valid = false;
        const double value = parser.value(option).toDouble(&valid);
        if (!valid || !std::isfinite(value) || value < low || value > high) {
            logLine(QStringLiteral("--%1 must be a number from %2 to %3")
                        .arg(option.names().last())
                        .arg(low)
                        .arg(high));
            return false;
        }
        *out = value;
        return true;
    };
    // Firmware and seed go through doubles so they share the range check, and are then required to
    // be whole. --firmware 3.5 passes the range check but fails the floor test. The seed's upper
    // bound is the largest quint32, so the cast below stays in range.
    double firmwareValue = options->firmware;
    double seedValue = options->seed;
    if (!number(firmware, 0, 99, &firmwareValue) || !number(command, -25, 125, &options->command)
        || !number(stroke, 0.1, 3600, &options->strokeSeconds) || !number(timeScale, 0.01, 1000, &options->timeScale)
        || !number(corrupt, 0, 1, &options->corrupt) || !number(seed, 0, 4294967295.0, &seedValue))
        return false;
    if (firmwareValue != std::floor(firmwareValue) || seedValue != std::floor(seedValue)) {
        logLine(QStringLiteral("--firmware and --seed take whole numbers"));
        return false;
    }
    options->firmware = int(firmwareValue);
    options->seed = quint32(seedValue);
    // The serial is stored as Latin-1 bytes and must pass the Amplifier's own check.
    if (parser.isSet(serial)) {
        options->serial = parser.value(serial).toLatin1();
        if (!Amplifier::isValidSerial(options->serial)) {
            logLine(QStringLiteral("--serial takes %1 printable characters").arg(Amplifier::SerialLength));
            return false;
        }
    }
    options->link = parser.value(link);
    options->state = parser.value(state);
    options->control = parser.value(control);
    options->exec = parser.values(exec);
    options->pace = !parser.isSet(noPace);
    options->silent = parser.isSet(silent);
    options->failCalibration = parser.isSet(failCalibration);
    options->readStdin = !parser.isSet(noStdin);
    options->verbose = parser.isSet(verbose);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // The stop signals arrive through a descriptor the event loop watches, so
    // the simulator ends cleanly (link and pipe removed) without a handler.
    sigset_t stopSignals;
    // signalfd only reports blocked signals, and threads inherit the mask of the thread that
    // creates them. Blocking happens here, before the application object exists, so that every
    // later thread keeps these signals pending for the descriptor. SIGHUP is handled like SIGINT
    // and SIGTERM.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A client that vanishes must not end the simulator with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvekservo-sim"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TARVEKSERVO_VERSION));

    Options options;
    // Bad options and failed -e lines end with status 2; failures to set up the line, link, pipe
    // or signal descriptor end with 1.
    if (!parseOptions(app, &options))
        return 2;

    Amplifier amplifier;
    amplifier.setFirmware(options.firmware);
    amplifier.setSerial(options.serial);
    amplifier.setCommandPercent(options.command);
    amplifier.setStrokeMs(qRound(options.strokeSeconds * 1000.0));
    amplifier.setCalibrationFails(options.failCalibration);
    QString why;
    if (!options.state.isEmpty() && !amplifier.setStateFile(options.state, &why)) {
        logLine(why);
        return 2;
    }

    PtyServer server(&amplifier);
    server.setPacing(options.pace);
    server.setSilent(options.silent);
    server.setCorruption(options.corrupt);
    server.setSeed(options.seed);
    Scenario scenario(&amplifier, &server);

    // The -e lines run before the device is opened. Any answer that does not start with "ok" stops
    // the start with that answer.
    for (const QString &line : options.exec) {
        const QString answer = scenario.execute(line);
        if (!answer.startsWith(QLatin1String("ok"))) {
            logLine(QStringLiteral("-e '%1': %2").arg(line, answer));
            return 2;
        }
    }

    if (!server.open(&why)) {
        logLine(why);
        return 1;
    }
    if (!options.link.isEmpty() && !server.setLinkPath(options.link, &why)) {
        logLine(why);
        return 1;
    }

    LineReader pipeReader;
    // Without --control the pipe reader stays idle; it is still connected below and simply never
    // emits.
    if (!options.control.isEmpty() && !pipeReader.openFifo(options.control, &why)) {
        logLine(why);
        return 1;
    }

    // The descriptor is non-blocking, so the drain loop below stops once no signal is left queued
    // instead of blocking the loop.
    const int signalFd = ::signalfd(-1, &stopSignals, SFD_CLOEXEC | SFD_NONBLOCK);
    if (signalFd < 0) {
        logLine(QStringLiteral("cannot watch the stop signals"));
        return 1;
    }
    QSocketNotifier signalNotifier(signalFd, QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [&] {
        signalfd_siginfo info{};
        // Every queued record is read so the notifier does not fire again for them; any of the
        // three signals quits.
        while (::read(signalFd, &info, sizeof info) == sizeof info) {
        }
        QCoreApplication::quit();
    });

    // The device path is the first line on standard output, ahead of any answer, so a wrapping
    // script can read it first.
    printLine(stdout, server.devicePath());

    const auto answer = [&](const QString &line) { printLine(stdout, scenario.execute(line)); };
    LineReader stdinReader;
    // With --no-stdin the reader watches nothing and its connection never fires. Its closed signal
    // is not connected, so the end of standard input does not stop the simulator.
    if (options.readStdin)
        stdinReader.watch(STDIN_FILENO);
    QObject::connect(&stdinReader, &LineReader::lineRead, &app, answer);
    QObject::connect(&pipeReader, &LineReader::lineRead, &app, answer);
    // Queued, so the quit runs only after execute has returned and its answer has been printed.
    QObject::connect(&scenario, &Scenario::quitRequested, &app, &QCoreApplication::quit, Qt::QueuedConnection);

    QObject::connect(&amplifier, &Amplifier::note, &app, logLine);
    QObject::connect(&server, &PtyServer::problem, &app, logLine);
    QObject::connect(&server, &PtyServer::lineDropped, &app, [] { logLine(QStringLiteral("line dropped")); });
    QObject::connect(&server, &PtyServer::deviceChanged, &app,
                     [](const QString &path) { logLine(QStringLiteral("line up on %1").arg(path)); });
    if (options.verbose) {
        // Only with --verbose; an empty reply is logged as "nothing".
        QObject::connect(&server, &PtyServer::exchanged, &app, [](const QByteArray &line, const QByteArray &reply) {
            logLine(QStringLiteral("received %1, answered %2")
                        .arg(visible(line), reply.isEmpty() ? QStringLiteral("nothing") : visible(reply)));
        });
    }
    logLine(QStringLiteral("serving on %1%2; type \"help\" for the control lines")
                .arg(server.devicePath(),
                     options.link.isEmpty() ? QString() : QStringLiteral(" (also %1)").arg(options.link)));

    // Simulated time follows the real clock, scaled, whatever the timer's jitter.
    QElapsedTimer clock;
    clock.start();
    // Real nanoseconds are scaled and accumulated, and only whole milliseconds are handed to tick;
    // the fraction carries over. At scale 1, 20.7 ms gives 20 with 0.7 kept, and the next 19.6
    // makes 20.3, giving 20 with 0.3 kept. At scale 0.01 each 20 ms tick adds 0.2, so tick gets 0
    // four times and 1 on the fifth.
    qint64 lastNs = 0;
    double pendingMs = 0.0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &app, [&] {
        const qint64 nowNs = clock.nsecsElapsed();
        pendingMs += (nowNs - lastNs) / 1e6 * options.timeScale;
        lastNs = nowNs;
        const int whole = int(pendingMs);
        pendingMs -= whole;
        amplifier.tick(whole);
    });
    ticker.start(TickMs);

    // After quit the signal descriptor is closed here, and the remaining objects are destroyed in
    // reverse order of creation.
    const int status = QCoreApplication::exec();
    ::close(signalFd);
    return status;
}
