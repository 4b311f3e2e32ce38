#pragma once

#include <memory>
#include <optional>

#include "publish/MqttPublisher.h"

namespace pelorane::publish {

// The program's one publisher, which new settings replace while monitoring goes on: the
// displays keep handing their cycles here, and a new connection learns the inverter at
// once instead of waiting for the next identification. User interface thread only.
class CRestartablePublisher final : public StatePublisher {
public:
    // Says "offline" on the old connection and starts one with `settings`, which tells
    // `listener`; nothing stops publishing. The old publisher's last words go to its own
    // listener.
    void Restart(const std::optional<CMqttPublisher::Settings>& settings,
                 CMqttPublisher::StatusListener listener);
    bool running() const { return publisher_ != nullptr; }

    void SetDevice(const DeviceInfo& device) override;
    void Publish(const CycleState& state) override;

private:
    std::optional<DeviceInfo> device_;
    std::unique_ptr<CMqttPublisher> publisher_;
};

}  // namespace pelorane::publish
