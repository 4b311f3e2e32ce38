#pragma once

#include <array>

namespace pelorane::link {

// The inverter's register blocks in 3xxxx/4xxxx numbering. Rows 1 to 3 are input
// registers (function 4), rows 4 to 13 holding registers (function 3, written with 16).
struct RegisterBlock {
    int first;
    int count;
    int end() const { return first + count; }  // one past the last register
    bool Contains(int reg) const { return reg >= first && reg < end(); }
};

inline constexpr std::array<RegisterBlock, 13> kRegisterBlocks{{
    {30001, 37},
    {30201, 100},
    {31001, 28},
    {40001, 12},
    {40101, 9},
    {40201, 22},
    {40301, 6},
    {40401, 40},
    {40501, 20},
    {41001, 65},
    {41101, 27},
    {41201, 64},
    {43001, 28},
}};

inline constexpr int kInputBlockRows = 3;

}  // namespace pelorane::link
