#pragma once

namespace pelorane::params {

// How far a page's first read of the inverter has got, counted in read requests: each one
// takes about the same time, since the idle wait before it outweighs its few dozen bytes at
// 9600 baud, while the registers of one request number from 1 to 37.
struct ReadProgress {
    enum class State {
        Reading,  // `done` of `planned` requests answered so far
        Ended,    // every register has been read once and the editors hold the inverter's values
        Failed,   // the inverter did not answer a request; a page that reads on may still end it
    };
    State state = State::Reading;
    int done = 0;
    int planned = 0;
    bool operator==(const ReadProgress&) const = default;
};

}  // namespace pelorane::params
