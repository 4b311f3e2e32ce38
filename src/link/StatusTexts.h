#pragma once

#include <string>

#include "base/ModelFamily.h"

namespace pelorane::link {

// Fault texts by bit number 0 to 31, then state texts from 32 on. Protocol type 2 has its
// own table (with the three-phase texts from 38 on); types 0 and 1 share the legacy one.
// An index outside the table gives an empty text.
std::string StatusText(int index, int protocolType);

// Index of the state text for a state word, or -1 when the code has no text.
int StateTextIndex(int stateCode, int protocolType);
// The three-phase pages read the state from entries 86 on, after mapping 2 to 3, 8 to 5
// and 128 to 2; -1 when the code has no text.
int ThreePhaseStateTextIndex(int stateCode);
// The state text of a state word for the model family and protocol type; empty if none.
std::string StateText(base::ModelFamily family, int protocolType, int stateCode);

}  // namespace pelorane::link
