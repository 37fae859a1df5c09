// Automation values without a page: BSTR and its holders through code page
// 936, VARIANT conversions, streams over movable memory blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "com/ComPtr.h"
#include "com/Stream.h"
#include "mfc/CString.h"

namespace {

// Checks text and values at the Automation boundary by sending each one in and reading it back.
// GBK bytes become counted UTF-16 strings and return, variants change type and are compared as
// text, and streams read and write memory blocks. What the cases share is ownership: a raw string
// or a lent block is freed by hand, while holders and owning streams free theirs when they go.
TEST(Bstr, GbkTextRoundTrips)
{
    // The last text has trail bytes 0x40 and 0x5C, which alone would be '@' and a backslash, so a
    // conversion that went byte by byte would break it.
    const char *texts[] = {"", "plain", "中文测试", "混合 mixed \"引号\" \\ 表", "\x81\x40 trail \x95\x5C byte"};
    for (const char *gbk : texts) {
        CComBSTR held(gbk);
        // Even the empty text must give a real string and not null, since the lines below read
        // through the pointer.
        ASSERT_TRUE(held.m_str != nullptr) << gbk;
        EXPECT_EQ(held.ToGbk(), gbk);
        EXPECT_EQ(SysStringByteLen(held), SysStringLen(held) * 2);
        _bstr_t copy(gbk);
        EXPECT_STREQ(static_cast<const char *>(copy), gbk);
        EXPECT_EQ(copy.length(), held.Length());
        EXPECT_EQ(std::u16string(static_cast<const OLECHAR *>(copy)), std::u16string(held.m_str));
    }
    // The caller owns this string; the holder on the next line works on its own copy, so the
    // original still has to be freed.
    BSTR fromString = CString("说：你好").AllocSysString();
    EXPECT_EQ(CComBSTR(fromString).ToGbk(), "说：你好");
    SysFreeString(fromString);
    // Two characters of GBK, one UTF-16 unit each.
    EXPECT_EQ(CComBSTR("中文").Length(), 2u);
}

TEST(Bstr, LengthPrefixAndNulls)
{
    // The zero in the middle shows that the length comes from the stored count: 3 here, where a
    // search for the terminator would stop at 1.
    const OLECHAR text[] = {u'a', 0, u'b'};
    BSTR s = SysAllocStringLen(text, 3);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SysStringLen(s), 3u);
    EXPECT_EQ(s[1], 0);
    EXPECT_EQ(s[3], 0);  // terminated after its length
    // Passed by address because the string may move; the old one is released by the call.
    EXPECT_TRUE(SysReAllocString(&s, u"longer text"));
    EXPECT_EQ(SysStringLen(s), 11u);
    SysFreeString(s);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    BSTR bytes = SysAllocStringByteLen("abc", 3);
    EXPECT_EQ(SysStringByteLen(bytes), 3u);
    // Compares four bytes for a length of three, so the terminator after an odd byte count is
    // checked too.
    EXPECT_EQ(std::memcmp(bytes, "abc", 4), 0);
    SysFreeString(bytes);
}

TEST(Variant, HoldsAndConverts)
{
    CComVariant text("说：你好");
    ASSERT_EQ(text.vt, VT_BSTR);
    EXPECT_STREQ(static_cast<const char *>(_bstr_t(text)), "说：你好");
    CComVariant copy = text;
    EXPECT_NE(copy.bstrVal, text.bstrVal);  // a deep copy

    // Text must be a number as a whole to become one, so "17x" and "" are refused, while an empty
    // variant counts as 0.
    struct {
        CComVariant from;
        VARTYPE to;
        HRESULT hr;
        const char *asText;  // the result as text, when it converted
    } cases[] = {
        {CComVariant(42), VT_BSTR, S_OK, "42"},
        {CComVariant(-7), VT_BSTR, S_OK, "-7"},
        {CComVariant(2.5), VT_BSTR, S_OK, "2.5"},
        {CComVariant(true), VT_BSTR, S_OK, "True"},
        {CComVariant("17"), VT_I4, S_OK, "17"},
        {CComVariant("17x"), VT_I4, DISP_E_TYPEMISMATCH, nullptr},
        {CComVariant(""), VT_I4, DISP_E_TYPEMISMATCH, nullptr},
        {CComVariant("false"), VT_BOOL, S_OK, "False"},
        {CComVariant(3), VT_BOOL, S_OK, "True"},
        {CComVariant(), VT_I4, S_OK, "0"},
    };
    for (auto &c : cases) {
        CComVariant v = c.from;
        EXPECT_EQ(v.ChangeType(c.to), c.hr) << c.to;
        if (!c.asText)
            continue;
        EXPECT_EQ(v.vt, c.to);
        // Turning every converted value into text lets one column check them all: 3 becomes
        // VT_BOOL, then "True".
        ASSERT_EQ(v.ChangeType(VT_BSTR), S_OK);
        EXPECT_STREQ(static_cast<const char *>(_bstr_t(v)), c.asText);
    }
    bool raised = false;
    try {
        CComVariant object(static_cast<IDispatch *>(nullptr));
        // An object has no text form, and a constructor can't return an HRESULT, so the refusal
        // arrives as an exception.
        _bstr_t refused(object);
    } catch (const _com_error &e) {
        raised = e.Error() == DISP_E_TYPEMISMATCH;
    }
    EXPECT_TRUE(raised);
}

TEST(Stream, ReadsSeeksAndWritesABlock)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 10);
    std::memcpy(GlobalLock(block), "0123456789", 10);
    GlobalUnlock(block);
    CComPtr<IStream> stream;
    // TRUE hands the block to the stream, so this test never frees it.
    ASSERT_EQ(CreateStreamOnHGlobal(block, TRUE, &stream), S_OK);
    char got[8] = {};
    ULONG read = 0;
    EXPECT_EQ(stream->Read(got, 4, &read), S_OK);
    EXPECT_EQ(std::string(got, read), "0123");
    LARGE_INTEGER move{-2};
    ULARGE_INTEGER at{};
    // Two back from the end of 10 bytes is position 8, which leaves "89" for a read that asks for
    // 8.
    EXPECT_EQ(stream->Seek(move, STREAM_SEEK_END, &at), S_OK);
    EXPECT_EQ(at.QuadPart, 8u);
    EXPECT_EQ(stream->Read(got, 8, &read), S_FALSE);  // short: the end
    EXPECT_EQ(std::string(got, read), "89");
    // The block does not grow under a caller's stream.
    EXPECT_EQ(stream->Write("ab", 2, nullptr), STG_E_MEDIUMFULL);
    HGLOBAL under = nullptr;
    EXPECT_EQ(GetHGlobalFromStream(stream, &under), S_OK);
    EXPECT_EQ(under, block);
    STATSTG stat{};
    EXPECT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.cbSize.QuadPart, 10u);
    stream.Release();
    // Freed with the stream.
    EXPECT_EQ(GlobalSize(block), 0u);
}

TEST(Stream, OfItsOwnGrowsAndKeepsABlockItWasLent)
{
    CComPtr<IStream> own;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &own), S_OK);
    const std::string text(5000, 'x');
    ULONG written = 0;
    EXPECT_EQ(own->Write(text.data(), static_cast<ULONG>(text.size()), &written), S_OK);
    EXPECT_EQ(written, text.size());
    LARGE_INTEGER start{0};
    // Writing left the position at 5000; without going back the read would find nothing.
    own->Seek(start, STREAM_SEEK_SET, nullptr);
    std::string back(5000, '\0');
    ULONG read = 0;
    EXPECT_EQ(own->Read(back.data(), 5000, &read), S_OK);
    EXPECT_EQ(back, text);

    HGLOBAL lent = GlobalAlloc(GMEM_MOVEABLE, 4);
    CComPtr<IStream> borrowed;
    // FALSE leaves the block with the caller, so it outlives the stream and is freed below.
    ASSERT_EQ(CreateStreamOnHGlobal(lent, FALSE, &borrowed), S_OK);
    borrowed.Release();
    EXPECT_EQ(GlobalSize(lent), 4u);
    EXPECT_EQ(GlobalFree(lent), nullptr);
}

}  // namespace
