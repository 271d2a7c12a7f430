/*
 * Checks a DirectSound implementation through its COM interfaces: buffer timing, cursors, mixing
 * controls, duplication, locking and refusals. Time is virtual in the fixture, so a buffer's
 * status and play cursor can be compared with values worked out from its rate and frame size.
 * ToneBuffer creates and fills a buffer and leaves its reference with the fixture, which releases
 * the buffers before the device. What is really heard is judged from the peak of the recorded mix.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "dsound.h"
#include "platform/core/clock.h"
#include "platform/sound/sound_fixtures.h"
#include "testing.h"

namespace {
using namespace sound_fixtures;
namespace st = plat::sound::testing;

// A buffer created without these flags refuses SetFrequency, SetPan and SetVolume with
// DSERR_CONTROLUNAVAIL.
constexpr DWORD kControls = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;

struct DirectSoundTest : ::testing::Test {
  void SetUp() override {
    plat::clock::SetVirtual(true, 0);
    ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
    // Has to come before buffers are created: without a cooperative level CreateSoundBuffer
    // answers DSERR_PRIOLEVELNEEDED.
    ASSERT_EQ(ds->SetCooperativeLevel(nullptr, DSSCL_NORMAL), DS_OK);
  }
  void TearDown() override {
    for (auto* b : buffers) b->Release();
    if (ds) ds->Release();
    plat::clock::SetVirtual(false);
  }

  // A buffer filled with a loud tone: `frames` frames at `rate`.
  IDirectSoundBuffer* ToneBuffer(int channels, int bits, int rate, int frames, DWORD flags = kControls) {
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = WORD(channels);
    f.nSamplesPerSec = DWORD(rate);
    f.wBitsPerSample = WORD(bits);
    // Bytes in one frame over its channels: mono 16-bit gives 2, so 22050 frames need 44100 bytes.
    f.nBlockAlign = WORD(channels * bits / 8);
    f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = flags;
    desc.dwBufferBytes = DWORD(frames * f.nBlockAlign);
    desc.lpwfxFormat = &f;
    IDirectSoundBuffer* b = nullptr;
    EXPECT_EQ(ds->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
    if (!b) return nullptr;
    const auto tone = ToneSamples(channels, bits, rate, frames, 0.5);
    void *p1, *p2;
    DWORD n1, n2;
    // Locking the whole buffer from offset 0 cannot wrap, so the first part covers it and the
    // second needs no copy.
    EXPECT_EQ(b->Lock(0, desc.dwBufferBytes, &p1, &n1, &p2, &n2, 0), DS_OK);
    std::memcpy(p1, tone.data(), n1);
    EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    buffers.push_back(b);
    return b;
  }
  static DWORD Status(IDirectSoundBuffer* b) {
    // Starts as a value no test expects, so that a GetStatus which wrote nothing could not pass
    // for "stopped", which is 0.
    DWORD s = 0xDEAD;
    EXPECT_EQ(b->GetStatus(&s), DS_OK);
    return s;
  }
  // The cursor is a byte offset, not a frame number, hence the "* 2" for mono 16-bit buffers in
  // the tests.
  static DWORD PlayCursor(IDirectSoundBuffer* b) {
    DWORD play = 0, write = 0;
    EXPECT_EQ(b->GetCurrentPosition(&play, &write), DS_OK);
    return play;
  }

  IDirectSound* ds = nullptr;
  std::vector<IDirectSoundBuffer*> buffers;
};

TEST_F(DirectSoundTest, OneShotPlaysForItsLengthAndRewinds) {
  auto* b = ToneBuffer(1, 16, 22050, 22050);  // one second
  ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
  EXPECT_EQ(Status(b), DWORD(DSBSTATUS_PLAYING));
  plat::clock::Advance(500);
  // 500 ms at 22050 Hz are 11025 frames of 2 bytes.
  EXPECT_EQ(PlayCursor(b), 11025u * 2);
  plat::clock::Advance(499);
  EXPECT_EQ(Status(b), DWORD(DSBSTATUS_PLAYING));
  // Moves from 999 to 1001 ms, just past the end. A buffer that ran out is back at offset 0,
  // unlike a stopped one, which keeps its place.
  plat::clock::Advance(2);
  EXPECT_EQ(Status(b), 0u);
  EXPECT_EQ(PlayCursor(b), 0u);
}

TEST_F(DirectSoundTest, LoopingBufferIsStillPlayingAfterItsLength) {
  auto* b = ToneBuffer(2, 8, 11025, 1102);  // a tenth of a second
  ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  // More than ten passes of the buffer, ending in the middle of one.
  plat::clock::Advance(1050);
  EXPECT_EQ(Status(b), DWORD(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
  ASSERT_EQ(b->Stop(), DS_OK);
  EXPECT_EQ(Status(b), 0u);
}

TEST_F(DirectSoundTest, StopKeepsThePositionAndPlayContinuesFromIt) {
  auto* b = ToneBuffer(1, 16, 44100, 44100);
  b->Play(0, 0, 0);
  plat::clock::Advance(300);
  b->Stop();
  plat::clock::Advance(300);
  // 300 ms at 44100 Hz are 13230 frames; the 300 ms spent stopped do not count. That leaves 700
  // ms, so after the next Play it still runs at 690 and has ended at 710.
  EXPECT_EQ(PlayCursor(b), 13230u * 2);
  b->Play(0, 0, 0);
  plat::clock::Advance(690);
  EXPECT_EQ(Status(b), DWORD(DSBSTATUS_PLAYING));
  plat::clock::Advance(20);
  EXPECT_EQ(Status(b), 0u);
  // Halfway into an 88200-byte buffer. The offset 88200 itself is one past the last byte and is
  // refused.
  ASSERT_EQ(b->SetCurrentPosition(44100), DS_OK);
  EXPECT_EQ(PlayCursor(b), 44100u);
  EXPECT_EQ(b->SetCurrentPosition(88200), DSERR_INVALIDPARAM);
}

TEST_F(DirectSoundTest, VolumeMinimumIsSilentInTheMixedOutput) {
  auto* quiet = ToneBuffer(1, 16, 22050, 22050);
  ASSERT_EQ(quiet->SetVolume(DSBVOLUME_MIN), DS_OK);
  st::StartRecording();
  quiet->Play(0, 0, 0);
  plat::clock::Advance(200);
  auto out = st::StopRecording();
  // The mix is 44100 Hz stereo whatever the buffer's own format: 200 ms are 8820 frames of two
  // samples.
  ASSERT_EQ(out.size(), 8820u * 2);
  EXPECT_EQ(st::Peak(out), 0);
  EXPECT_EQ(Status(quiet), DWORD(DSBSTATUS_PLAYING));  // silent, but it plays on

  ASSERT_EQ(quiet->SetVolume(0), DS_OK);
  st::StartRecording();
  plat::clock::Advance(100);
  out = st::StopRecording();
  EXPECT_GT(st::Peak(out), 15000);
  ASSERT_EQ(quiet->SetVolume(-2000), DS_OK);  // -20 dB: a tenth
  st::StartRecording();
  plat::clock::Advance(100);
  out = st::StopRecording();
  // The tone's amplitude of 0.5 gives a 16-bit peak of about 16384, and a tenth of that is 1638.
  EXPECT_NEAR(st::Peak(out), 1640, 40);
}

TEST_F(DirectSoundTest, PanRightSilencesTheLeftChannel) {
  auto* b = ToneBuffer(1, 16, 22050, 22050);
  ASSERT_EQ(b->SetPan(DSBPAN_RIGHT), DS_OK);
  st::StartRecording();
  b->Play(0, 0, 0);
  plat::clock::Advance(100);
  const auto out = st::StopRecording();
  int left = 0, right = 0;
  // Samples are interleaved, left at even and right at odd indexes; the bound keeps i + 1 inside
  // the vector.
  for (size_t i = 0; i + 1 < out.size(); i += 2) {
    left = std::max(left, std::abs(int(out[i])));
    right = std::max(right, std::abs(int(out[i + 1])));
  }
  EXPECT_EQ(left, 0);
  EXPECT_GT(right, 15000);
}

TEST_F(DirectSoundTest, FrequencyChangesTheSpeedAndZeroRestoresIt) {
  auto* b = ToneBuffer(1, 16, 22050, 22050);
  ASSERT_EQ(b->SetFrequency(44100), DS_OK);
  DWORD hz = 0;
  b->GetFrequency(&hz);
  EXPECT_EQ(hz, 44100u);
  b->Play(0, 0, 0);
  // At twice its rate the one-second buffer lasts 500 ms, so it is over by 510. At the restored
  // rate the same 510 ms is only about half of it.
  plat::clock::Advance(510);
  EXPECT_EQ(Status(b), 0u);
  ASSERT_EQ(b->SetFrequency(DSBFREQUENCY_ORIGINAL), DS_OK);
  b->GetFrequency(&hz);
  EXPECT_EQ(hz, 22050u);
  b->Play(0, 0, 0);
  plat::clock::Advance(510);
  EXPECT_EQ(Status(b), DWORD(DSBSTATUS_PLAYING));
}

TEST_F(DirectSoundTest, DuplicatePlaysIndependentlyOnSharedSamples) {
  auto* original = ToneBuffer(1, 16, 22050, 22050);
  IDirectSoundBuffer* copy = nullptr;
  ASSERT_EQ(ds->DuplicateSoundBuffer(original, &copy), DS_OK);
  // The original is at index 0 and the copy at index 1; the erase further down relies on this
  // order.
  buffers.push_back(copy);
  original->Play(0, 0, 0);
  plat::clock::Advance(400);
  copy->Play(0, 0, 0);
  plat::clock::Advance(200);
  // The original has run 600 ms (13230 frames) and the copy 200 ms (4410 frames), so each keeps
  // its own cursor.
  EXPECT_EQ(PlayCursor(original), 13230u * 2);
  EXPECT_EQ(PlayCursor(copy), 4410u * 2);
  original->Stop();
  plat::clock::Advance(100);
  EXPECT_EQ(Status(original), 0u);
  EXPECT_EQ(Status(copy), DWORD(DSBSTATUS_PLAYING));
  // Its own volume, and the samples are the original's.
  copy->SetVolume(DSBVOLUME_MIN);
  // 1 lies above the highest volume, so reading 0 proves that GetVolume wrote it and that muting
  // the copy left the original at full.
  LONG v = 1;
  original->GetVolume(&v);
  EXPECT_EQ(v, 0);
  void *p1, *p2;
  DWORD n1, n2;
  // Four bytes written through one buffer and read back through the other show that both use the
  // same memory.
  ASSERT_EQ(original->Lock(0, 4, &p1, &n1, &p2, &n2, 0), DS_OK);
  std::memset(p1, 0x11, 4);
  original->Unlock(p1, n1, p2, n2);
  ASSERT_EQ(copy->Lock(0, 4, &p1, &n1, &p2, &n2, 0), DS_OK);
  EXPECT_EQ(static_cast<uint8_t*>(p1)[3], 0x11);
  copy->Unlock(p1, n1, p2, n2);
  // Releasing the original leaves the duplicate playable.
  original->Release();
  // The test has released the original itself, so it leaves the list before TearDown could release
  // it again.
  buffers.erase(buffers.begin());
  copy->SetVolume(0);
  copy->Play(0, 0, 0);
  EXPECT_EQ(Status(copy), DWORD(DSBSTATUS_PLAYING));
}

TEST_F(DirectSoundTest, LockWrapsIntoTwoParts) {
  auto* b = ToneBuffer(1, 8, 8000, 1000);
  void *p1, *p2;
  DWORD n1, n2;
  // 900 + 300 runs past the 1000-byte buffer: 100 bytes up to the end, then 200 from the start.
  // The second pointer is the buffer's start, hence 900 bytes below the first.
  ASSERT_EQ(b->Lock(900, 300, &p1, &n1, &p2, &n2, 0), DS_OK);
  EXPECT_EQ(n1, 100u);
  EXPECT_EQ(n2, 200u);
  EXPECT_EQ(static_cast<uint8_t*>(p1) - static_cast<uint8_t*>(p2), 900);
  EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
  ASSERT_EQ(b->Lock(0, 1000, &p1, &n1, &p2, &n2, 0), DS_OK);
  EXPECT_EQ(n1, 1000u);
  EXPECT_EQ(n2, 0u);
  EXPECT_EQ(p2, nullptr);
  // Refused are a length beyond the buffer, an offset one past its last byte, and a wrapping lock
  // with nowhere to report the second part.
  EXPECT_EQ(b->Lock(0, 1001, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->Lock(1000, 1, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->Lock(900, 300, &p1, &n1, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
}

TEST_F(DirectSoundTest, RefusesBadDescriptionsAndControls) {
  WAVEFORMATEX f{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
  DSBUFFERDESC desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = kControls;
  desc.dwBufferBytes = 1000;
  desc.lpwfxFormat = &f;
  IDirectSoundBuffer* b = nullptr;
  // Takes the description by value, and releases and clears b, so that each case starts from a
  // null result. Each case breaks one thing in a valid description.
  auto create = [&](DSBUFFERDESC d) {
    HRESULT hr = ds->CreateSoundBuffer(&d, &b, nullptr);
    if (b) b->Release();
    b = nullptr;
    return hr;
  };
  DSBUFFERDESC d = desc;
  d.dwSize = 12;
  EXPECT_EQ(create(d), DSERR_INVALIDPARAM);
  d = desc;
  d.dwBufferBytes = 0;
  EXPECT_EQ(create(d), DSERR_INVALIDPARAM);
  d = desc;
  d.lpwfxFormat = nullptr;
  EXPECT_EQ(create(d), DSERR_INVALIDPARAM);
  // Consistent in itself (22050 * 3 = 66150), so the 24-bit depth is what gets it refused.
  WAVEFORMATEX f24{WAVE_FORMAT_PCM, 1, 22050, 66150, 3, 24, 0};
  d = desc;
  d.lpwfxFormat = &f24;
  EXPECT_EQ(create(d), DSERR_BADFORMAT);
  // The description is valid here, so the non-null outer object is the only ground for refusal.
  EXPECT_EQ(ds->CreateSoundBuffer(&desc, &b, reinterpret_cast<IUnknown*>(ds)), DSERR_NOAGGREGATION);

  auto* plain = ToneBuffer(1, 16, 22050, 100, 0);
  EXPECT_EQ(plain->SetVolume(-100), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(plain->SetPan(100), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(plain->SetFrequency(8000), DSERR_CONTROLUNAVAIL);
  auto* full = ToneBuffer(1, 16, 22050, 100);
  // One step outside each range: volume -10000 to 0, pan up to 10000, frequency 100 to 200000.
  EXPECT_EQ(full->SetVolume(-10001), DSERR_INVALIDPARAM);
  EXPECT_EQ(full->SetVolume(1), DSERR_INVALIDPARAM);
  EXPECT_EQ(full->SetPan(10001), DSERR_INVALIDPARAM);
  EXPECT_EQ(full->SetFrequency(99), DSERR_INVALIDPARAM);
  EXPECT_EQ(full->SetFrequency(200001), DSERR_INVALIDPARAM);
}

TEST_F(DirectSoundTest, PrimaryBufferIsTheDeviceFormatAndOneObject) {
  DSBUFFERDESC desc{};
  desc.dwSize = sizeof desc;
  // No size or format is given: the primary buffer takes them from the device.
  desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
  IDirectSoundBuffer *a = nullptr, *b = nullptr;
  ASSERT_EQ(ds->CreateSoundBuffer(&desc, &a, nullptr), DS_OK);
  ASSERT_EQ(ds->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
  EXPECT_EQ(a, b);
  WAVEFORMATEX f{};
  ASSERT_EQ(a->GetFormat(&f, sizeof f, nullptr), DS_OK);
  EXPECT_EQ(f.nSamplesPerSec, 44100u);
  EXPECT_EQ(f.nChannels, 2);
  void *p1, *p2;
  DWORD n1, n2;
  EXPECT_EQ(a->Lock(0, 4, &p1, &n1, &p2, &n2, 0), DSERR_PRIOLEVELNEEDED);
  // Both creations returned the same object with a reference each, so it is released twice.
  a->Release();
  b->Release();
}

TEST(DirectSoundCreateTest, FailsWhenTheDeviceCannotBeCreated) {
  st::SetDirectSoundMode(st::DirectSoundMode::kCreateFails);
  // Starts as a non-null value to show that a failed creation writes null.
  IDirectSound* ds = reinterpret_cast<IDirectSound*>(1);
  EXPECT_TRUE(FAILED(DirectSoundCreate(nullptr, &ds, nullptr)));
  EXPECT_EQ(ds, nullptr);
  // The mode outlives the call that set it, so it is put back before a working device is created.
  st::SetDirectSoundMode(st::DirectSoundMode::kNormal);
  ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
  IDirectSoundBuffer* b = nullptr;
  DSBUFFERDESC desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
  EXPECT_EQ(ds->CreateSoundBuffer(&desc, &b, nullptr), DSERR_PRIOLEVELNEEDED);  // no cooperative level yet
  ds->Release();
}

}  // namespace
