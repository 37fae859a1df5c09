// The table of frame types: every line's message survives the trip through
// its own encoder and decoder, as the frame type the table gives it.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "Linkhaven25/Frames.h"

namespace {

using namespace Wirefold2::wire;

// Gives every field of a message a distinct value. One-byte fields keep
// their defaults: they hold the kinds, results and scopes whose ranges the
// decoders check.
class FieldFiller {
public:
    static constexpr bool kReading = true;

    template <class T>
    FieldFiller &U8(T &)
    {
        return *this;
    }
    template <class T>
    FieldFiller &U16(T &v)
    {
        v = static_cast<T>(Next());
        return *this;
    }
    template <class T>
    FieldFiller &U32(T &v)
    {
        v = static_cast<T>(Next() * 65599u);
        return *this;
    }
    template <class T>
    FieldFiller &I32(T &v)
    {
        v = static_cast<T>(-static_cast<int>(Next()));
        return *this;
    }
    template <class T>
    FieldFiller &I64(T &v)
    {
        v = static_cast<T>(-static_cast<long long>(Next()) * (1ll << 33));
        return *this;
    }
    FieldFiller &Str(std::string &s, std::size_t maxLen)
    {
        s = ("s" + std::to_string(Next()) + "\xb0\xa1").substr(0, maxLen);
        return *this;
    }
    template <std::size_t N>
    FieldFiller &Text(char (&field)[N])
    {
        CopyText(field, N, "t" + std::to_string(Next()));
        return *this;
    }
    template <class T, class Each>
    FieldFiller &List(std::vector<T> &v, std::size_t, std::size_t, Each each)
    {
        v.assign(2, T{});
        for (auto &e : v)
            each(e);
        return *this;
    }
    FieldFiller &Bytes(std::vector<std::uint8_t> &v, std::size_t)
    {
        v = {1, 0, static_cast<std::uint8_t>(Next())};
        return *this;
    }
    template <class C, class T, std::size_t N>
    FieldFiller &U32Array(C &count, T (&array)[N], std::size_t)
    {
        count = 2;
        array[0] = Next();
        array[1] = Next();
        return *this;
    }
    FieldFiller &Reserved(std::size_t) { return *this; }
    FieldFiller &Check(bool, const char *) { return *this; }

private:
    unsigned Next() { return ++m_n; }
    unsigned m_n = 0;
};

TEST(FrameTable, EveryLineRoundTripsItsMessage)
{
    int lines = 0;
    Frames::ForEach([&](auto route) {
        using R = decltype(route);
        ++lines;
        typename R::Message sent;
        FieldFiller fill;
        sent.Fields(fill);
        const Payload bytes = sent.Encode();
        const char *why = nullptr;
        EXPECT_TRUE(ValidatePayload(R::kType, bytes, why)) << R::kName << ": " << (why ? why : "");
        typename R::Message back;
        ASSERT_TRUE(back.Decode(bytes, why)) << R::kName << ": " << (why ? why : "");
        EXPECT_EQ(bytes, back.Encode()) << R::kName;
        // One byte short or one byte over is never the same message.
        if (!bytes.empty()) {
            EXPECT_FALSE(ValidatePayload(R::kType, Payload(bytes.begin(), bytes.end() - 1), why)) << R::kName;
        }
        Payload longer = bytes;
        longer.push_back(0);
        EXPECT_FALSE(ValidatePayload(R::kType, longer, why)) << R::kName;
    });
    EXPECT_GT(lines, 0);
}

static_assert(std::is_same_v<MessageOf<kLogin>, Login>);
static_assert(std::is_same_v<MessageOf<kGsKick>, GsNumber>);
static_assert(std::is_same_v<MessageOf<kGsGameDataRelay>, GsGameData>);

}  // namespace
