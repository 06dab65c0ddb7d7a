#pragma once

#include "platform/instance_channel.h"

#include <vector>

namespace glyphor::test {

// Records what a second start hands over and lets a test hand paths to the
// listening instance as another start would.
class FakeInstanceChannel : public InstanceChannel
{
public:
    bool Listen(std::function<void(const HandOver &)> received) override
    {
        m_received = std::move(received);
        return true;
    }

    bool Send(const HandOver &handOver) override
    {
        sent.push_back(handOver.paths);
        sentTokens.push_back(handOver.token);
        return taken;
    }

    bool listening() const { return static_cast<bool>(m_received); }

    // Another start hands paths over.
    void deliver(const QStringList &paths, const ActivationToken &token = {}) const
    {
        if (m_received)
            m_received({paths, token});
    }

    std::vector<QStringList> sent;
    std::vector<ActivationToken> sentTokens;
    bool taken = true;

private:
    std::function<void(const HandOver &)> m_received;
};

} // namespace glyphor::test
