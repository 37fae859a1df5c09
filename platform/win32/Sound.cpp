// sndPlaySound and PlaySound over OpenAL Soft: one device, one context and
// one source for the whole process, opened on the first request. freealut
// reads the wave files.
#include "win32/Sound.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alut.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "platform/PathMap.h"
#include "platform/SoundTestHooks.h"
#include "testing/TestState.h"

namespace {

// The calls of another OpenAL user in the process keep their own context:
// ours is made current for this thread only while we use it (the thread
// context of OpenAL Soft), or for the process where that is missing.
using SetThreadContext = ALCboolean(ALC_APIENTRY *)(ALCcontext *);

class Player {
public:
    static Player &Instance()
    {
        static Player player;
        return player;
    }

    BOOL Play(const std::string &path, DWORD flags)
    {
        ALenum format = 0;
        ALsizei size = 0;
        ALfloat frequency = 0;
        std::unique_lock hold(m_lock);
        if (!Open())
            return FALSE;
        Current current(*this);
        if ((flags & SND_NOSTOP) && PlayingNow())
            return FALSE;
        void *data = alutLoadMemoryFromFile(path.c_str(), &format, &size, &frequency);
        if (!data)
            return FALSE;
        StopNow();
        ALuint buffer = 0;
        alGetError();
        alGenBuffers(1, &buffer);
        alBufferData(buffer, format, data, size, static_cast<ALsizei>(frequency));
        std::free(data);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            return FALSE;
        }
        m_buffer = buffer;
        alSourcei(m_source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(m_source, AL_LOOPING, (flags & SND_LOOP) && (flags & SND_ASYNC) ? AL_TRUE : AL_FALSE);
        alSourcePlay(m_source);
        if (alGetError() != AL_NO_ERROR)
            return FALSE;
        const unsigned mine = ++m_generation;
        if (flags & SND_ASYNC)
            return TRUE;
        // Played through before the call returns, unless another request
        // takes the source over meanwhile.
        while (mine == m_generation && PlayingNow()) {
            current.Release();
            hold.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            hold.lock();
            current.Take();
        }
        return TRUE;
    }

    BOOL Stop()
    {
        std::lock_guard hold(m_lock);
        if (m_context) {
            Current current(*this);
            StopNow();
            ++m_generation;
        }
        return TRUE;
    }

    bool Playing()
    {
        std::lock_guard hold(m_lock);
        if (!m_context)
            return false;
        Current current(*this);
        return PlayingNow();
    }

private:
    // Our context, current on this thread while it lives (under m_lock).
    class Current {
    public:
        explicit Current(Player &player) : m_player(player) { Take(); }
        ~Current() { Release(); }
        void Take()
        {
            if (!m_taken)
                m_player.MakeCurrent(m_player.m_context);
            m_taken = true;
        }
        void Release()
        {
            if (m_taken)
                m_player.MakeCurrent(nullptr);
            m_taken = false;
        }

    private:
        Player &m_player;
        bool m_taken = false;
    };

    Player() = default;
    ~Player()
    {
        std::lock_guard hold(m_lock);
        if (!m_context)
            return;
        {
            Current current(*this);
            StopNow();
            alDeleteSources(1, &m_source);
        }
        alcDestroyContext(m_context);
        alcCloseDevice(m_device);
        if (m_ownAlut)
            alutExit();
    }

    void MakeCurrent(ALCcontext *context)
    {
        if (m_setThreadContext)
            m_setThreadContext(context);
        else if (context)
            alcMakeContextCurrent(context);
    }

    // Under m_lock. Tried once: a machine without a sound device stays
    // silent (every request fails).
    bool Open()
    {
        if (m_tried)
            return m_context != nullptr;
        m_tried = true;
        // Another user of freealut in the process may have started it already.
        m_ownAlut = alutInitWithoutContext(nullptr, nullptr) == AL_TRUE;
        if (!m_ownAlut && alutGetError() != ALUT_ERROR_INVALID_OPERATION)
            return false;
        m_device = alcOpenDevice(nullptr);
        m_context = m_device ? alcCreateContext(m_device, nullptr) : nullptr;
        if (!m_context) {
            if (m_device)
                alcCloseDevice(m_device);
            m_device = nullptr;
            if (m_ownAlut)
                alutExit();
            return false;
        }
        if (alcIsExtensionPresent(nullptr, "ALC_EXT_thread_local_context"))
            m_setThreadContext = reinterpret_cast<SetThreadContext>(alcGetProcAddress(nullptr, "alcSetThreadContext"));
        Current current(*this);
        alGenSources(1, &m_source);
        return true;
    }

    // Under m_lock, with our context current.
    bool PlayingNow()
    {
        ALint state = AL_STOPPED;
        alGetSourcei(m_source, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }
    void StopNow()
    {
        alSourceStop(m_source);
        alSourcei(m_source, AL_BUFFER, 0);
        if (m_buffer)
            alDeleteBuffers(1, &m_buffer);
        m_buffer = 0;
    }

    std::mutex m_lock;
    bool m_tried = false;
    bool m_ownAlut = false;  // freealut started here, so ended here
    ALCdevice *m_device = nullptr;
    ALCcontext *m_context = nullptr;
    SetThreadContext m_setThreadContext = nullptr;
    ALuint m_source = 0;
    ALuint m_buffer = 0;
    unsigned m_generation = 0;  // one more for every sound started or stopped
};

// Only files play; a sound that is neither named as a file nor left to be
// looked up (an alias, a resource, a sound in memory) does not.
BOOL Request(LPCSTR name, DWORD flags)
{
    if (!name || (flags & SND_PURGE))
        return Player::Instance().Stop();
    const bool file = (flags & SND_FILENAME) != 0;
    if (!file && (flags & (SND_ALIAS | SND_RESOURCE | SND_MEMORY)))
        return FALSE;
    const std::string path = platform::MapPath(name);
    if (path.empty())
        return FALSE;
    return Player::Instance().Play(path, flags);
}

BOOL Recorded(const char *call, LPCSTR name, DWORD flags, BOOL result)
{
    platform::test::NoteSoundRequest(call, name, flags, result);
    return result;
}

}  // namespace

BOOL sndPlaySound(LPCSTR soundName, UINT flags)
{
    // The name of sndPlaySound is a file unless it names a sound in memory
    // (SND_RESOURCE holds the SND_MEMORY bit: only its own bit is cleared).
    const DWORD asked = flags & ~static_cast<DWORD>(SND_FILENAME | SND_ALIAS | (SND_RESOURCE & ~SND_MEMORY));
    return Recorded("sndPlaySound", soundName, flags,
                    Request(soundName, asked | ((flags & SND_MEMORY) ? 0 : SND_FILENAME)));
}

BOOL PlaySound(LPCSTR sound, HMODULE, DWORD flags)
{
    return Recorded("PlaySound", sound, flags, Request(sound, flags));
}

namespace platform::test {

bool SoundPlaying() { return Player::Instance().Playing(); }

}  // namespace platform::test
