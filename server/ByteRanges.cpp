/*
 * Turns a Range header into the list of byte ranges to send. ChooseRanges cuts the list at its
 * commas, Spec parses and clamps one element, and the surviving ranges are tested for overlap at
 * the end. One malformed element refuses the whole header, whereas a range beyond the file is
 * merely left out.
 */
#include "ByteRanges.h"

#include <algorithm>
#include <cctype>

namespace platform_server {

namespace {

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Decimal digits only, without overflow.
bool Number(std::string_view s, std::uint64_t &out)
{
    if (s.empty())
        return false;
    out = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        const std::uint64_t d = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, because unsigned arithmetic would wrap silently and a wrapped
        // value could pass as a valid offset.
        if (out > (UINT64_MAX - d) / 10)
            return false;
        out = out * 10 + d;
    }
    return true;
}

// One range-spec; false when it does not parse. `kept` is false for a
// well-formed range that lies beyond the file.
bool Spec(std::string_view spec, std::uint64_t size, ByteRange &r, bool &kept)
{
    const auto dash = spec.find('-');
    if (dash == std::string_view::npos)
        return false;
    const std::string_view a = spec.substr(0, dash), b = spec.substr(dash + 1);
    std::uint64_t first = 0, last = 0;
    if (a.empty()) {  // the last `b` bytes
        if (!Number(b, last))
            return false;
        // For a file of 1000 bytes "-300" gives 700 to 999, and "-5000" is cut to the whole file.
        // "-0" is well formed but selects nothing.
        kept = last > 0 && size > 0;
        if (kept)
            r = {size - std::min(last, size), size - 1};
        return true;
    }
    if (!Number(a, first))
        return false;
    if (b.empty()) {
        // An open end such as "500-" becomes the largest value, which the clamp below turns into
        // the last byte of the file.
        last = UINT64_MAX;
    } else if (!Number(b, last) || last < first) {
        return false;
    }
    // This also rules out an empty file, so size - 1 cannot wrap.
    kept = first < size;
    if (kept)
        r = {first, std::min(last, size - 1)};
    return true;
}

bool StartsWithBytes(std::string_view s)
{
    static constexpr std::string_view kUnit = "bytes=";
    if (s.size() < kUnit.size())
        return false;
    for (std::size_t i = 0; i < kUnit.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != kUnit[i])
            return false;
    return true;
}

}  // namespace

RangeChoice ChooseRanges(std::string_view header, std::uint64_t size, std::size_t maxRanges)
{
    header = Trim(header);
    if (header.empty())
        return {};
    const RangeChoice refused{RangeChoice::Unsatisfiable, {}};
    if (!StartsWithBytes(header))
        return refused;
    RangeChoice out{RangeChoice::Partial, {}};
    std::string_view rest = header.substr(6);
    std::size_t specs = 0;
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        const std::string_view spec = Trim(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        if (spec.empty())
            continue;  // empty list elements are allowed
        ByteRange r;
        bool kept = false;
        // Elements beyond the file count towards the limit too; empty ones do not.
        if (++specs > maxRanges || !Spec(spec, size, r, kept))
            return refused;
        if (kept)
            out.ranges.push_back(r);
    }
    if (out.ranges.empty())
        return refused;
    // A copy is sorted so that the answer keeps the order asked for. Once sorted, comparing
    // neighbours is enough: 0-99 with 100-199 passes, 0-100 with 100-199 is refused.
    std::vector<ByteRange> sorted = out.ranges;
    std::sort(sorted.begin(), sorted.end(), [](const ByteRange &x, const ByteRange &y) { return x.first < y.first; });
    for (std::size_t i = 1; i < sorted.size(); ++i)
        if (sorted[i].first <= sorted[i - 1].last)
            return refused;
    return out;
}

}  // namespace platform_server
