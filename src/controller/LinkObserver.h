#pragma once

#include <string>

#include "controller/LinkPhase.h"

namespace pelorane::controller {

// What the front end hears of the link, on the user interface thread and in order: every
// change of the phase, and the lines of the detection list while a search is shown. The
// front end shows the detection list when a search starts probing and opens the parameter
// dialog when the dialog phase begins; the controller itself never shows a dialog, so no
// modal loop ever runs on top of its work.
class LinkObserver {
public:
    virtual ~LinkObserver() = default;
    virtual void OnLinkPhase(LinkPhase phase) = 0;
    virtual void OnDetectLine(const std::string& text) = 0;
};

}  // namespace pelorane::controller
