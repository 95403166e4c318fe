/*
 * Builds the main window and ties it to the amplifier link, from the shell, tabs and menus to the
 * serial traffic. Replies flow from SerialLink through ReplyFramer into onFrame, which stores them
 * in ReplyStore and echoes them to the receive box. Commands go into CommandQueue and leave
 * through Transmitter, and LinkSupervisor watches the characters sent and the replies framed. Each
 * display-timer tick queues a status poll, transmits the queue and hands stored replies to
 * ReplyDecoder, which fills the three views. load, connectPort, switchPort, onLinkBroken and
 * closeStep all open or tear down the port, and m_closing and m_linkBrokenShown keep the teardown
 * paths from running twice.
 */
#include "mainwindow.h"

#include "aboutdialog.h"
#include "artwork.h"
#include "appsettings.h"
#include "commands.h"
#include "hexcodec.h"
#include "indicators.h"
#include "informationcenter.h"
#include "maintenanceview.h"
#include "operationview.h"
#include "portconnector.h"
#include "prompts.h"
#include "replydecoder.h"
#include "scanlamp.h"
#include "settingsview.h"
#include "twips.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStatusBar>
#include <QTabBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTime>
#include <QTreeWidget>

namespace {

// onFrame trims the receive box once it holds more than ReceiveBoxLimit characters, cutting it to
// its first ReceiveBoxKeep. New replies go in at the top, so the kept part is the newest text.
constexpr int ReceiveBoxLimit = 1024;
constexpr int ReceiveBoxKeep = 512;
// The status box's starting background, used before any link state has been reported.
const QColor StatusGrey(192, 192, 192);

// Builds the text of the Communication Error box, with the configured web site placed at %1.
QString communicationErrorText(const QString &site)
{
    return QStringLiteral("Communication cannot be established with\n"
                          "the M45 Servo Amplifier. Verify the following:\n\n"
                          "    1. The communication cable is correctly connected\n"
                          "        to the computer serial port and the M45.\n"
                          "    2. The correct serial port has been selected in this program.\n"
                          "        (From the Main menu select 'Tools', then 'CommPort')\n"
                          "    3. The M45 power LED is on.\n\n"
                          "For further assistance, contact your Tarvek Distributor, or\n"
                          "visit %1")
        .arg(site);
}

} // namespace

// A fixed-size window with only a title bar and a close button, so the user cannot resize or
// maximise it.
MainWindow::MainWindow(QSettings &settings, Prompts *prompts, QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                              | Qt::MSWindowsFixedSizeDialogHint),
      m_settings(settings)
{
    // With no Prompts given, the window creates and owns its own, so m_prompts is never null after
    // the constructor.
    if (!prompts) {
        m_ownPrompts = std::make_unique<WidgetPrompts>(this);
        prompts = m_ownPrompts.get();
    }
    m_prompts = prompts;
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(AppTitle);

    // The order matters: InformationCenter needs the fault tree built by buildShell, ReplyDecoder
    // needs all three views and the information center, and connectLink wires signals to view
    // widgets that must already exist.
    buildShell();
    buildMenus();
    m_info = new InformationCenter(m_operation->FaultTree, this);
    m_decoder = std::make_unique<ReplyDecoder>(m_session, *m_operation, *m_settingsView, *m_maintenance, *m_info);
    // The decoder reports a good reply through this callback, which turns the status box green.
    m_decoder->setLinkGood = [this] { SetLinkStatus(LinkState::Good); };
    m_connector = std::make_unique<PortConnector>(m_link, m_settings, *m_prompts);
    // When the connector settles on a port, its number is shown in the serial frame's title, for
    // example "Serial Communications Port 2".
    m_connector->onPortChosen = [this](int port) {
        m_operation->SerialCommFrame->setTitle(tr("Serial Communications Port ") + QString::number(port));
    };
    connectLink();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildShell()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    setCentralWidget(central);

    // Product title: "M45", "Motrivo!" in red italics, "II", and a picture.
    QFont titleFont(QStringLiteral("Times New Roman"));
    titleFont.setPixelSize(24);
    titleFont.setBold(true);
    // x is the left edge of the next title piece. Each label is placed at x and pushes it on by
    // its own width plus 6 pixels, and the picture then starts 4 pixels further right.
    int x = 8;
    for (const auto &[text, red] : {std::pair{QStringLiteral("M45"), false}, std::pair{QStringLiteral("Motrivo!"), true},
                                   std::pair{QStringLiteral("II"), false}}) {
        auto *label = new QLabel(text, central);
        QFont font = titleFont;
        font.setItalic(red);
        label->setFont(font);
        if (red)
            label->setStyleSheet(QStringLiteral("color: red;"));
        label->adjustSize();
        label->move(x, -3);
        x += label->width() + 6;
    }
    auto *picture = new QLabel(central);
    picture->setObjectName(QStringLiteral("picTitle"));
    picture->setGeometry(x + 4, 1, 20, 24);
    picture->setPixmap(Artwork::actuator(picture->size()));

    m_factorySetup = new QPushButton(tr("FACTORY SETUP"), central);
    m_factorySetup->setObjectName(QStringLiteral("cmdFactorySetup"));
    m_factorySetup->setGeometry(Twips::rect(4260, 60, 1650, 405));
    m_serialize = new QPushButton(tr("SERIALIZE"), central);
    m_serialize->setObjectName(QStringLiteral("cmdSerialize"));
    m_serialize->setGeometry(Twips::rect(5985, 60, 1440, 405));

    // The tab strip and the page it frames; the views lie on top of it.
    auto *page = new QFrame(central);
    page->setFrameShape(QFrame::StyledPanel);
    page->setGeometry(Twips::rect(30, 705, 7500, 5655));
    m_tabs = new QTabBar(central);
    m_tabs->setObjectName(QStringLiteral("TabSelection"));
    // Each tab carries its key as tab data, so showView decides by key rather than by position.
    for (const QString &key : {QStringLiteral("Operation"), QStringLiteral("Settings"), QStringLiteral("Maintenance")}) {
        const int index = m_tabs->addTab(key);
        m_tabs->setTabData(index, key);
    }
    m_tabs->setDrawBase(false);
    // The strip is at most 22 pixels high. Its bottom edge is placed one pixel over the page
    // frame's top, which starts at the same 705 in Twips::toPixels units.
    m_tabs->setFixedHeight(qMin(m_tabs->sizeHint().height(), 22));
    m_tabs->move(Twips::toPixels(60), Twips::toPixels(705) - m_tabs->height() + 1);
    m_tabs->resize(m_tabs->sizeHint().width(), m_tabs->height());
    connect(m_tabs, &QTabBar::currentChanged, this, &MainWindow::showView);

    m_operation = new OperationView(central);
    m_settingsView = new SettingsView(central);
    m_maintenance = new MaintenanceView(central);
    // All three views share one full-size geometry and a translucent background, so the shell and
    // page frame show through. showView makes one of them visible at a time.
    for (QWidget *view : {static_cast<QWidget *>(m_operation), static_cast<QWidget *>(m_settingsView),
                          static_cast<QWidget *>(m_maintenance)}) {
        view->setGeometry(0, 0, Twips::toPixels(7680), Twips::toPixels(6480));
        view->setAttribute(Qt::WA_TranslucentBackground);
    }

    // The views cover the whole client area: keep the controls around them
    // on top, where clicks reach them.
    m_tabs->raise();
    m_factorySetup->raise();
    m_serialize->raise();

    // A read-only, non-focusable display. SetScan and SetLinkStatus change its text and colours.
    m_commStatus = new QLineEdit(tr("COMMUNICATION STATUS"), central);
    m_commStatus->setObjectName(QStringLiteral("txtCommStatus"));
    m_commStatus->setGeometry(Twips::rect(4260, 6480, 3285, 285));
    m_commStatus->setReadOnly(true);
    m_commStatus->setFocusPolicy(Qt::NoFocus);
    m_commStatus->setAlignment(Qt::AlignCenter);
    QFont bold = m_commStatus->font();
    bold.setBold(true);
    m_commStatus->setFont(bold);
    Indicator::setColors(m_commStatus, StatusGrey, Indicator::White);

    auto *maker = new QLabel(tr("Tarvek"), this);
    maker->setObjectName(QStringLiteral("makerPanel"));
    statusBar()->addWidget(maker, 1);
    m_clock = new QLabel(this);
    m_clock->setObjectName(QStringLiteral("clockPanel"));
    statusBar()->addPermanentWidget(m_clock);
    statusBar()->setSizeGripEnabled(false);
    // The clock is filled once at once, so it is not blank during the first second, and then again
    // on every one-second tick.
    auto updateClock = [this] { m_clock->setText(QTime::currentTime().toString(QStringLiteral("h:mm AP"))); };
    updateClock();
    m_clockTimer.setInterval(1000);
    connect(&m_clockTimer, &QTimer::timeout, this, updateClock);
    m_clockTimer.start();
}

void MainWindow::buildMenus()
{
    QMenuBar *bar = menuBar();
    QMenu *file = bar->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    // Exit goes through close(), so closeEvent and its close step run as they do for the title-bar
    // button.
    QAction *exit = file->addAction(tr("E&xit"), this, &QWidget::close);
    exit->setObjectName(QStringLiteral("mnuFileExit"));

    QMenu *view = bar->addMenu(tr("&View"));
    view->setObjectName(QStringLiteral("mnuView"));
    QAction *refresh = view->addAction(tr("&Refresh"), this, &MainWindow::RefreshAll);
    refresh->setObjectName(QStringLiteral("mnuViewRefresh"));

    QMenu *tools = bar->addMenu(tr("&Tools"));
    tools->setObjectName(QStringLiteral("mnuTools"));
    QMenu *commPort = tools->addMenu(tr("&Application Communications Port"));
    commPort->setObjectName(QStringLiteral("mnuCommPort"));
    // Choosing a port closes the current link and reconnects on the chosen one.
    m_commPort1 = commPort->addAction(tr("Com 1"), this, [this] { switchPort(1); });
    m_commPort1->setObjectName(QStringLiteral("CommPort1"));
    m_commPort2 = commPort->addAction(tr("Com 2"), this, [this] { switchPort(2); });
    m_commPort2->setObjectName(QStringLiteral("CommPort2"));
    m_commPort1->setCheckable(true);
    m_commPort2->setCheckable(true);
    // Com 1 starts checked. connectPort later checks the port that actually opened.
    setPortChecks(1);
    QMenu *mvii = tools->addMenu(tr("&Motrivo II Communications"));
    mvii->setObjectName(QStringLiteral("mnuMVII"));
    QAction *setup = mvii->addAction(tr("Setup"));
    setup->setObjectName(QStringLiteral("mnuMVIIComSetup"));

    QMenu *help = bar->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    // Both Help entries show the same no-help message.
    QAction *contents = help->addAction(tr("&Contents"), this, &MainWindow::showNoHelp);
    contents->setObjectName(QStringLiteral("mnuHelpContents"));
    QAction *search = help->addAction(tr("&Search For Help On..."), this, &MainWindow::showNoHelp);
    search->setObjectName(QStringLiteral("mnuHelpSearchForHelpOn"));
    QAction *separator = help->addSeparator();
    separator->setObjectName(QStringLiteral("mnuHelpBar0"));
    QAction *about = help->addAction(tr("&About "), this, &MainWindow::showAbout);
    about->setObjectName(QStringLiteral("mnuHelpAbout"));
}

void MainWindow::connectLink()
{
    m_displayTimer.setObjectName(QStringLiteral("DisplayTimer"));
    // A precise timer keeps the poll ticks close to the chosen scan rate.
    m_displayTimer.setTimerType(Qt::PreciseTimer);
    m_displayTimer.setInterval(PollIntervalMs);
    connect(&m_displayTimer, &QTimer::timeout, this, &MainWindow::pollTick);

    // The transmitter is handed a check that is true only while no framed replies wait in the
    // store to be decoded.
    m_transmitter.setStartGate([this] { return m_replies.isEmpty(); });
    // Incoming bytes go to the framer, and each complete frame reaches onFrame.
    connect(&m_link, &SerialLink::dataReceived, &m_framer, &ReplyFramer::feed);
    connect(&m_framer, &ReplyFramer::frameReceived, this, &MainWindow::onFrame);
    connect(&m_transmitter, &Transmitter::lineStarted, this,
            [this](const QString &line) { m_operation->TransmitBox->setText(line); });
    // Each written character is reported to the supervisor, which also hears of each framed reply
    // in onFrame.
    connect(&m_transmitter, &Transmitter::characterWritten, &m_supervisor, &LinkSupervisor::characterSent);
    // A failed write and a lost port take the same teardown path.
    connect(&m_transmitter, &Transmitter::writeFailed, this, &MainWindow::onLinkBroken);
    connect(&m_link, &SerialLink::portLost, this, &MainWindow::onLinkBroken);
    connect(&m_supervisor, &LinkSupervisor::linkStopped, this, [this] { SetLinkStatus(LinkState::Stopped); });
    connect(&m_supervisor, &LinkSupervisor::communicationErrorDue, this, &MainWindow::onCommunicationErrorDue);

    connect(m_operation->ScanRadioOn, &QRadioButton::clicked, this, [this] { SetScan(true); });
    connect(m_operation->ScanRadioOff, &QRadioButton::clicked, this, [this] { SetScan(false); });
    connect(m_operation->RefreshButton, &QPushButton::clicked, this, &MainWindow::RefreshAll);
    connect(m_operation->SendButton, &QPushButton::clicked, this, &MainWindow::onSend);
    connect(m_operation->ScanRateBox, &QLineEdit::returnPressed, this, &MainWindow::validateScanRate);
    // The filter catches focus-out on the scan rate box, so leaving it checks the rate as Enter
    // does.
    m_operation->ScanRateBox->installEventFilter(this);
}

bool MainWindow::load(bool setupMode)
{
    // The saved position falls back to 1000 for each axis when no value is stored.
    const double left = AppSettings::number(m_settings, AppSettings::MainLeft, 1000);
    const double top = AppSettings::number(m_settings, AppSettings::MainTop, 1000);
    move(Twips::toPixels(left), Twips::toPixels(top));
    setFixedSize(Twips::toPixels(7680), Twips::toPixels(7875));

    m_operation->ReceiveBox->setPlainText(QStringLiteral("<Ready>"));
    m_operation->TransmitBox->clear();
    // A fresh Session drops anything kept from an earlier load before the port is opened.
    m_session = Session{};
    showView(0);
    m_operation->Calibrationfrm->hide();

    m_session.SetupMode = setupMode;
    // In setup mode the supervisor is muted.
    m_supervisor.setMuted(setupMode);
    // If no port opens, the close step runs here and the caller must not show the window.
    if (!connectPort()) {
        closeStep();
        return false;
    }
    m_displayTimer.setInterval(PollIntervalMs);
    // The scan rate box starts at the default interval that the timer was just set to.
    m_operation->ScanRateBox->setText(QString::number(PollIntervalMs));
    m_info->createRoots();
    // The factory setup and serialize buttons appear only in setup mode.
    m_factorySetup->setVisible(setupMode);
    m_serialize->setVisible(setupMode);
    QueueCommand(Command::configuration());
    return true;
}

bool MainWindow::connectPort()
{
    // The connector is given a callback that stops the poll timer and turns scanning off.
    const bool opened = m_connector->ConnectPort([this] {
        m_displayTimer.stop();
        SetScan(false);
    });
    if (!opened)
        return false;
    // A fresh link may report a break again, so the broken-link guard is cleared here.
    m_linkBrokenShown = false;
    m_transmitter.setDevice(m_link.port());
    // The refresh requests are queued before scanning starts, so the first poll tick sends them.
    RefreshAll();
    SetScan(true);
    setPortChecks(m_connector->currentPort());
    return true;
}

void MainWindow::switchPort(int port)
{
    // The transmitter is stopped and detached before the port closes, so no write goes to a closed
    // device.
    m_transmitter.abort();
    m_transmitter.setDevice(nullptr);
    m_link.close();
    SetScan(false);
    setPortChecks(port);
    // The new port is saved and synced before reconnecting, so it is on record even if the
    // connection then fails.
    m_settings.setValue(QLatin1String(AppSettings::CommPort), QString::number(port));
    m_settings.sync();
    // If no port can be opened the window closes, which runs the close step.
    if (!connectPort())
        close();
}

// Port 1 checks Com 1, and any other value checks Com 2. For example, 2 or 3 both leave Com 2
// checked.
void MainWindow::setPortChecks(int port)
{
    m_commPort1->setChecked(port == 1);
    m_commPort2->setChecked(port != 1);
}

// An index whose tab data is not one of the three keys is ignored; for example, -1 gives an empty
// key.
void MainWindow::showView(int index)
{
    const QString key = m_tabs->tabData(index).toString();
    if (key != QLatin1String("Operation") && key != QLatin1String("Settings") && key != QLatin1String("Maintenance"))
        return;
    // When load calls this directly, the tab bar is brought in line. setCurrentIndex then emits
    // currentChanged, which calls back here with an index already current, so the call does not
    // loop.
    if (m_tabs->currentIndex() != index)
        m_tabs->setCurrentIndex(index);
    m_operation->setVisible(key == QLatin1String("Operation"));
    m_settingsView->setVisible(key == QLatin1String("Settings"));
    m_maintenance->setVisible(key == QLatin1String("Maintenance"));
}

// Only queues the line. It leaves when TransmitQueue next runs, on the poll tick or after Send.
void MainWindow::QueueCommand(const QString &line)
{
    m_queue.enqueue(line);
}

void MainWindow::TransmitQueue()
{
    m_transmitter.TransmitQueue();
}

void MainWindow::DecodeReplies()
{
    m_decoder->DecodeReplies(m_replies);
}

// The old version and serial entries are removed before the requests for them are queued.
void MainWindow::RefreshAll()
{
    QueueCommand(Command::configuration());
    QueueCommand(Command::status());
    m_info->removeVersionAndSerial();
    QueueCommand(Command::version());
    QueueCommand(Command::serialNumber());
}

void MainWindow::pollTick()
{
    // Each tick swaps the lamp between green and the palette's dark colour, so it blinks at the
    // scan rate.
    ScanLamp *lamp = m_operation->ScannerLED;
    lamp->setColor(lamp->color() == Indicator::Green ? QApplication::palette().color(QPalette::Dark)
                                                     : Indicator::Green);
    // While a run is still sending, a poll that waits to go out answers for
    // this tick too, so a rate faster than the line can carry builds no backlog.
    if (!(m_transmitter.isRunning() && m_queue.contains(Command::status())))
        QueueCommand(Command::status());
    // Transmit comes before decoding, so replies already framed are decoded on the same tick that
    // sends the next poll.
    TransmitQueue();
    DecodeReplies();
}

void MainWindow::SetScan(bool on)
{
    m_operation->ScanRadioOn->setChecked(on);
    m_operation->ScanRadioOff->setChecked(!on);
    // Turning scanning on keeps the status box's current background and only sets its text black.
    if (on) {
        m_displayTimer.start();
        Indicator::setColors(m_commStatus, Indicator::background(m_commStatus), Qt::black);
        m_operation->ScannerLED->setColor(Indicator::Green);
    } else {
        m_displayTimer.stop();
        m_operation->ScannerLED->setColor(Indicator::Red);
        // This text stays while scanning is off, because SetLinkStatus then does nothing.
        m_commStatus->setText(tr("SERVO COMMUNICATION OFF"));
        Indicator::setColors(m_commStatus, Indicator::Red, Indicator::White);
    }
}

void MainWindow::SetLinkStatus(LinkState state)
{
    // Reports are ignored while scanning is off, so a late good or stopped report cannot cover the
    // communication-off message.
    if (!m_operation->ScanRadioOn->isChecked())
        return;
    if (state == LinkState::Good) {
        Indicator::setText(m_commStatus, tr("SERVO COMMUNICATION GOOD"));
        Indicator::setColors(m_commStatus, Indicator::Green, Qt::black);
    } else {
        Indicator::setText(m_commStatus, tr("SERVO COMMUNICATION STOPPED"));
        Indicator::setColors(m_commStatus, Indicator::Red, Indicator::White);
    }
}

void MainWindow::onFrame(const QString &payload)
{
    // The reply is stored for the decoder before the supervisor hears that a frame arrived.
    m_replies.append(payload);
    m_supervisor.replyFramed();

    // The newest reply goes on top, behind an empty line; past the limit the
    // box keeps only its newest characters.
    QTextDocument *text = m_operation->ReceiveBox->document();
    // characterCount includes the document's closing paragraph separator, hence the minus one. For
    // example, at 1100 characters everything from position 512 onward is removed, leaving 512.
    if (text->characterCount() - 1 > ReceiveBoxLimit) {
        QTextCursor tail(text);
        tail.setPosition(ReceiveBoxKeep);
        tail.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        tail.removeSelectedText();
    }
    // A cursor made on the document starts at position 0, so the insert puts the new reply ahead
    // of all older text.
    QTextCursor top(text);
    top.insertText(QLatin1Char('\n') + payload);
    // The arrival of a reply clears the line that the transmitter echoed into the transmit box.
    m_operation->TransmitBox->clear();
}

void MainWindow::onLinkBroken(const QString &reason)
{
    // After the first report a break stays silent until connectPort clears the guard, and it stays
    // silent throughout the close step.
    if (m_closing || m_linkBrokenShown)
        return;
    m_linkBrokenShown = true;
    m_transmitter.abort();
    m_transmitter.setDevice(nullptr);
    m_link.close();
    SetScan(false);
    // The box names the current port and the reason given by the transmitter or the link.
    m_prompts->message(QString(),
                       tr("The link to the amplifier on COM %1 is broken.\n%2\n"
                          "Check the cable, then reconnect with Tools, Application Communications Port.")
                           .arg(m_connector->currentPort())
                           .arg(reason));
}

void MainWindow::onCommunicationErrorDue()
{
    // The web site comes from the settings, falling back to AppSettings::DefaultWebSite.
    const QString site = m_settings.value(QLatin1String(AppSettings::WebSite), QLatin1String(AppSettings::DefaultWebSite))
                             .toString();
    m_prompts->message(tr("Communication Error"), communicationErrorText(site));
    // The supervisor is told the box is closed only after the message call returns.
    m_supervisor.errorBoxClosed();
}

void MainWindow::onSend()
{
    const QString line = m_operation->TransmitBox->text();
    // An empty refusal means the line may be sent.
    const QString refusal = Transmitter::refusalReason(line);
    if (!refusal.isEmpty()) {
        m_prompts->message(QString(), tr("The command was not sent: %1").arg(refusal));
        return;
    }
    QueueCommand(line);
    // A typed command is sent and replies are decoded at once, without waiting for the next poll
    // tick.
    TransmitQueue();
    DecodeReplies();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The scan rate is checked whenever the user leaves the box, changed or
    // not; focus lost to a box or another window is not leaving it.
    if (watched == m_operation->ScanRateBox && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            validateScanRate();
    }
    // The event always goes on to the base class, so the box still loses focus normally.
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::validateScanRate()
{
    QLineEdit *box = m_operation->ScanRateBox;
    bool ok = false;
    const double rate = box->text().trimmed().toDouble(&ok);
    // Text that does not parse, or any value outside 100 to 5000, keeps the old interval. For
    // example, "50" or "abc" is refused.
    if (!ok || rate < 100 || rate > 5000) {
        m_prompts->message(tr("Scan Rate"), tr("The Scan Rate must be in the range of 100 to 5000 mS"));
        // The refocus is posted to run after the current focus change has finished, rather than
        // inside it.
        QTimer::singleShot(0, box, [box] { box->setFocus(Qt::OtherFocusReason); });
        return;
    }
    // The accepted rate is passed through Wire::roundHalfEven and cast to a whole millisecond
    // interval.
    m_displayTimer.setInterval(static_cast<int>(Wire::roundHalfEven(rate)));
}

void MainWindow::showNoHelp()
{
    m_prompts->message(windowTitle(),
                       tr("Unable to display Help Contents. There is no Help associated with this project."),
                       Prompts::Icon::Information);
}

void MainWindow::showAbout()
{
    AboutDialog about(AppVersion, *m_prompts, m_settings, this);
    about.exec();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The close step comes first. quit() then ends the event loop.
    closeStep();
    event->accept();
    QApplication::quit();
}

void MainWindow::closeStep()
{
    // Both a failed load and closeEvent call this step; m_closing makes it run only once.
    if (m_closing)
        return;
    m_closing = true;
    // Polling stops before the transmitter and link are shut down, so no tick queues or sends on a
    // closing port.
    m_displayTimer.stop();
    m_transmitter.abort();
    m_transmitter.setDevice(nullptr);
    m_link.close();

    const QWidgetList windows = QApplication::topLevelWidgets();
    // The other visible top-level windows are closed in reverse order of the list.
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        if (*it != this && (*it)->isVisible())
            (*it)->close();
    }
    // The geometry is stored in the units that load reads back through Twips::toPixels. A
    // minimized window's position is not saved.
    if (!isMinimized()) {
        m_settings.setValue(QLatin1String(AppSettings::MainLeft), QString::number(Twips::fromPixels(x())));
        m_settings.setValue(QLatin1String(AppSettings::MainTop), QString::number(Twips::fromPixels(y())));
        m_settings.setValue(QLatin1String(AppSettings::MainWidth), QString::number(Twips::fromPixels(width())));
        m_settings.setValue(QLatin1String(AppSettings::MainHeight), QString::number(Twips::fromPixels(height())));
        m_settings.sync();
    }
}
