#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "base/Clock.h"
#include "base/SerialBytes.h"
#include "sim/DayModel.h"
#include "sim/RegisterImage.h"
#include "sim/SimConfig.h"

namespace pelorane::sim {

// One inverter on the far side of the wire: takes request frames (checksum already
// verified) and builds its replies. Thread-safe: the serving thread and tests or the
// command line may call it at the same time.
class CInverterSim {
public:
    CInverterSim(const SimConfig& config, const base::Clock& clock);

    const SimConfig& config() const { return config_; }
    // Address bytes at the head of every frame: 6 for protocol type 0, else 1.
    int AddressLength() const;

    // True for frames addressed to this inverter, and for the discovery read of its type
    // at the probe address (six 0x99 bytes, 255 or 0).
    bool Accepts(std::span<const uint8_t> frame);
    // The complete reply frame, checksum included, to an accepted frame.
    std::vector<uint8_t> Handle(std::span<const uint8_t> frame);
    // A Modbus exception reply to the frame, without doing what it asks.
    std::vector<uint8_t> ExceptionReply(std::span<const uint8_t> frame, uint8_t code) const;

    // The register as a reply would carry it now, in the numbering of the protocol type.
    std::optional<uint16_t> ReadRegister(int reg);
    // The whole image, or its settings, as replies would carry it now: for comparing what
    // a series of writes changed.
    std::map<int, uint16_t> Image(ImagePart part = ImagePart::All);
    // Puts a value into the image without a request (see CRegisterImage::Set).
    bool SetRegister(int reg, uint16_t value);
    // The highest register a read or register write frame reaches, in the numbering of the
    // protocol type; nothing for coils and for addresses that name no register.
    std::optional<int> LastRegisterOf(std::span<const uint8_t> frame) const;
    LiveValues Live();
    std::tm InverterClock();
    base::SerialBytes SerialBytes();
    uint8_t SlaveAddress();
    // Device faults: the fault words the inverter reports; non-zero stops production.
    void SetFaultWords(uint32_t fault1, uint16_t fault2);

private:
    void Catch();
    std::vector<uint8_t> OwnAddress() const;
    bool IsDiscoveryRead(std::span<const uint8_t> frame) const;
    std::vector<uint8_t> HandleRead(std::span<const uint8_t> frame);
    std::vector<uint8_t> HandleWrite(std::span<const uint8_t> frame);
    std::vector<uint8_t> HandleCoil(std::span<const uint8_t> frame);

    const SimConfig config_;
    std::mutex mutex_;
    CDayModel model_;
    CRegisterImage image_;
};

}  // namespace pelorane::sim
