#pragma once

namespace pelorane::base {

// Every text of the program that reads differently in another language. The arguments of
// a message are numbered from %1; the comment of each group says what they hold.
enum class MessageId {
    // A value typed into an editor is refused: %1 and %2 the bounds, %3 the field.
    OutsideWholeRange,  // the range is checked on the value's whole part
    OutsideRange,
    // A text that is no value of its editor: %1 the field.
    NotWhole,
    NotNumber,
    NotUnsignedWhole,
    SerialTooLong,
    // Labels of the pages' register tables, found by their English text.
    RemoteSwitchEnableLabel,
    RemoteSwitchLabel,
    // A write or command that did not go: %1 why.
    NothingSent,
    Count  // no message: the number of ids
};

inline constexpr int kMessageCount = static_cast<int>(MessageId::Count);

}  // namespace pelorane::base
