#pragma once

namespace pelorane::base {

// Chosen per executable at start-up; selects register translation, scale tables and pages.
enum class ModelFamily : int { SinglePhase = 0, ThreePhase = 1 };

}  // namespace pelorane::base
