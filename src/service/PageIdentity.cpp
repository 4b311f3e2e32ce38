/*
 * Builds a device identity from the text displays of a dialog's pages. The family and protocol
 * type come from the caller, while the serial number, model and firmware versions are picked out
 * by box label. Pages and boxes are visited in order, so a later serial or model box overwrites an
 * earlier one.
 */
#include "service/PageIdentity.h"

#include <algorithm>
#include <cctype>

#include "params/PageView.h"
#include "params/ParameterPage.h"

namespace pelorane::service {
namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The version boxes of the pages: "Software version", "Hardware Ver.", "DSP Soft"...
bool IsVersionLabel(const std::string& label) {
    const std::string lower = Lower(label);
    return lower.find("version") != std::string::npos || lower.find("ver.") != std::string::npos ||
           lower.find("soft") != std::string::npos;
}

}  // namespace

DeviceIdentity IdentityOfPages(const std::vector<ShownPage>& pages, base::ModelFamily family,
                               int protocolType) {
    DeviceIdentity identity;
    identity.family = family;
    identity.protocolType = protocolType;
    for (const ShownPage& shown : pages) {
        for (const params::DisplayEntry& display : shown.page->Displays()) {
            if (display.kind != params::DisplayEntry::Kind::Text) continue;
            const std::string text = shown.view->Text(display.control);
            // Labels match exactly here, and these tests come first, so serial and model boxes
            // never end up in firmware.
            if (display.label == "SN" || display.label == "S.N.") {
                identity.serialNumber = text;
            } else if (display.label == "model") {
                identity.model = text;
            } else if (IsVersionLabel(display.label)) {
                identity.firmware.push_back(display.label + ": " + text);
            }
        }
    }
    return identity;
}

}  // namespace pelorane::service
