#pragma once

#include "commandqueue.h"
#include "linksupervisor.h"
#include "replyframer.h"
#include "replystore.h"
#include "serialport.h"
#include "session.h"
#include "transmitter.h"

#include <QMainWindow>
#include <QTimer>

#include <memory>

class AboutDialog;
class InformationCenter;
class MaintenanceView;
class OperationView;
class PortConnector;
class Prompts;
class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QSettings;
class QTabBar;
class ReplyDecoder;
class SettingsView;

/// The main window: builds the shell (title, tab strip, menus, status bar),
/// holds the session state and wires the views to the amplifier link.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr int PollIntervalMs = 300;
    static inline const QString AppVersion = QStringLiteral("3.29.36");
    static inline const QString AppTitle = QStringLiteral("TarvekServo");

    MainWindow(QSettings &settings, Prompts *prompts = nullptr, QWidget *parent = nullptr);
    ~MainWindow() override;

    /// The load step. False when the user gave up choosing a port: the close
    /// step has then run and the window must not be shown.
    bool load(bool setupMode);

    void QueueCommand(const QString &line);
    void TransmitQueue();
    void DecodeReplies();
    void RefreshAll();
    void SetScan(bool on);
    enum class LinkState { Good, Stopped };
    void SetLinkStatus(LinkState state);

    Session &session() { return m_session; }
    const CommandQueue &commandQueue() const { return m_queue; }
    SerialLink &serialLink() { return m_link; }
    QTimer &displayTimer() { return m_displayTimer; }
    OperationView *operationView() const { return m_operation; }
    SettingsView *settingsView() const { return m_settingsView; }
    MaintenanceView *maintenanceView() const { return m_maintenance; }
    InformationCenter *informationCenter() const { return m_info; }

    /// Runs the poll tick at once (the timer's own slot).
    void pollTick();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildShell();
    void buildMenus();
    void showView(int index);
    void connectLink();
    bool connectPort();
    void switchPort(int port);
    void onFrame(const QString &payload);
    void onLinkBroken(const QString &reason);
    void onCommunicationErrorDue();
    void onSend();
    void validateScanRate();
    void showNoHelp();
    void showAbout();
    void closeStep();
    void setPortChecks(int port);

    QSettings &m_settings;
    std::unique_ptr<Prompts> m_ownPrompts;
    Prompts *m_prompts = nullptr;
    Session m_session;

    // The amplifier link.
    SerialLink m_link;
    CommandQueue m_queue;
    Transmitter m_transmitter{m_queue};
    ReplyFramer m_framer;
    ReplyStore m_replies;
    LinkSupervisor m_supervisor;
    QTimer m_displayTimer;
    std::unique_ptr<PortConnector> m_connector;

    // Widgets.
    OperationView *m_operation = nullptr;
    SettingsView *m_settingsView = nullptr;
    MaintenanceView *m_maintenance = nullptr;
    InformationCenter *m_info = nullptr;
    std::unique_ptr<ReplyDecoder> m_decoder;
    QTabBar *m_tabs = nullptr;
    QLineEdit *m_commStatus = nullptr;
    QPushButton *m_factorySetup = nullptr;
    QPushButton *m_serialize = nullptr;
    QLabel *m_clock = nullptr;
    QTimer m_clockTimer;
    QAction *m_commPort1 = nullptr;
    QAction *m_commPort2 = nullptr;

    bool m_closing = false;          ///< the close step has run
    bool m_linkBrokenShown = false;  ///< guards the broken-link box against a second report
};
