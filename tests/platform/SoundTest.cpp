// Wave sounds from files (sndPlaySound, PlaySound) on the null sound device,
// and the record the test hooks keep of them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/PathMap.h"
#include "platform/SoundTestHooks.h"
#include "win32/File.h"
#include "win32/Sound.h"

#include "TempFolderTest.h"

namespace {

namespace fs = std::filesystem;

// 8-bit mono PCM at 8000 Hz: `ms` of silence.
std::string SilentWave(int ms)
{
    // 8000 one-byte samples a second make 8 bytes a millisecond, so 60000 ms gives 480000 bytes of
    // data.
    const std::uint32_t frames = 8u * static_cast<std::uint32_t>(ms);
    // RIFF numbers are little-endian, so both helpers write the lowest byte first.
    auto u32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, plus the samples. Unsigned 8-bit sound rests at 0x80, not at
    // zero.
    return "RIFF" + u32(36 + frames) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(8000) + u32(8000) + u16(1) +
           u16(8) + "data" + u32(frames) + std::string(frames, char(0x80));
}

class SoundTest : public TempFolderTest {
protected:
    SoundTest() : TempFolderTest("hall-sound") {}
    void SetUp() override
    {
        // The base class goes first because the steps below build their paths on m_root.
        TempFolderTest::SetUp();
        // The click the program folder ships, and a sound that outlasts any
        // test, in a folder with a GBK name.
        const char *program = std::getenv("HALL_PROGRAM_DIR");
        // A missing variable must stop here, as the path below would otherwise be built from null.
        ASSERT_NE(program, nullptr);
        fs::create_directory(m_root + "/Hall1");
        fs::copy_file(fs::path(program) / "Hall1" / "BF.wav", m_root + "/Hall1/BF.wav");
        ASSERT_TRUE(CreateDirectory("声音", nullptr));
        // The temporary stream closes at the end of this statement, so the whole file is on disk
        // before a test plays it.
        std::ofstream(platform::MapPath("声音\\长.wav"), std::ios::binary) << SilentWave(60000);
        std::ofstream("notes.wav") << "not a sound";
        platform::test::ClearSoundRequests();
    }
    void TearDown() override
    {
        // Stops a sound still playing, which could otherwise run on into the next test, before the
        // base class tears down.
        sndPlaySound(nullptr, 0);
        TempFolderTest::TearDown();
    }
};

TEST_F(SoundTest, AsynchronousPlayReturnsWhileTheSoundPlays)
{
    // The rows reach the same long file through both calls, with the extension in another case and
    // with a leading ".\", so the names also test the path mapping.
    const struct {
        bool viaPlaySound;
        const char *name;
        DWORD flags;
    } cases[] = {
        {false, "声音\\长.wav", SND_ASYNC | SND_NOSTOP},
        {false, "声音\\长.WAV", SND_ASYNC},
        {true, "声音\\长.wav", SND_ASYNC | SND_NOSTOP | SND_FILENAME},
        {true, ".\\声音\\长.wav", SND_ASYNC},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The sound of the previous row would make a SND_NOSTOP row fail, so it is stopped first.
        // The stop is itself recorded as a request, hence the clearing after it; in the other
        // order the record would hold two entries.
        sndPlaySound(nullptr, 0);
        platform::test::ClearSoundRequests();
        const BOOL played = c.viaPlaySound ? PlaySound(c.name, nullptr, c.flags) : sndPlaySound(c.name, c.flags);
        EXPECT_TRUE(played);
        EXPECT_TRUE(platform::test::SoundPlaying());
        const auto requests = platform::test::SoundRequests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].call, c.viaPlaySound ? "PlaySound" : "sndPlaySound");
        // The record keeps the name as the caller wrote it, not the mapped path.
        EXPECT_EQ(requests[0].name, c.name);
        EXPECT_EQ(requests[0].flags, c.flags);
        EXPECT_TRUE(requests[0].result);
    }
}

TEST_F(SoundTest, NoStopRefusesWhileASoundPlays)
{
    // Must succeed, since the refusals below mean something only while a sound is playing.
    ASSERT_TRUE(sndPlaySound("声音\\长.wav", SND_ASYNC));
    EXPECT_FALSE(sndPlaySound("hall1\\BF.wav", SND_ASYNC | SND_NOSTOP));
    EXPECT_FALSE(PlaySound("hall1\\BF.wav", nullptr, SND_ASYNC | SND_NOSTOP | SND_FILENAME));
    EXPECT_TRUE(platform::test::SoundPlaying());
    // Without SND_NOSTOP the new sound takes over; a null name stops it.
    EXPECT_TRUE(sndPlaySound("声音\\长.wav", SND_ASYNC));
    EXPECT_TRUE(sndPlaySound(nullptr, 0));
    EXPECT_FALSE(platform::test::SoundPlaying());
    EXPECT_TRUE(sndPlaySound("hall1\\BF.wav", SND_ASYNC | SND_NOSTOP));

    const auto requests = platform::test::SoundRequests();
    // Six calls, refused ones included: a play, two refusals, a takeover, a stop and a last play
    // that SND_NOSTOP allows because nothing sounds any more.
    ASSERT_EQ(requests.size(), 6u);
    const BOOL answers[] = {TRUE, FALSE, FALSE, TRUE, TRUE, TRUE};
    for (std::size_t i = 0; i < requests.size(); ++i)
        EXPECT_EQ(requests[i].result, answers[i]) << i;
    // The stop passed a null name, which is recorded as an empty one.
    EXPECT_EQ(requests[4].name, "");
    EXPECT_EQ(requests[5].name, "hall1\\BF.wav");
    EXPECT_EQ(requests[5].flags, static_cast<DWORD>(SND_ASYNC | SND_NOSTOP));
}

TEST_F(SoundTest, SynchronousPlayReturnsOnceTheClickHasPlayed)
{
    EXPECT_TRUE(sndPlaySound("hall1\\BF.wav", SND_SYNC));
    EXPECT_FALSE(platform::test::SoundPlaying());
    // Without SND_ASYNC this call is synchronous too; both parts of the name differ in case from
    // the file on disk.
    EXPECT_TRUE(PlaySound("Hall1\\bf.wav", nullptr, SND_FILENAME | SND_NODEFAULT));
    EXPECT_FALSE(platform::test::SoundPlaying());
}

TEST_F(SoundTest, WhatIsNoReadableFileDoesNotPlay)
{
    // Some rows name no playable file: missing, not a wave, empty, or a folder. Others name the
    // real click, but their flags say the name is not a file name, so it must not be opened as
    // one.
    const struct {
        bool viaPlaySound;
        const char *name;
        DWORD flags;
    } cases[] = {
        {false, "hall1\\missing.wav", SND_ASYNC},
        {false, "notes.wav", SND_ASYNC},
        {false, "", SND_ASYNC},
        {false, "hall1\\BF.wav", SND_ASYNC | SND_MEMORY},
        {true, "SystemAsterisk", SND_ASYNC | SND_ALIAS},
        {true, "hall1\\BF.wav", SND_ASYNC | SND_RESOURCE},
        {true, "声音", SND_ASYNC | SND_FILENAME},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // With the last sound stopped, a playing sound found below could only come from this row's
        // call.
        sndPlaySound(nullptr, 0);
        platform::test::ClearSoundRequests();
        EXPECT_FALSE(c.viaPlaySound ? PlaySound(c.name, nullptr, c.flags) : sndPlaySound(c.name, c.flags));
        EXPECT_FALSE(platform::test::SoundPlaying());
        const auto requests = platform::test::SoundRequests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].flags, c.flags);
        EXPECT_FALSE(requests[0].result);
    }
}

}  // namespace
