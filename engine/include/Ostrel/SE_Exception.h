// The engine's exception for faults raised by the processor (access
// violations and the like) inside guarded code.
//
// On this system no signal is turned into an exception: a fault ends the
// process as usual (with its core dump). The class and the translator hook
// exist so that guarded handlers keep their shape, and code may throw an
// SE_Exception itself; OutputCallStack logs the stack where it was made.
#pragma once

#include "win32/WinTypes.h"

#include <exception>
#include <string>
#include <vector>

struct _EXCEPTION_POINTERS;

class SE_Exception : public std::exception {
public:
    explicit SE_Exception(unsigned int code = 0, _EXCEPTION_POINTERS *pointers = nullptr);

    unsigned int GetSeCode() const { return m_code; }
    _EXCEPTION_POINTERS *GetPointers() const { return m_pointers; }
    const char *what() const noexcept override { return m_what.c_str(); }

    // Writes the code and the call stack at construction to the log, one
    // Debug line per frame.
    void OutputCallStack() const;

    // The translator a thread installs to have faults arrive as SE_Exception.
    using Translator = void (*)(unsigned int code, _EXCEPTION_POINTERS *pointers);
    static void TranslateFunction(unsigned int code, _EXCEPTION_POINTERS *pointers);
    // Installs `translator` for the calling thread and answers the previous
    // one. Nothing calls it on this system (see above).
    static Translator InstallTranslator(Translator translator = &SE_Exception::TranslateFunction);

private:
    unsigned int m_code;
    _EXCEPTION_POINTERS *m_pointers;
    std::vector<void *> m_frames;
    std::string m_what;
};
