#pragma once

namespace pelorane::params {

// How an editor's text becomes a field value, and which prompt a parse error gives.
enum class FieldType { None, Real, SignedReal, Unsigned, Int, Text, Serial };

// How the value of a row's registers is shown. Two words are one value, the high word first.
enum class Show {
    Number,        // scaled by the register's scale
    Signed,        // as Number; with index numbering the word is signed
    Power,         // as Number; some firmware reports it unscaled
    PowerFactor,   // hundredths, "lagging" below 1 and "leading" above it
    Version,       // four BCD digits in hundredths (a number with index numbering)
    Model,         // the model name (a number with index numbering)
    Faults,        // one fault text per set bit of the value, into the list
    State,         // state text and icon
    Check,         // check box ticked when the value is not 0
    IslandCheck,   // as Check, ticked when the value is 0 with index numbering
    CurrentPair,   // two boxes: the value + 40 and the value - 35
    StandardName,  // twelve characters in six words
    StandardCode,  // a number kept to be written back
    Serial,        // twelve BCD digits in three words
    Manufacturer,  // eight BCD digits in two words
    Date,          // eight BCD digits in two words: yyyy then mmdd
    Clock,         // weekday and date from four clock words
    ScheduleTime,  // four BCD digits hhmm, shown "hh:mm"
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

// One register (or run of registers) of a parameter page: the boxes that show and edit it,
// where it is read and written in both numberings, and what the editor accepts. A page that
// only knows register numbering leaves the index columns empty. For a check row `display`
// is the check box itself.
struct ParameterRow {
    int display;
    int editor = -1;              // -1: shown only
    const char* label = nullptr;  // English; a front end shows MessageCatalogue::Label of it
    const char* field = nullptr;  // editor field, nullptr when there is none
    FieldType type = FieldType::None;
    Show show = Show::Number;
    Span index{};             // protocol types 0 and 1, read
    int writeIndex = -1;      // protocol types 0 and 1, written; -1 when not written by index
    Span reg{};               // protocol type 2
    int alsoRead = -1;        // protocol type 2: another register shown in the same boxes, or -1
    bool regWritten = false;  // protocol type 2: false for a register that is only read
    Range range{};
    const char* defaultText = nullptr;   // the editor's text before the inverter is read
    const char* workbookName = nullptr;  // the model workbook's name of its value per standard
    const char* group = nullptr;         // the part of the page the row sits in
    bool editorHidden = false;           // the editor (or check box) exists but is not shown
};

}  // namespace pelorane::params
