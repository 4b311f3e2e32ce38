#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/ModelFamily.h"
#include "base/SerialBytes.h"

namespace pelorane::link {

// Scale factor s of a register: the shown value of a raw word w is w / |s|, with w signed
// when s < 0. 0 means no numeric display; -1 is returned outside the tables.
// Protocol types 0 and 1 number registers by index, type 2 by 3xxxx/4xxxx register; a
// 3xxxx/4xxxx register number has the scale of type 2 whatever the type.
float ScaleOf(base::ModelFamily family, int protocolType, int reg);

// Some firmware releases report register 23 unscaled.
bool HasUnscaledRegister23(std::string_view firmwareText);
float ScaleWithFirmware(base::ModelFamily family, int protocolType, int reg,
                        std::string_view firmwareText);

std::string FormatScaled(int word, float scale);
// The digits FormatScaled shows after the point for the scale; -1 for a scale it cannot show.
int DecimalsOfScale(float scale);
// The raw word for a shown value: rounded half away from zero, low 16 bits. It does not
// range-check: callers check the value against the editor's limits first.
uint16_t ScaledToRaw(base::ModelFamily family, int protocolType, int reg, float value);

// Rated power in watts from the top nibble of the model word; an unknown code is
// returned as it is.
int RatedPowerOf(base::ModelFamily family, uint16_t modelWord);
std::string ModelText(base::ModelFamily family, uint16_t modelWord);

std::string SerialText(const base::SerialBytes& serial);
std::string AsciiPairText(const std::array<uint16_t, 6>& words);
std::string BcdWordText(uint16_t word);
uint16_t ToBcdWord(int16_t value);
// "V5.12" for the word 512.
std::string FirmwareText(uint16_t word);

}  // namespace pelorane::link
