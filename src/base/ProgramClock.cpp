/*
 * Picks the program's clock from a scale text: a scaled clock for a valid scale, otherwise the
 * machine's.
 */
#include "base/ProgramClock.h"

#include <charconv>
#include <string_view>

#include "base/ScaledClock.h"
#include "base/SystemClock.h"

namespace pelorane::base {
namespace {

constexpr double kMaxScale = 1000;

}  // namespace

std::unique_ptr<Clock> MakeProgramClock(const char* scaleText) {
    const std::string_view text = scaleText ? scaleText : "";
    double scale = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), scale);
    // The whole text must parse. "10x" leaves end short and "" fails, so both give the system
    // clock, as does any scale of 1 or below or above kMaxScale. Example: "50" gives a clock
    // running 50 times as fast.
    if (ec == std::errc() && end == text.data() + text.size() && scale > 1 && scale <= kMaxScale) {
        return std::make_unique<CScaledClock>(scale);
    }
    return std::make_unique<SystemClock>();
}

}  // namespace pelorane::base
