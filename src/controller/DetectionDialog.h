#pragma once

#include <string>

namespace pelorane::controller {

// The modal "Communication detecting" dialog as the front ends drive it: shown while a search
// probes, closed when the link's phase moves on. User interface thread only.
class DetectionDialog {
public:
    enum Result : int { kClosedByAnswer = 0, kAbort = 1, kCancel = 2 };

    virtual ~DetectionDialog() = default;
    // Runs until the user or Close ends it; posted tasks keep running meanwhile.
    virtual int Exec() = 0;
    virtual void AddDetectLine(const std::string& text) = 0;
    virtual void Close(int result) = 0;
};

}  // namespace pelorane::controller
