/*
 * Keeps at most one MQTT publisher and the last device, and forwards calls only while a publisher
 * exists.
 */
#include "publish/RestartablePublisher.h"

namespace pelorane::publish {

void CRestartablePublisher::Restart(const std::optional<CMqttPublisher::Settings>& settings,
                                    CMqttPublisher::StatusListener listener) {
    // The old publisher is destroyed before the new one is built.
    publisher_.reset();
    if (!settings) return;
    publisher_ = std::make_unique<CMqttPublisher>(*settings, std::move(listener));
    // The remembered device is replayed, so the new connection need not wait for identification.
    if (device_) publisher_->SetDevice(*device_);
}

void CRestartablePublisher::SetDevice(const DeviceInfo& device) {
    device_ = device;
    if (publisher_) publisher_->SetDevice(device);
}

void CRestartablePublisher::Publish(const CycleState& state) {
    if (publisher_) publisher_->Publish(state);
}

}  // namespace pelorane::publish
