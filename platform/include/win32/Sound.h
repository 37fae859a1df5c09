// Wave sounds from files: sndPlaySound and PlaySound, over OpenAL (the
// default device; a device of the original platform has no name here).
//
// One sound plays at a time, as on the original platform: a new one stops
// the one playing, unless SND_NOSTOP asks to leave it, in which case the
// call fails at once and plays nothing. A null name stops the sound that
// plays. The name is a hall path (GBK, "\" separators, relative to the
// current folder). Without SND_ASYNC the call returns once the sound has
// played; with it, at once. Only files play: registry aliases, resources
// and sounds in memory are not supported (the call fails), and no default
// sound stands in for a file that cannot be read (SND_NODEFAULT always).
// Safe from any thread.
#pragma once

#include "win32/WinTypes.h"

#define SND_SYNC 0x0000
#define SND_ASYNC 0x0001
#define SND_NODEFAULT 0x0002
#define SND_MEMORY 0x0004
#define SND_LOOP 0x0008
#define SND_NOSTOP 0x0010
#define SND_PURGE 0x0040
#define SND_NOWAIT 0x00002000L
#define SND_ALIAS 0x00010000L
#define SND_FILENAME 0x00020000L
#define SND_RESOURCE 0x00040004L

// TRUE when the sound started (or, without SND_ASYNC, played) or was stopped.
BOOL sndPlaySound(LPCSTR soundName, UINT flags);
#define sndPlaySoundA sndPlaySound
// The same with the flags of PlaySound; `module` names a resource module,
// which only SND_RESOURCE uses.
BOOL PlaySound(LPCSTR sound, HMODULE module, DWORD flags);
#define PlaySoundA PlaySound
