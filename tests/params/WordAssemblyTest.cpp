/*
 * Checks WordAssembly, which gathers the words of one value by their position in it: Take reports
 * the value complete only once positions 0 to count minus one have arrived in order, Value joins
 * them high word first, word returns each stored word, and Restart throws away what was gathered.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "params/WordAssembly.h"

namespace pelorane::params {
namespace {

// A run of words as a reply delivers them: (position in the value, word).
using Delivery = std::vector<std::pair<int, uint16_t>>;

TEST(WordAssemblyTest, TakesAValueOnlyWhenEveryWordCameInOrder) {
    struct Case {
        const char* what;
        int count;
        Delivery words;
        bool complete;  // after the last word
        uint32_t value;
    };
    // Worked example for "two words, high first": 0x0001 then 0x86A0 join to 0x000186A0, which is
    // 100000. A position 0 word always starts over, and a count of 7 never completes even with
    // every word in order.
    const Case cases[] = {
        {"one word", 1, {{0, 0x1234}}, true, 0x1234},
        {"two words, high first", 2, {{0, 0x0001}, {1, 0x86A0}}, true, 100000},
        {"the first word missing", 2, {{1, 0x86A0}}, false, 0},
        {"a word out of place", 3, {{0, 1}, {2, 3}}, false, 0},
        {"a gap keeps the rest out", 3, {{0, 1}, {2, 3}, {1, 2}}, false, 0},
        {"a new first word starts over", 2, {{0, 7}, {0, 0x0002}, {1, 0x0003}}, true, 0x00020003},
        {"more words than it holds",
         7,
         {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}},
         false,
         0},
    };
    // Each case gets a fresh assembly, so no case's words carry into the next.
    for (const Case& c : cases) {
        WordAssembly assembly;
        bool complete = false;
        for (const auto& [position, word] : c.words)
            complete = assembly.Take(position, c.count, word);
        EXPECT_EQ(complete, c.complete) << c.what;
        // Value is checked only for complete cases, since an incomplete assembly has no value to
        // compare.
        if (c.complete) {
            EXPECT_EQ(assembly.Value(c.count), c.value) << c.what;
        }
    }
}

TEST(WordAssemblyTest, ARestartNeedsAFirstWordAgain) {
    WordAssembly assembly;
    ASSERT_FALSE(assembly.Take(0, 2, 0x0001));
    assembly.Restart();
    EXPECT_FALSE(assembly.Take(1, 2, 0x0002)) << "the second word without its first";
}

TEST(WordAssemblyTest, KeepsTheWordsOfALongValue) {
    WordAssembly assembly;
    const uint16_t name[] = {0x4153, 0x3437, 0x3737, 0x2020, 0x2020, 0x2020};
    bool complete = false;
    // All six words are delivered in order, so the last Take must report the value complete.
    for (int i = 0; i < 6; ++i) complete = assembly.Take(i, 6, name[i]);
    ASSERT_TRUE(complete);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(assembly.word(i), name[i]) << i;
}

}  // namespace
}  // namespace pelorane::params
