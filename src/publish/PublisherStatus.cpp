/*
 * Builds the publisher's status line from a PublisherStatus snapshot. StatusSummary picks the
 * wording by connection state, and StatusText adds the queue figures only once a connection has
 * been made or is being retried.
 */
#include "publish/PublisherStatus.h"

namespace pelorane::publish {
namespace {

std::string QueueText(const PublisherStatus& status) {
    // With 3 queued, a bound of 64, a high water mark of 10 and none dropped, this gives " (queue
    // 3 of 64, at most 10, dropped 0)".
    return " (queue " + std::to_string(status.queued) + " of " + std::to_string(status.queueBound) +
           ", at most " + std::to_string(status.queueHighWater) + ", dropped " +
           std::to_string(status.dropped) + ")";
}

}  // namespace

std::string StatusSummary(const PublisherStatus& status) {
    switch (status.connection) {
        case Connection::WaitingForInverter:
            return "MQTT: waiting for the inverter's serial number before connecting to " +
                   status.broker;
        case Connection::Connecting:
            return "MQTT: connecting to " + status.broker;
        case Connection::Connected:
            // A refused message is shown after "; " only while connected.
            return "MQTT: connected to " + status.broker +
                   (status.refusal.empty() ? "" : "; " + status.refusal);
        case Connection::Retrying:
            return "MQTT: retrying " + status.broker + " in " +
                   std::to_string(status.retryInSeconds) + " s: " + status.lastError;
    }
    // Reached only for a value outside the four enumerators; the summary is then empty.
    return {};
}

std::string StatusText(const PublisherStatus& status) {
    const bool queueing =
        status.connection == Connection::Connected || status.connection == Connection::Retrying;
    return StatusSummary(status) + (queueing ? QueueText(status) : std::string());
}

}  // namespace pelorane::publish
