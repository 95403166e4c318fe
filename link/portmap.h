#pragma once

#include <QString>

class QSettings;

/// The device path behind port number n ("COM<n>"): the value of key COM<n> in
/// group [Ports], or /dev/ttyS<n-1> when that key is absent or blank, so COM1
/// and COM2 reach the first two on-board serial ports unless the technician
/// names another device (a USB adapter, a by-id link). A number below 1 has no
/// device and gives an empty string.
QString devicePathFor(QSettings &settings, int portNumber);
