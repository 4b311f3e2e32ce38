/*
 * Decodes read replies for the monitor. Store walks each word of a reply, takes its register and
 * that register's firmware-dependent scale, and files it under the index or the numbered scheme.
 * RefreshOf maps the reply's first register to the part of the Power view it refreshes.
 */
#include "controller/RegisterDecoder.h"

#include "controller/MonitoringCycle.h"
#include "link/RegisterMap.h"

namespace pelorane::controller {

// The index scheme holds only for single-phase models with a protocol type other than 2; every
// other family, and type 2, store numbered words.
bool CRegisterDecoder::IndexScheme(int protocolType) const {
    return family_ == base::ModelFamily::SinglePhase && protocolType != 2;
}

void CRegisterDecoder::Store(const link::InverterReply& reply, int protocolType,
                             const std::string& firmware, store::CTestResult& store) const {
    for (size_t i = 0; i < reply.words.size(); ++i) {
        const int reg = reply.RegisterOf(i);
        // The scale is looked up per word, since it depends on the register and not only on the
        // reply.
        const float scale = link::ScaleWithFirmware(family_, protocolType, reg, firmware);
        if (IndexScheme(protocolType)) {
            store.StoreIndexedWord(reg, reply.words[i], scale);
        } else {
            store.StoreNumberedWord(reg, reply.words[i], scale);
        }
    }
}

CRegisterDecoder::Refresh CRegisterDecoder::RefreshOf(const link::InverterReply& reply,
                                                      int protocolType) const {
    const int first = reply.firstRegister;
    // Only the first register is compared, so a reply that starts elsewhere refreshes nothing even
    // if it spans one of these blocks.
    if (protocolType != 2) {
        return first == CMonitoringCycle::kIndexMeasurements.reg ? Refresh::Sample
                                                                 : Refresh::Nothing;
    }
    if (first == CMonitoringCycle::kPowerBlock.reg) return Refresh::Power;
    if (first == CMonitoringCycle::kEnergyBlock.reg) return Refresh::Energy;
    if (first == CMonitoringCycle::kStateBlock) return Refresh::History;
    return Refresh::Nothing;
}

}  // namespace pelorane::controller
