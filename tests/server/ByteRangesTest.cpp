// The choice of what a Range header asks for, on files of known size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ByteRanges.h"

namespace {

using platform_server::ChooseRanges;
using platform_server::RangeChoice;

// Runs ChooseRanges over a table of headers and file sizes, and compares the kind of answer and
// the exact list of ranges. Both ends of a range are inclusive, so 0-9 is ten bytes and the last
// byte of a 100-byte file is 99. An empty or blank header means the whole file, and a usable one
// gives its ranges in the order asked. Malformed headers are expected to be Unsatisfiable with no
// ranges, just like ranges outside the file; they do not fall back to the whole file.
struct Case {
    const char *name;
    std::string header;
    std::uint64_t size;
    RangeChoice::Kind kind;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;  // first, last
};

TEST(ByteRangesTest, RangesAreClampedOrRefused)
{
    // A suffix counts from the end: -5 of 100 bytes starts at 100 - 5 = 95 and gives 95-99, and
    // -500 is cut to 0-99. A range starting past the end is dropped if another one remains, but
    // alone it is refused, while one malformed element refuses the whole header. Ranges 0-9 and
    // 10-19 touch and stay separate; 0-9 and 9-14 share byte 9 and are refused.
    // 18446744073709551615 is the largest 64-bit value and is clamped to 99; one more does not fit
    // and is refused.
    const Case cases[] = {
        {"no header", "", 100, RangeChoice::Whole, {}},
        {"blanks only", "  ", 100, RangeChoice::Whole, {}},
        {"one range", "bytes=0-9", 100, RangeChoice::Partial, {{0, 9}}},
        {"unit in capitals", "BYTES=0-9", 100, RangeChoice::Partial, {{0, 9}}},
        {"blanks around ranges", "bytes= 0-9 ,\t20-29 ", 100, RangeChoice::Partial, {{0, 9}, {20, 29}}},
        {"empty list elements", "bytes=,0-9,,", 100, RangeChoice::Partial, {{0, 9}}},
        {"order kept", "bytes=50-59,0-9", 100, RangeChoice::Partial, {{50, 59}, {0, 9}}},
        {"adjacent ranges", "bytes=0-9,10-19", 100, RangeChoice::Partial, {{0, 9}, {10, 19}}},
        {"end clamped", "bytes=90-1000", 100, RangeChoice::Partial, {{90, 99}}},
        {"open end", "bytes=90-", 100, RangeChoice::Partial, {{90, 99}}},
        {"suffix", "bytes=-5", 100, RangeChoice::Partial, {{95, 99}}},
        {"suffix past the start", "bytes=-500", 100, RangeChoice::Partial, {{0, 99}}},
        {"a range past the end is dropped", "bytes=0-9,200-300", 100, RangeChoice::Partial, {{0, 9}}},
        {"largest number", "bytes=0-18446744073709551615", 100, RangeChoice::Partial, {{0, 99}}},
        {"eight ranges",
         "bytes=0-0,2-2,4-4,6-6,8-8,10-10,12-12,14-14",
         100,
         RangeChoice::Partial,
         {{0, 0}, {2, 2}, {4, 4}, {6, 6}, {8, 8}, {10, 10}, {12, 12}, {14, 14}}},
        {"start past the end", "bytes=100-", 100, RangeChoice::Unsatisfiable, {}},
        {"empty file", "bytes=0-", 0, RangeChoice::Unsatisfiable, {}},
        {"suffix of an empty file", "bytes=-1", 0, RangeChoice::Unsatisfiable, {}},
        {"empty suffix", "bytes=-0", 100, RangeChoice::Unsatisfiable, {}},
        {"reversed", "bytes=9-0", 100, RangeChoice::Unsatisfiable, {}},
        {"nine ranges", "bytes=0-0,2-2,4-4,6-6,8-8,10-10,12-12,14-14,16-16", 100, RangeChoice::Unsatisfiable, {}},
        {"overlapping", "bytes=0-9,5-14", 100, RangeChoice::Unsatisfiable, {}},
        {"one byte shared", "bytes=0-9,9-14", 100, RangeChoice::Unsatisfiable, {}},
        {"overlapping out of order", "bytes=50-59,0-50", 100, RangeChoice::Unsatisfiable, {}},
        {"the whole file twice", "bytes=0-,-100", 100, RangeChoice::Unsatisfiable, {}},
        {"number too large", "bytes=0-18446744073709551616", 100, RangeChoice::Unsatisfiable, {}},
        {"sign", "bytes=+1-5", 100, RangeChoice::Unsatisfiable, {}},
        {"no dash", "bytes=5", 100, RangeChoice::Unsatisfiable, {}},
        {"dash only", "bytes=-", 100, RangeChoice::Unsatisfiable, {}},
        {"no ranges", "bytes=", 100, RangeChoice::Unsatisfiable, {}},
        {"another unit", "items=0-5", 100, RangeChoice::Unsatisfiable, {}},
        {"one bad range among good ones", "bytes=0-9,x,20-29", 100, RangeChoice::Unsatisfiable, {}},
    };
    for (const auto &t : cases) {
        // The last argument is the most ranges accepted: the row with eight passes and the row
        // with nine is refused as a whole, not cut to eight.
        const RangeChoice c = ChooseRanges(t.header, t.size, 8);
        EXPECT_EQ(t.kind, c.kind) << t.name;
        // Copied into pairs so that one comparison covers number, order and both ends; for Whole
        // and Unsatisfiable it also demands that no range is left in the result.
        std::vector<std::pair<std::uint64_t, std::uint64_t>> got;
        for (const auto &r : c.ranges)
            got.emplace_back(r.first, r.last);
        EXPECT_EQ(t.ranges, got) << t.name;
    }
}

}  // namespace
