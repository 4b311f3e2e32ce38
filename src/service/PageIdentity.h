#pragma once

#include <vector>

#include "service/DeviceIdentity.h"

namespace pelorane::params {
class CParameterPage;
class PageView;
}  // namespace pelorane::params

namespace pelorane::service {

struct ShownPage {
    const params::CParameterPage* page;
    const params::PageView* view;
};

// The inverter's identity as the pages of a dialog show it after a read cycle: the serial
// number and model from their display boxes, and every firmware version box as
// "label: version", in page order.
DeviceIdentity IdentityOfPages(const std::vector<ShownPage>& pages, base::ModelFamily family,
                               int protocolType);

}  // namespace pelorane::service
