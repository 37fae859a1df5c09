/*
 * Carries a structured exception code as a C++ exception, together with the call stack at the
 * throw. TranslateFunction has the form of a translator and throws; InstallTranslator stores one
 * for each thread.
 */
#include "Ostrel/SE_Exception.h"

#include "Ostrel/Debug.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <execinfo.h>

namespace {
thread_local SE_Exception::Translator t_translator = nullptr;
}

SE_Exception::SE_Exception(unsigned int code, _EXCEPTION_POINTERS *pointers) : m_code(code), m_pointers(pointers)
{
    void *frames[64];
    // Taken in the constructor, because the frames are gone once a catch block runs.
    const int n = ::backtrace(frames, 64);
    m_frames.assign(frames, frames + (n > 0 ? n : 0));
    char text[48];
    std::snprintf(text, sizeof text, "SE_Exception 0x%08X", code);
    m_what = text;
}

void SE_Exception::OutputCallStack() const
{
    Debug("SE_Exception::OutputCallStack() code 0x%08X, %zu frames", m_code, m_frames.size());
    if (m_frames.empty())
        return;
    // backtrace_symbols returns one malloc block for all names, so one free is enough; on null
    // each frame prints "?".
    std::unique_ptr<char *, decltype(&std::free)> names(
        ::backtrace_symbols(const_cast<void *const *>(m_frames.data()), static_cast<int>(m_frames.size())), &std::free);
    for (std::size_t i = 0; i < m_frames.size(); ++i)
        Debug("SE_Exception::OutputCallStack() #%zu %s", i, names ? names.get()[i] : "?");
}

void SE_Exception::TranslateFunction(unsigned int code, _EXCEPTION_POINTERS *pointers)
{
    throw SE_Exception(code, pointers);
}

SE_Exception::Translator SE_Exception::InstallTranslator(Translator translator)
{
    // The old translator is returned so that the caller can put it back.
    const Translator old = t_translator;
    t_translator = translator;
    return old;
}
