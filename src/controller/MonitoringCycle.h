#pragma once

#include <atomic>
#include <optional>

#include "base/ModelFamily.h"

namespace pelorane::controller {

// The steps of the monitoring cycle and their order. The index protocols (single-phase
// family, types 0 and 1) read the model word once, then the measurement block again and
// again; the register scheme reads serial number, model, then three measurement blocks
// in turn. Written by the user interface thread, read by the poll thread.
class CMonitoringCycle {
public:
    struct Read {
        int reg;
        int count;
    };
    enum class Kind { Nothing, SerialNumber, Read };
    struct Request {
        Kind kind = Kind::Nothing;
        Read read{};
    };

    // The index scheme: the model word, then the measurement block.
    static constexpr Read kIndexModel{44, 2};
    static constexpr Read kIndexMeasurements{11, 31};
    // The register scheme after the serial number: the model, then power, energy and the
    // block with state and faults, whose size depends on the family.
    static constexpr Read kModel{40001, 2};
    static constexpr Read kPowerBlock{30001, 20};
    static constexpr Read kEnergyBlock{30021, 17};
    static constexpr int kStateBlock = 31001;

    explicit CMonitoringCycle(base::ModelFamily family) : family_(family) {}

    // What step `step` asks with this protocol type.
    Request RequestOf(int step, int protocolType) const;
    // The step to send now; remembered as the one outstanding.
    int TakeStep() {
        outstanding_ = step_.load();
        return outstanding_;
    }
    // The reply of the outstanding step is complete: true when it completed a cycle.
    bool Advance(int protocolType);
    // Identification is over: where the cycle starts for this protocol type.
    void StartAfterSerialNumber(int protocolType);

    int step() const { return step_; }

private:
    bool IndexScheme(int protocolType) const;

    const base::ModelFamily family_;
    std::atomic<int> step_{0};
    std::atomic<int> outstanding_{0};
};

}  // namespace pelorane::controller
