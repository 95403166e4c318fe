#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

/// A pseudo-terminal pair standing in for a serial line: the code under test
/// opens slavePath() as its serial device; the test plays the far end on the
/// master side. What the code sends can be recorded with the arrival time of
/// every byte, on a thread of its own so that the event loop under test does
/// not delay the timestamps.
class PtyPair
{
public:
    struct Arrival
    {
        std::chrono::steady_clock::time_point time;
        char byte;
    };

    PtyPair()
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0)
            return;
        char name[128] = {};
        if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0
            || ::ptsname_r(m_master, name, sizeof name) != 0) {
            closeMaster();
            return;
        }
        m_slavePath = QString::fromLocal8Bit(name);
    }

    ~PtyPair()
    {
        stopRecording();
        closeMaster();
    }

    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    bool isValid() const { return m_master >= 0; }
    QString slavePath() const { return m_slavePath; }

    /// Sends bytes from the far end to whoever holds the slave side.
    bool send(const QByteArray &bytes)
    {
        return m_master >= 0 && ::write(m_master, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }

    /// The far end hangs up, as an unplugged USB adapter does.
    void closeMaster()
    {
        stopRecording();
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }

    void startRecording()
    {
        if (m_reader.joinable() || m_master < 0)
            return;
        m_stop = false;
        m_reader = std::thread([this] { record(); });
    }

    void stopRecording()
    {
        if (!m_reader.joinable())
            return;
        m_stop = true;
        m_reader.join();
    }

    std::vector<Arrival> arrivals() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_arrivals;
    }

    QByteArray received() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        QByteArray bytes;
        for (const Arrival &a : m_arrivals)
            bytes.append(a.byte);
        return bytes;
    }

private:
    void record()
    {
        while (!m_stop) {
            pollfd p{m_master, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0)
                continue;
            char buffer[256];
            const ssize_t n = (p.revents & POLLIN) ? ::read(m_master, buffer, sizeof buffer) : -1;
            if (n <= 0) {
                // No slave open (yet, or any more): nothing to read.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            const auto now = std::chrono::steady_clock::now();
            std::lock_guard<std::mutex> lock(m_mutex);
            for (ssize_t i = 0; i < n; ++i)
                m_arrivals.push_back({now, buffer[i]});
        }
    }

    int m_master = -1;
    QString m_slavePath;
    std::thread m_reader;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::vector<Arrival> m_arrivals;
};
