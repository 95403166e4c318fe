#pragma once

#include <QStringView>

#include <functional>

struct Session;
class SettingsView;
class MaintenanceView;

/// Spreads a configuration ("D") reply over the Settings and Maintenance
/// views and the session's register copies. Every step is tried on its own: a
/// step that cannot be done (a garbled register, calibration counts without a
/// number or with nothing between them) changes nothing, calls stepFailed and
/// the next step runs. It sends nothing; the caller keeps
/// session.ReplyProcessingDone false meanwhile, so the switches stay quiet.
void applyConfigurationReply(QStringView payload, Session &session, SettingsView &settings,
                             MaintenanceView &maintenance, const std::function<void()> &stepFailed);
