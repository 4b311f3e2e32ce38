#pragma once

#include <span>
#include <vector>

#include "params/InvComSet.h"

namespace pelorane::params::testing {

// A page that reads block b at register base + 100 * (b + 1), 2 words, and sends write w
// of a sequence to base + 500 + w.
class TestPage final : public CInvComSet {
public:
    TestPage(ExchangeLink& link, int blocks, int base = 0) : CInvComSet(link), base_(base) {
        SetBlockCount(blocks);
    }

    // After a time-out the engine makes the link ready and reads on.
    void Recover() { SetRecovering(true); }

    void OnTimeOut() override { ++timeOutsTold; }

    std::vector<int> decoded;
    std::vector<bool> done;
    int abandoned = 0;
    int timeOutsTold = 0;

protected:
    void DecodeWord(int reg, uint16_t) override { decoded.push_back(reg); }
    bool ExecuteStep(const Step& step) override {
        switch (step.operation) {
            case kReadCycle:
                return link().RequestRead(base_ + 100 * (step.blockIndex + 1), 2);
            case kWriteSet: {
                const uint16_t value = static_cast<uint16_t>(step.subOperation);
                return link().RequestWrite(base_ + 500 + step.writeIndex, std::span(&value, 1));
            }
            case kClearEnergy:
                return link().RequestClearEnergy();
            default:
                return link().RequestSelfTest();
        }
    }
    void OperationDone(bool finished) override { done.push_back(finished); }
    void OperationAbandoned() override { ++abandoned; }

private:
    const int base_;
};

}  // namespace pelorane::params::testing
