#pragma once

namespace pelorane::params {

// How an editor's text becomes a field value, and which prompt a parse error gives.
enum class FieldType { None, Real, SignedReal, Unsigned, Int, Text, Serial };

// How the value of a row's registers is shown.
enum class Show {
    Number,        // scaled by the register's scale
    Signed,        // as Number; with index numbering the word is signed
    Power,         // as Number; some firmware reports it unscaled
    Version,       // four BCD digits in hundredths with register numbering
    Model,         // the model name with register numbering, a number with indexes
    Faults,        // one fault text per set bit of the 32-bit value
    State,         // state text and icon
    Check,         // check box ticked when the value is not 0
    IslandCheck,   // as Check, ticked when the value is 0 with index numbering
    CurrentPair,   // two boxes: the value + 40 and the value - 35
    StandardName,  // twelve characters in six words
    StandardCode,  // a number kept to be written back
    Serial,        // twelve BCD digits in three words
    Manufacturer,  // eight BCD digits in two words
};

// Whole-number ranges are checked on the value with its fraction dropped. A bound taken
// from another field is the larger of that field's value and `low`.
enum class RangeKind { None, Whole, Real };
struct Range {
    RangeKind kind = RangeKind::None;
    double low = 0;
    double high = 0;
    const char* lowerField = nullptr;
};

// Registers of a row: the first and the number of words, the first word the most
// significant. first < 0: the row has no register in this numbering.
struct Span {
    int first = -1;
    int words = 1;
    bool present() const { return first >= 0; }
};

// One register of a parameter page: the boxes that show and edit it, where it is read and
// written in both numberings, and what the editor accepts.
struct ParameterRow {
    int display;
    int editor;  // -1: shown only
    const char* label;
    const char* field;  // editor field, nullptr when there is none
    FieldType type;
    Show show;
    Span index;      // protocol types 0 and 1, read
    int writeIndex;  // protocol types 0 and 1, written; -1 when not written by index
    Span reg;        // protocol type 2
    int alsoRead;    // protocol type 2: another register shown in the same boxes, or -1
    bool regWritten; // protocol type 2: false for a register that is only read
    Range range;
    const char* defaultText;  // the editor's text before the inverter is read, or nullptr
};

}  // namespace pelorane::params
