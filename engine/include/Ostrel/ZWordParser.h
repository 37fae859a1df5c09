// Tells what a cell or word of text is: nothing, a word or a number.
#pragma once

#include <string>

class ZWordParser {
public:
    enum Kind {
        kindEmpty = 0,   // null, empty or only blanks
        kindWord = 1,    // anything that is not a number
        kindNumber = 2,  // [blanks][+|-]digits[.digits][blanks], or 0x hex digits
    };

    // Parses `text` and keeps the value; answers its kind. A number that
    // does not fit a 32-bit int is a word.
    int Parse(const char *text);

    int GetKind() const { return m_kind; }
    int GetInt() const { return m_int; }  // a fraction is cut towards 0
    double GetDouble() const { return m_double; }
    const char *GetText() const { return m_text.c_str(); }

    // One-shot form: kind 2 and `value` set for a number, else value kept.
    static int Parse(const char *text, int &value);

private:
    int m_kind = kindEmpty;
    int m_int = 0;
    double m_double = 0;
    std::string m_text;
};
