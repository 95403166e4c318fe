#pragma once

#include <QStringView>

#include <functional>

class InformationCenter;
class MaintenanceView;
class OperationView;
class ReplyStore;
class SettingsView;
struct Session;
struct StatusReply;

/// Applies the stored amplifier replies to the window, in arrival order. Each
/// step stands on its own: a step that fails puts the fallback calibration
/// counts in place and decoding goes on; nothing escapes and nothing is shown.
class ReplyDecoder
{
public:
    ReplyDecoder(Session &session, OperationView &operation, SettingsView &settings, MaintenanceView &maintenance,
                 InformationCenter &info);

    /// One decoding pass over every reply stored so far.
    void DecodeReplies(ReplyStore &store);

    /// Called for every status reply: the link is good.
    std::function<void()> setLinkGood;

    /// Extension points for the firmware-version rules, the HVAC display and
    /// the calibration follower; each is optional.
    std::function<void(QStringView payload)> onVersionReply;
    std::function<void()> onEndOfPass;
    std::function<void(const StatusReply &reply)> onHvacDisplay;
    std::function<void()> onNormalDisplay;
    std::function<void(const StatusReply &reply)> onCalibrationStatus;
    std::function<void()> onPassStart;

    /// Writes the fallback calibration counts into the four calibration boxes.
    void applyFallback();

private:
    void decodeStatus(QStringView payload);
    /// Runs one step; a step that reports failure or throws gets the fallback.
    void step(const std::function<bool()> &body);

    bool positionStep(const StatusReply &reply);
    bool commandStep(const StatusReply &reply);
    void switchSteps(const StatusReply &reply);
    void normalDisplay(const StatusReply &reply);
    void motorStep(const StatusReply &reply);

    Session &m_session;
    OperationView &m_operation;
    SettingsView &m_settings;
    MaintenanceView &m_maintenance;
    InformationCenter &m_info;
};
