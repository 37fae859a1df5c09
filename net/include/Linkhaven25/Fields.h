// How a message states its fields once. Each message of Messages.h and
// GameMessages.h has one member template
//     template <class Io> void Fields(Io &io) { io.U32(key).Str(url, kMaxUrlLen); ... }
// that the encoder walks with a FieldWriter and the decoder with a
// FieldReader, so the two directions cannot drift apart. The FieldReader
// reads through the bounded Reader of Wire.h: every length and count is
// checked, the first failure sticks, and a decode succeeds only when the
// payload was read completely.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "Linkhaven25/Wire.h"

namespace Wirefold2::wire {

using Payload = std::vector<std::uint8_t>;

// A fixed zero-terminated text field of a record: written up to its first
// zero byte, read back cut to fit (never in the middle of a character).
void PutText(Writer &w, const char *field, std::size_t size);
void GetText(Reader &r, char *field, std::size_t size);

class FieldWriter {
public:
    static constexpr bool kReading = false;
    explicit FieldWriter(Writer &w) : m_w(w) {}

    template <class T>
    FieldWriter &U8(const T &v)
    {
        m_w.U8(static_cast<std::uint8_t>(v));
        return *this;
    }
    template <class T>
    FieldWriter &U16(const T &v)
    {
        m_w.U16(static_cast<std::uint16_t>(v));
        return *this;
    }
    template <class T>
    FieldWriter &U32(const T &v)
    {
        m_w.U32(static_cast<std::uint32_t>(v));
        return *this;
    }
    template <class T>
    FieldWriter &I32(const T &v)
    {
        m_w.I32(static_cast<std::int32_t>(v));
        return *this;
    }
    template <class T>
    FieldWriter &I64(const T &v)
    {
        m_w.I64(static_cast<std::int64_t>(v));
        return *this;
    }
    FieldWriter &Str(const std::string &s, std::size_t maxLen)
    {
        m_w.Str(s, maxLen);
        return *this;
    }
    template <std::size_t N>
    FieldWriter &Text(const char (&field)[N])
    {
        PutText(m_w, field, N);
        return *this;
    }
    // A list: a u16 count, then each element as `each(element)` states it.
    template <class T, class Each>
    FieldWriter &List(std::vector<T> &v, std::size_t /*maxCount*/, std::size_t /*minElemSize*/, Each each)
    {
        m_w.U16(static_cast<std::uint16_t>(v.size()));
        for (auto &e : v)
            each(e);
        return *this;
    }
    // Raw bytes: a u16 count, then the bytes.
    FieldWriter &Bytes(std::vector<std::uint8_t> &v, std::size_t /*maxCount*/)
    {
        m_w.U16(static_cast<std::uint16_t>(v.size()));
        m_w.Bytes().insert(m_w.Bytes().end(), v.begin(), v.end());
        return *this;
    }
    // A fixed array of u32 with its count in a field of the record: at most
    // maxCount of them go out.
    template <class C, class T, std::size_t N>
    FieldWriter &U32Array(C &count, T (&array)[N], std::size_t maxCount)
    {
        const std::size_t n = std::min<std::size_t>({static_cast<std::size_t>(count), maxCount, N});
        m_w.U16(static_cast<std::uint16_t>(n));
        for (std::size_t i = 0; i < n; ++i)
            m_w.U32(static_cast<std::uint32_t>(array[i]));
        return *this;
    }
    // Room for later fields: a byte count (always 0 here) that readers skip.
    FieldWriter &Reserved(std::size_t /*maxLen*/)
    {
        m_w.U16(0);
        return *this;
    }
    // A rule the decoded values must keep; nothing to check when writing.
    FieldWriter &Check(bool, const char *) { return *this; }

private:
    Writer &m_w;
};

class FieldReader {
public:
    static constexpr bool kReading = true;
    explicit FieldReader(Reader &r) : m_r(r) {}

    template <class T>
    FieldReader &U8(T &v)
    {
        v = static_cast<T>(m_r.U8());
        return *this;
    }
    template <class T>
    FieldReader &U16(T &v)
    {
        v = static_cast<T>(m_r.U16());
        return *this;
    }
    template <class T>
    FieldReader &U32(T &v)
    {
        v = static_cast<T>(m_r.U32());
        return *this;
    }
    template <class T>
    FieldReader &I32(T &v)
    {
        v = static_cast<T>(m_r.I32());
        return *this;
    }
    template <class T>
    FieldReader &I64(T &v)
    {
        v = static_cast<T>(m_r.I64());
        return *this;
    }
    FieldReader &Str(std::string &s, std::size_t maxLen)
    {
        s = m_r.Str(maxLen);
        return *this;
    }
    template <std::size_t N>
    FieldReader &Text(char (&field)[N])
    {
        GetText(m_r, field, N);
        return *this;
    }
    // At most maxCount elements, each at least minElemSize bytes long; the
    // elements start from their default values.
    template <class T, class Each>
    FieldReader &List(std::vector<T> &v, std::size_t maxCount, std::size_t minElemSize, Each each)
    {
        const std::size_t n = m_r.Count(maxCount, minElemSize);
        v.assign(n, T{});
        for (std::size_t i = 0; i < n && m_r.Ok(); ++i)
            each(v[i]);
        return *this;
    }
    FieldReader &Bytes(std::vector<std::uint8_t> &v, std::size_t maxCount)
    {
        const std::size_t n = m_r.Count(maxCount, 1);
        v.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            v[i] = m_r.U8();
        return *this;
    }
    template <class C, class T, std::size_t N>
    FieldReader &U32Array(C &count, T (&array)[N], std::size_t maxCount)
    {
        const std::size_t n = m_r.Count(std::min(maxCount, N), 4);
        count = static_cast<C>(n);
        for (std::size_t i = 0; i < n; ++i)
            array[i] = static_cast<T>(m_r.U32());
        return *this;
    }
    FieldReader &Reserved(std::size_t maxLen)
    {
        const std::size_t n = m_r.Count(maxLen, 1);
        for (std::size_t i = 0; i < n; ++i)
            m_r.U8();
        return *this;
    }
    // Refuses the payload with `why` unless `rule` holds for what was read
    // so far (only checked while nothing failed before it).
    FieldReader &Check(bool rule, const char *why)
    {
        if (!rule)
            m_r.Refuse(why);
        return *this;
    }

private:
    Reader &m_r;
};

// The encoder and the decoder of a message M, both from M::Fields.
// Decode returns false (with the reason in `why`) unless the payload is
// exactly one well-formed message.
template <class M>
struct Message {
    Payload Encode() const
    {
        Writer w;
        FieldWriter io(w);
        // The writer only reads the fields it is handed.
        const_cast<M &>(static_cast<const M &>(*this)).Fields(io);
        return std::move(w.Bytes());
    }
    bool Decode(const Payload &p, const char *&why)
    {
        Reader r(p);
        FieldReader io(r);
        static_cast<M &>(*this).Fields(io);
        why = r.Fail();
        return r.Done();
    }
};

}  // namespace Wirefold2::wire
