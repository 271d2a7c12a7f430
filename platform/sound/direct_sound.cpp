// DirectSound on the layer's mixer: every secondary buffer is a voice over its
// own sample memory, which duplicates share.
#include <atomic>
#include <cstring>
#include <memory>

#include "platform/backend/sdl_audio.h"
#include "platform/kernel/modules.h"
#include "platform/sound/mixer.h"
#include "platform/sound/wave_reader.h"
#include "platform/com/com_object.h"
#include "platform/core/layer_start.h"
#include "platform/sound/sound_hooks.h"
#include "win/dsound.h"

const IID IID_IDirectSound = {0x279AFA83, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const IID IID_IDirectSoundBuffer = {0x279AFA85, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};

namespace plat::sound {
namespace {

std::atomic<testing::DirectSoundMode> g_mode{testing::DirectSoundMode::kNormal};

constexpr DWORD kSpeakerStereo = 4;
// How far ahead of the play cursor the mixer has taken data.
constexpr uint32_t kWriteLeadMs = 10;

WAVEFORMATEX OutputFormat() {
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = kOutputChannels;
  f.nSamplesPerSec = kOutputRate;
  f.wBitsPerSample = 16;
  f.nBlockAlign = kOutputChannels * 2;
  f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
  return f;
}

class SoundBuffer final : public plat::com::ComObject<IDirectSoundBuffer> {
 public:
  // A primary buffer (no data) or a secondary buffer over `data`.
  SoundBuffer(DWORD flags, std::shared_ptr<PcmData> data) : flags_(flags) {
    if (data) voice_ = std::make_shared<PcmVoice>(std::move(data));
  }
  ~SoundBuffer() override {
    if (!voice_) return;
    auto hold = Mixer::Get().Enter();
    voice_->playing = false;
    Mixer::Get().Remove(voice_.get());
  }

  bool IsPrimary() const { return !voice_; }
  DWORD Flags() const { return flags_; }
  const std::shared_ptr<PcmVoice>& Voice() const { return voice_; }

  HRESULT QueryInterface(REFIID iid, void** out) override { return AnswerQuery(iid, out, {&IID_IDirectSoundBuffer}); }

  HRESULT GetCaps(LPDSBCAPS caps) override {
    if (!caps || caps->dwSize < sizeof(DSBCAPS)) return DSERR_INVALIDPARAM;
    caps->dwFlags = flags_ | DSBCAPS_LOCSOFTWARE;
    caps->dwBufferBytes = voice_ ? static_cast<DWORD>(voice_->data->bytes.size()) : 0;
    caps->dwUnlockTransferRate = 0;
    caps->dwPlayCpuOverhead = 0;
    return DS_OK;
  }

  HRESULT GetCurrentPosition(LPDWORD playCursor, LPDWORD writeCursor) override {
    if (!voice_) {
      if (playCursor) *playCursor = 0;
      if (writeCursor) *writeCursor = 0;
      return DS_OK;
    }
    auto hold = Mixer::Get().Enter();
    const PcmData& d = *voice_->data;
    const DWORD size = static_cast<DWORD>(d.bytes.size());
    const DWORD play = static_cast<DWORD>(static_cast<size_t>(voice_->position) * d.format.nBlockAlign);
    DWORD write = play;
    if (voice_->playing && size) {
      const uint64_t lead = uint64_t(d.format.nSamplesPerSec) * kWriteLeadMs / 1000 * d.format.nBlockAlign;
      write = static_cast<DWORD>((play + lead) % size);
    }
    if (playCursor) *playCursor = play;
    if (writeCursor) *writeCursor = write;
    return DS_OK;
  }

  HRESULT GetFormat(LPWAVEFORMATEX format, DWORD sizeAllocated, LPDWORD sizeWritten) override {
    const WAVEFORMATEX f = voice_ ? voice_->data->format : OutputFormat();
    if (!format) {
      if (!sizeWritten) return DSERR_INVALIDPARAM;
      *sizeWritten = sizeof(WAVEFORMATEX);
      return DS_OK;
    }
    const DWORD n = sizeAllocated < sizeof(WAVEFORMATEX) ? sizeAllocated : sizeof(WAVEFORMATEX);
    std::memcpy(format, &f, n);
    if (sizeWritten) *sizeWritten = n;
    return DS_OK;
  }

  HRESULT GetVolume(LPLONG volume) override {
    if (!volume) return DSERR_INVALIDPARAM;
    if (!(flags_ & DSBCAPS_CTRLVOLUME) || !voice_) return DSERR_CONTROLUNAVAIL;
    auto hold = Mixer::Get().Enter();
    *volume = voice_->volume;
    return DS_OK;
  }
  HRESULT GetPan(LPLONG pan) override {
    if (!pan) return DSERR_INVALIDPARAM;
    if (!(flags_ & DSBCAPS_CTRLPAN) || !voice_) return DSERR_CONTROLUNAVAIL;
    auto hold = Mixer::Get().Enter();
    *pan = voice_->pan;
    return DS_OK;
  }
  HRESULT GetFrequency(LPDWORD frequency) override {
    if (!frequency) return DSERR_INVALIDPARAM;
    if (!(flags_ & DSBCAPS_CTRLFREQUENCY) || !voice_) return DSERR_CONTROLUNAVAIL;
    auto hold = Mixer::Get().Enter();
    *frequency = voice_->frequency ? voice_->frequency : voice_->data->format.nSamplesPerSec;
    return DS_OK;
  }

  HRESULT GetStatus(LPDWORD status) override {
    if (!status) return DSERR_INVALIDPARAM;
    if (!voice_) {
      *status = primaryPlaying_ ? (DSBSTATUS_PLAYING | DSBSTATUS_LOOPING) : 0;
      return DS_OK;
    }
    auto hold = Mixer::Get().Enter();
    *status = 0;
    if (voice_->playing) *status = DSBSTATUS_PLAYING | (voice_->looping ? DSBSTATUS_LOOPING : 0);
    return DS_OK;
  }

  HRESULT Initialize(IDirectSound*, LPCDSBUFFERDESC) override { return DSERR_ALREADYINITIALIZED; }

  HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* part1, LPDWORD bytes1, LPVOID* part2, LPDWORD bytes2,
               DWORD flags) override {
    if (!voice_) return DSERR_PRIOLEVELNEEDED;
    if (!part1 || !bytes1) return DSERR_INVALIDPARAM;
    uint8_t* base = voice_->data->bytes.data();
    const DWORD size = static_cast<DWORD>(voice_->data->bytes.size());
    if (flags & DSBLOCK_FROMWRITECURSOR) GetCurrentPosition(nullptr, &offset);
    if (flags & DSBLOCK_ENTIREBUFFER) bytes = size;
    if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
    const DWORD first = bytes < size - offset ? bytes : size - offset;
    const DWORD second = bytes - first;
    if (second && (!part2 || !bytes2)) return DSERR_INVALIDPARAM;
    *part1 = base + offset;
    *bytes1 = first;
    if (part2) *part2 = second ? base : nullptr;
    if (bytes2) *bytes2 = second;
    return DS_OK;
  }

  HRESULT Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2) override {
    if (!voice_) return DSERR_INVALIDCALL;
    const uint8_t* base = voice_->data->bytes.data();
    const size_t size = voice_->data->bytes.size();
    auto inside = [&](LPVOID p, DWORD n) {
      if (!p) return n == 0;
      const auto* b = static_cast<const uint8_t*>(p);
      return b >= base && b <= base + size && n <= size - static_cast<size_t>(b - base);
    };
    if (!inside(part1, bytes1) || !inside(part2, bytes2)) return DSERR_INVALIDPARAM;
    return DS_OK;
  }

  HRESULT Play(DWORD, DWORD, DWORD flags) override {
    if (!voice_) {
      primaryPlaying_ = true;
      return DS_OK;
    }
    Mixer& mixer = Mixer::Get();
    auto hold = mixer.Enter();
    voice_->looping = (flags & DSBPLAY_LOOPING) != 0;
    voice_->playing = true;
    mixer.Start(voice_);
    return DS_OK;
  }

  HRESULT SetCurrentPosition(DWORD position) override {
    if (!voice_) return DSERR_INVALIDCALL;
    auto hold = Mixer::Get().Enter();
    const PcmData& d = *voice_->data;
    if (position >= d.bytes.size()) return DSERR_INVALIDPARAM;
    voice_->position = static_cast<double>(position / d.format.nBlockAlign);
    return DS_OK;
  }

  HRESULT SetFormat(LPCWAVEFORMATEX format) override {
    if (voice_) return DSERR_INVALIDCALL;
    if (!format) return DSERR_INVALIDPARAM;
    // The mixer always runs at its own format; the primary accepts any playable one.
    return IsPlayablePcm(*format) ? DS_OK : DSERR_BADFORMAT;
  }

  HRESULT SetVolume(LONG volume) override {
    if (!(flags_ & DSBCAPS_CTRLVOLUME) || !voice_) return DSERR_CONTROLUNAVAIL;
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
    auto hold = Mixer::Get().Enter();
    voice_->volume = volume;
    return DS_OK;
  }
  HRESULT SetPan(LONG pan) override {
    if (!(flags_ & DSBCAPS_CTRLPAN) || !voice_) return DSERR_CONTROLUNAVAIL;
    if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
    auto hold = Mixer::Get().Enter();
    voice_->pan = pan;
    return DS_OK;
  }
  HRESULT SetFrequency(DWORD frequency) override {
    if (!(flags_ & DSBCAPS_CTRLFREQUENCY) || !voice_) return DSERR_CONTROLUNAVAIL;
    if (frequency != DSBFREQUENCY_ORIGINAL && (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX))
      return DSERR_INVALIDPARAM;
    auto hold = Mixer::Get().Enter();
    voice_->frequency = frequency;
    return DS_OK;
  }

  HRESULT Stop() override {
    if (!voice_) {
      primaryPlaying_ = false;
      return DS_OK;
    }
    Mixer& mixer = Mixer::Get();
    auto hold = mixer.Enter();
    voice_->playing = false;
    mixer.Remove(voice_.get());
    return DS_OK;
  }

  HRESULT Restore() override { return DS_OK; }

 private:
  DWORD flags_;
  std::shared_ptr<PcmVoice> voice_;
  bool primaryPlaying_ = false;
};

class DirectSoundObject final : public plat::com::ComObject<IDirectSound> {
 public:
  ~DirectSoundObject() override {
    if (primary_) primary_->Release();
  }

  HRESULT QueryInterface(REFIID iid, void** out) override { return AnswerQuery(iid, out, {&IID_IDirectSound}); }

  HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer, LPUNKNOWN outer) override {
    if (!desc || !buffer) return DSERR_INVALIDPARAM;
    *buffer = nullptr;
    if (outer) return DSERR_NOAGGREGATION;
    if (desc->dwSize != sizeof(DSBUFFERDESC) && desc->dwSize != sizeof(DSBUFFERDESC1)) return DSERR_INVALIDPARAM;
    if (!level_) return DSERR_PRIOLEVELNEEDED;
    if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
      if (desc->dwBufferBytes != 0 || desc->lpwfxFormat) return DSERR_INVALIDPARAM;
      if (!primary_) primary_ = new SoundBuffer(desc->dwFlags, nullptr);
      primary_->AddRef();
      *buffer = primary_;
      return DS_OK;
    }
    if (!desc->lpwfxFormat) return DSERR_INVALIDPARAM;
    if (desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX) return DSERR_INVALIDPARAM;
    WAVEFORMATEX format = *desc->lpwfxFormat;
    format.cbSize = 0;
    if (!IsPlayablePcm(format)) return DSERR_BADFORMAT;
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    auto data = std::make_shared<PcmData>();
    data->format = format;
    // Silence, whatever the sample size.
    data->bytes.assign(desc->dwBufferBytes, format.wBitsPerSample == 8 ? 0x80 : 0x00);
    *buffer = new SoundBuffer(desc->dwFlags, std::move(data));
    return DS_OK;
  }

  HRESULT GetCaps(LPDSCAPS caps) override {
    if (!caps || caps->dwSize < sizeof(DSCAPS)) return DSERR_INVALIDPARAM;
    const DWORD size = caps->dwSize;
    std::memset(caps, 0, sizeof(DSCAPS));
    caps->dwSize = size;
    caps->dwMinSecondarySampleRate = DSBFREQUENCY_MIN;
    caps->dwMaxSecondarySampleRate = DSBFREQUENCY_MAX;
    caps->dwPrimaryBuffers = 1;
    return DS_OK;
  }

  HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* duplicate) override {
    if (!original || !duplicate) return DSERR_INVALIDPARAM;
    *duplicate = nullptr;
    auto* source = dynamic_cast<SoundBuffer*>(original);
    if (!source || source->IsPrimary()) return DSERR_INVALIDCALL;
    auto* copy = new SoundBuffer(source->Flags(), source->Voice()->data);
    {
      auto hold = Mixer::Get().Enter();
      copy->Voice()->volume = source->Voice()->volume;
      copy->Voice()->pan = source->Voice()->pan;
      copy->Voice()->frequency = source->Voice()->frequency;
    }
    *duplicate = copy;
    return DS_OK;
  }

  HRESULT SetCooperativeLevel(HWND, DWORD level) override {
    if (level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) return DSERR_INVALIDPARAM;
    level_ = level;
    return DS_OK;
  }

  HRESULT Compact() override { return level_ >= DSSCL_PRIORITY ? DS_OK : DSERR_PRIOLEVELNEEDED; }
  HRESULT GetSpeakerConfig(LPDWORD config) override {
    if (!config) return DSERR_INVALIDPARAM;
    *config = kSpeakerStereo;
    return DS_OK;
  }
  HRESULT SetSpeakerConfig(DWORD) override { return DS_OK; }
  HRESULT Initialize(LPCGUID) override { return DSERR_ALREADYINITIALIZED; }

 private:
  DWORD level_ = 0;
  SoundBuffer* primary_ = nullptr;
};

}  // namespace

void RegisterDirectSoundModule() {
  plat::kernel::RegisterModule(
      "dsound.dll", {{"DirectSoundCreate", reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&DirectSoundCreate))}});
}

void SetDirectSoundMode(testing::DirectSoundMode mode) {
  // Started first, so that starting later does not undo a missing library.
  EnsureLayerStarted();
  g_mode = mode;
  if (mode == testing::DirectSoundMode::kLibraryMissing)
    plat::kernel::UnregisterModule("dsound.dll");
  else
    RegisterDirectSoundModule();
}
testing::DirectSoundMode DirectSoundModeNow() { return g_mode; }

}  // namespace plat::sound

HRESULT DirectSoundCreate(LPCGUID, LPDIRECTSOUND* directSound, LPUNKNOWN outer) {
  if (!directSound) return DSERR_INVALIDPARAM;
  *directSound = nullptr;
  if (outer) return DSERR_NOAGGREGATION;
  if (plat::sound::g_mode == plat::sound::testing::DirectSoundMode::kCreateFails) return DSERR_NODRIVER;
  // A machine without a sound device has no DirectSound device either; the
  // headless run plays to the silent sink instead.
  if (!plat::sound::Mixer::Get().HasDeviceOutput() && !plat::sound::IsHeadlessRun()) return DSERR_NODRIVER;
  *directSound = new plat::sound::DirectSoundObject();
  return DS_OK;
}


