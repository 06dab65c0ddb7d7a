#pragma once

#include "platform/instance_channel.h"

#include <vector>

namespace glyphor::test {

// Records what a second start hands over and lets a test hand paths to the
// listening instance as another start would.
class FakeInstanceChannel : public InstanceChannel
{
public:
    bool Listen(std::function<void(const QStringList &)> received) override
    {
        m_received = std::move(received);
        return true;
    }

    bool Send(const QStringList &paths) override
    {
        sent.push_back(paths);
        return taken;
    }

    bool listening() const { return static_cast<bool>(m_received); }

    // Another start hands paths over.
    void deliver(const QStringList &paths) const
    {
        if (m_received)
            m_received(paths);
    }

    std::vector<QStringList> sent;
    bool taken = true;

private:
    std::function<void(const QStringList &)> m_received;
};

} // namespace glyphor::test
