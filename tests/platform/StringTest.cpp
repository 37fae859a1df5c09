// CString and CStringArray over GBK bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "mfc/CString.h"
#include "mfc/CStringArray.h"

namespace {

// GBK characters whose trail byte looks like ASCII: "\xD5\x5C" ends in '\',
// "\xC4\x7C" in '|', "\xB0\x41" in 'A'.
#define TRAIL_SLASH "\xD5\x5C"
#define TRAIL_BAR "\xC4\x7C"
#define TRAIL_A "\xB0\x41"

TEST(String, ConstructAndBasics)
{
    CString empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_STREQ(empty, "");
    // The cast picks the string constructor for a null pointer, which counts as empty text.
    CString null(static_cast<const char *>(nullptr));
    EXPECT_TRUE(null.IsEmpty());
    // A character with a number repeats it; text with a number keeps that many leading bytes.
    EXPECT_STREQ(CString('x', 3), "xxx");
    EXPECT_STREQ(CString('x', 0), "");
    EXPECT_STREQ(CString("abcdef", 3), "abc");
    CString zh("中文");
    EXPECT_EQ(zh.GetLength(), 4);  // bytes
    // Index 10 lies past the 4 bytes held: reading there gives NUL, and writing there is ignored
    // and leaves the text as it was.
    EXPECT_EQ(zh.GetAt(10), '\0');
    zh.SetAt(10, 'x');
    EXPECT_STREQ(zh, "中文");
    CString s = "ab";
    s += 'c';
    s += "de";
    s += CString("f");
    EXPECT_STREQ(s, "abcdef");
    EXPECT_STREQ("<" + s + ">", "<abcdef>");
    EXPECT_STREQ(s + 'g', "abcdefg");
    EXPECT_EQ(s[1], 'b');
    s = s;  // self-assignment keeps the text
    EXPECT_STREQ(s, "abcdef");
    s = s.GetString() + 2;  // assignment from its own storage
    EXPECT_STREQ(s, "cdef");
    s.Empty();
    EXPECT_EQ(s.GetLength(), 0);
}

TEST(String, BufferRoundTrip)
{
    CString s("abc");
    // Asks for room for 10 characters. The length is not known again until ReleaseBuffer looks for
    // the NUL that strcpy wrote.
    char *p = s.GetBuffer(10);
    std::strcpy(p, "hello");
    s.ReleaseBuffer();
    EXPECT_STREQ(s, "hello");
    EXPECT_EQ(s.GetLength(), 5);
    // Asking for 0 does not shrink the buffer: all five bytes of "hello" stay, and the NUL put at
    // index 2 cuts the text to "he".
    p = s.GetBuffer(0);
    p[2] = '\0';
    s.ReleaseBuffer();
    EXPECT_STREQ(s, "he");
    // Sets the length to 5 at once. The bytes copied in have no NUL, and the count given to
    // ReleaseBuffer keeps the first 3 of them.
    p = s.GetBufferSetLength(5);
    std::memcpy(p, "12345", 5);
    s.ReleaseBuffer(3);
    EXPECT_STREQ(s, "123");
    // A buffer written without a NUL: ReleaseBuffer(-1) stops at its end.
    p = s.GetBufferSetLength(4);
    std::memcpy(p, "wxyz", 4);
    s.ReleaseBuffer();
    EXPECT_STREQ(s, "wxyz");
}

TEST(String, FormatAndAppendFormat)
{
    CString s;
    // The minus of -12 follows the literal dash, giving two in a row. 3.14159 rounds to "3.1" and
    // is padded with zeros to width 5, "003.1".
    s.Format("%s-%d-%05.1f-%c-%x", "ab", -12, 3.14159, 'z', 255u);
    EXPECT_STREQ(s, "ab--12-003.1-z-ff");
    // A variable argument list converts nothing by itself, so the CString is cast to a plain
    // pointer first.
    s.AppendFormat("[%s]", static_cast<LPCTSTR>(CString("中")));
    EXPECT_STREQ(s, "ab--12-003.1-z-ff[中]");
    // Long enough to show that the result is not held to a small fixed buffer: 5000 letters and
    // the mark make 5001.
    const std::string longText(5000, 'q');
    s.Format("%s!", longText.c_str());
    EXPECT_EQ(s.GetLength(), 5001);
    EXPECT_EQ(s.Right(2), "q!");
    CString self("abc");
    self.Format("%s%s", static_cast<LPCTSTR>(self), "d");  // a copy is taken before the text changes
    EXPECT_STREQ(self, "abcd");
}

TEST(String, FindIsDbcsAware)
{
    // The '\' inside the first character is a trail byte: only the real
    // separator at index 2 is found.
    const CString path(TRAIL_SLASH "\\a" TRAIL_SLASH "\\b");
    // By bytes the path is a character at 0-1, '\' at 2, 'a' at 3, a character at 4-5, '\' at 6
    // and 'b' at 7. A plain byte search would stop at 1, and from 3 at 5.
    EXPECT_EQ(path.Find('\\'), 2);
    EXPECT_EQ(path.Find('\\', 3), 6);
    EXPECT_EQ(path.ReverseFind('\\'), 6);
    EXPECT_EQ(path.Find("\\b"), 6);
    // A start beyond the end finds nothing and is no error.
    EXPECT_EQ(path.Find('b', 100), -1);
    EXPECT_EQ(path.FindOneOf("\\b"), 2);

    const CString bars(TRAIL_BAR "x|y");
    // The character fills bytes 0 and 1 and 'x' is at 2, so the real bar is at 3, not at the trail
    // byte 1.
    EXPECT_EQ(bars.Find('|'), 3);
    EXPECT_EQ(CString(TRAIL_A "A").Find('A'), 2);
    EXPECT_EQ(CString(TRAIL_A "A").Find("A"), 2);
    // A two-byte character in the set matches as a whole.
    EXPECT_EQ(CString("ab中文").FindOneOf("文"), 4);
    // Empty text is found at the start position.
    EXPECT_EQ(CString("abc").Find(""), 0);
    EXPECT_EQ(CString("abc").Find("c", 2), 2);
    EXPECT_EQ(CString("abc").Find("x"), -1);
    // The one '\' byte here is a trail byte, so a search from the end finds nothing either.
    EXPECT_EQ(CString(TRAIL_SLASH).ReverseFind('\\'), -1);
}

TEST(String, Slicing)
{
    const CString s("abcdef");
    // Out-of-range arguments are clamped: a negative count means none, a negative start means 0,
    // and a count past the end takes what is left. Mid(4, 10) of six letters gives the last two.
    struct Case {
        CString got;
        const char *want;
    } cases[] = {
        {s.Left(2), "ab"},
        {s.Left(-1), ""},
        {s.Left(99), "abcdef"},
        {s.Mid(4), "ef"},
        {s.Mid(-3), "abcdef"},
        {s.Mid(9), ""},
        {s.Mid(1, 2), "bc"},
        {s.Mid(4, 10), "ef"},
        {s.Mid(1, -2), ""},
        {s.Right(2), "ef"},
        {s.Right(99), "abcdef"},
        {s.Right(-1), ""},
        {s.SpanIncluding("cba"), "abc"},
        {s.SpanExcluding("dx"), "abc"},
    };
    for (const Case &c : cases)
        EXPECT_STREQ(c.got, c.want);
    // The first character as a whole is not 'A', although its trail byte is, so the span ends
    // before it begins.
    EXPECT_STREQ(CString(TRAIL_A "AAb").SpanIncluding("A"), "");
    // The span passes over the '\' inside the character and stops at the real one, keeping 3
    // bytes.
    EXPECT_STREQ(CString("x" TRAIL_SLASH "\\y").SpanExcluding("\\"), "x" TRAIL_SLASH);
}

TEST(String, ReplaceRemoveInsertDelete)
{
    CString s("a,b,,c");
    EXPECT_EQ(s.Replace(',', ';'), 3);
    EXPECT_STREQ(s, "a;b;;c");
    // Replace returns how many places it changed, so a pair of semicolons counts once.
    EXPECT_EQ(s.Replace(";;", "--"), 1);
    EXPECT_STREQ(s, "a;b--c");
    EXPECT_EQ(s.Replace("x", "y"), 0);
    // Empty search text matches nothing, so the string stays as it is.
    EXPECT_EQ(s.Replace("", "y"), 0);
    EXPECT_EQ(s.Replace("-", ""), 2);
    EXPECT_STREQ(s, "a;bc");

    // Trail bytes are never replaced or removed.
    CString g(TRAIL_SLASH "\\" TRAIL_SLASH);
    EXPECT_EQ(g.Replace('\\', '/'), 1);
    EXPECT_STREQ(g, TRAIL_SLASH "/" TRAIL_SLASH);
    CString r(TRAIL_BAR "|" TRAIL_BAR "|");
    EXPECT_EQ(r.Remove('|'), 2);
    EXPECT_STREQ(r, TRAIL_BAR TRAIL_BAR);
    CString t(TRAIL_A "A" TRAIL_A);
    // The five bytes hold 'A' three times, but only the middle one stands alone, so the count is
    // 1.
    EXPECT_EQ(t.Replace("A", "B"), 1);
    EXPECT_STREQ(t, TRAIL_A "B" TRAIL_A);

    CString i("ace");
    // Insert returns the new length and clamps its index: 99 appends and -5 goes to the front. The
    // text runs "abce", "abcde", "abcde!", "<abcde!".
    EXPECT_EQ(i.Insert(1, 'b'), 4);
    EXPECT_EQ(i.Insert(3, "d"), 5);
    EXPECT_EQ(i.Insert(99, "!"), 6);
    EXPECT_EQ(i.Insert(-5, "<"), 7);
    EXPECT_STREQ(i, "<abcde!");
    // One character goes when no count is given, leaving "abcde!". From index 4 there are just two
    // left to delete, whatever the count, and an index past the end changes nothing.
    EXPECT_EQ(i.Delete(0), 6);
    EXPECT_EQ(i.Delete(4, 99), 4);
    EXPECT_EQ(i.Delete(99, 1), 4);
    EXPECT_STREQ(i, "abcd");
}

TEST(String, CaseAndReverseLeaveGbkBytesAlone)
{
    CString s("ab" TRAIL_A "cD中z");
    s.MakeUpper();
    EXPECT_STREQ(s, "AB" TRAIL_A "CD中Z");
    CString l("\xB0\x41Z\xB0\x5A");  // trail bytes 'A' and 'Z'
    // Folding byte by byte would turn the trail bytes into 'a' and 'z' and so make other
    // characters of them; only the single 'Z' may change.
    l.MakeLower();
    EXPECT_STREQ(l, "\xB0\x41z\xB0\x5A");
    CString r("ab中文c");
    // Reverses by characters: a two-byte character moves as a unit with its lead byte still first.
    r.MakeReverse();
    EXPECT_STREQ(r, "c文中ba");
}

TEST(String, Trim)
{
    CString a(" \t x y \r\n");
    a.Trim();
    EXPECT_STREQ(a, "x y");
    CString b("xxabxx");
    b.TrimLeft('x');
    EXPECT_STREQ(b, "abxx");
    b.TrimRight('x');
    EXPECT_STREQ(b, "ab");
    CString c("-=abc=-");
    // The argument is a set of characters, so their order at either end does not matter; the same
    // set is trimmed from both ends.
    c.Trim("=-");
    EXPECT_STREQ(c, "abc");
    // The trail byte '\' of the last character is not trimmed.
    CString d("a" TRAIL_SLASH "\\\\");
    // Three '\' bytes end the text, but the first belongs to the character, so two are removed.
    d.TrimRight('\\');
    EXPECT_STREQ(d, "a" TRAIL_SLASH);
    CString e("   ");
    e.Trim();
    EXPECT_TRUE(e.IsEmpty());
}

TEST(String, Tokenize)
{
    const CString s(",a,,b" TRAIL_BAR "|c,");
    int pos = 0;
    std::vector<std::string> tokens;
    // The caller keeps pos between calls, and it turns -1 when no token is left; the empty string
    // returned then is not stored. Runs of separators count as one, and those at the ends give no
    // empty tokens.
    for (CString t = s.Tokenize(",|", pos); pos != -1; t = s.Tokenize(",|", pos))
        tokens.emplace_back(t.GetString());
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0], "a");
    EXPECT_EQ(tokens[1], "b" TRAIL_BAR);
    EXPECT_EQ(tokens[2], "c");
    int none = 0;
    EXPECT_TRUE(CString(",,,").Tokenize(",", none).IsEmpty());
    EXPECT_EQ(none, -1);
}

TEST(String, CompareAndOperators)
{
    const CString a("Apple");
    EXPECT_EQ(a.Compare("Apple"), 0);
    // Compares by byte value, where 'A' (0x41) comes before 'a' (0x61).
    EXPECT_LT(a.Compare("apple"), 0);
    EXPECT_EQ(a.CompareNoCase("aPPLE"), 0);
    // With case ignored the first three letters are equal, so the longer text is the greater.
    EXPECT_GT(a.CompareNoCase("APP"), 0);
    EXPECT_NE(CString(TRAIL_A).CompareNoCase("\xB0\x61"), 0);  // trail byte 'A' is not folded
    EXPECT_TRUE(a == "Apple");
    EXPECT_TRUE("Apple" == a);
    EXPECT_TRUE(a != "apple");
    EXPECT_TRUE(a < "Banana");
    EXPECT_TRUE("Banana" > a);
    EXPECT_TRUE(a <= CString("Apple"));
    EXPECT_TRUE(a >= "Apple");
    EXPECT_TRUE(CString("b") > CString("a"));
    // A null pointer compares as empty text: unequal to "Apple", equal to an empty string.
    EXPECT_FALSE(a == nullptr);
    EXPECT_TRUE(CString() == static_cast<const char *>(nullptr));
}

TEST(StringArray, Surface)
{
    CStringArray arr;
    EXPECT_TRUE(arr.IsEmpty());
    EXPECT_EQ(arr.Add("a"), 0);
    EXPECT_EQ(arr.Add(CString("c")), 1);
    // The element at index 1 moves up to 2, giving a, b, c.
    arr.InsertAt(1, "b");
    EXPECT_EQ(arr.GetSize(), 3);
    EXPECT_EQ(arr.GetCount(), 3);
    EXPECT_EQ(arr.GetUpperBound(), 2);
    EXPECT_STREQ(arr[1], "b");
    arr.SetAt(2, "C");
    // ElementAt and the index operator return references, so these two lines change the stored
    // strings in place.
    arr.ElementAt(0) = "A";
    arr[1] += "!";
    EXPECT_STREQ(arr.GetAt(0), "A");
    EXPECT_STREQ(arr.GetAt(1), "b!");
    EXPECT_STREQ(arr.GetAt(2), "C");
    EXPECT_STREQ(arr.GetAt(99), "");  // out of range reads are empty

    CStringArray other;
    other.Copy(arr);
    // Append returns the index of the first element it added, which is the old size, 3.
    EXPECT_EQ(other.Append(arr), 3);
    EXPECT_EQ(other.GetSize(), 6);
    // Of A, b!, C, A, b!, C the four from index 1 go, leaving the first and the last.
    other.RemoveAt(1, 4);
    EXPECT_EQ(other.GetSize(), 2);
    EXPECT_STREQ(other[0], "A");
    EXPECT_STREQ(other[1], "C");
    other.RemoveAt(5, 1);  // ignored
    // The last argument is a repeat count, so two elements are added to the two already there.
    other.InsertAt(0, "x", 2);
    EXPECT_EQ(other.GetSize(), 4);
    other.SetSize(1);
    EXPECT_EQ(other.GetSize(), 1);
    // Growing again fills the new places with empty strings; what the shrink cut off does not come
    // back.
    other.SetSize(3);
    EXPECT_STREQ(other[2], "");
    other.RemoveAll();
    EXPECT_TRUE(other.IsEmpty());
}

}  // namespace
