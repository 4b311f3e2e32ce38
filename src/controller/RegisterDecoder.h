#pragma once

#include <string>

#include "base/ModelFamily.h"
#include "link/ExchangeRecord.h"
#include "store/TestResult.h"

namespace pelorane::controller {

// What the monitor makes of a read reply: every word goes into the store under its register,
// with that register's scale, and the block it came from says which part of the Power view
// it refreshes when someone else (the parameter dialog) read it.
class CRegisterDecoder {
public:
    enum class Refresh {
        Nothing,
        Sample,   // the index scheme's measurement block: the whole sample
        Power,    // the register scheme's power block
        Energy,   // the register scheme's energy block
        History,  // the register scheme's last block: only the history may be due
    };

    explicit CRegisterDecoder(base::ModelFamily family) : family_(family) {}

    // The firmware text changes the scale of some registers of type 0.
    void Store(const link::InverterReply& reply, int protocolType, const std::string& firmware,
               store::CTestResult& store) const;
    Refresh RefreshOf(const link::InverterReply& reply, int protocolType) const;

private:
    bool IndexScheme(int protocolType) const;

    const base::ModelFamily family_;
};

}  // namespace pelorane::controller
