// The Range header of a file request: which bytes of a file of known size to
// send. Only the bytes unit is understood. Ranges are clamped to the file;
// those that start beyond it are dropped. A header that does not parse, that
// leaves no range, that asks for more than `maxRanges` ranges or for ranges
// that overlap is unsatisfiable (416): an answer never holds a byte of the
// file twice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace platform_server {

struct ByteRange {
    std::uint64_t first = 0, last = 0;  // inclusive
    std::uint64_t Length() const { return last - first + 1; }
};

struct RangeChoice {
    enum Kind { Whole, Partial, Unsatisfiable } kind = Whole;
    std::vector<ByteRange> ranges;  // Partial: in the order asked for
};

// `header` is the Range header's value; empty when the request has none.
RangeChoice ChooseRanges(std::string_view header, std::uint64_t size, std::size_t maxRanges);

}  // namespace platform_server
