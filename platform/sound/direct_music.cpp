// DirectMusic on the layer's mixer: segments are .wav or .mid files; every
// play of a segment is a voice or a sequencer on an audio path, whose volume
// scales what plays on it.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dmusic.h"
#include "platform/com/com_object.h"
#include "platform/core/layer_start.h"
#include "platform/kernel/codepage.h"
#include "platform/sound/midi_sequencer.h"
#include "platform/sound/mixer.h"
#include "platform/sound/sound_files.h"
#include "platform/sound/wave_reader.h"

const CLSID CLSID_DirectMusicPerformance = {0xD2AC2881, 0xB39B, 0x11D1, {0x87, 0x04, 0x00, 0x60, 0x08, 0x93, 0xB1, 0xBD}};
const CLSID CLSID_DirectMusicLoader = {0xD2AC2892, 0xB39B, 0x11D1, {0x87, 0x04, 0x00, 0x60, 0x08, 0x93, 0xB1, 0xBD}};
const CLSID CLSID_DirectMusicSegment = {0xD2AC2882, 0xB39B, 0x11D1, {0x87, 0x04, 0x00, 0x60, 0x08, 0x93, 0xB1, 0xBD}};
const IID IID_IDirectMusicPerformance = {0x07D43D03, 0x6523, 0x11D2, {0x87, 0x1D, 0x00, 0x60, 0x08, 0x93, 0xB1, 0xBD}};
const IID IID_IDirectMusicPerformance8 = {0x679C4137, 0xC62E, 0x4147, {0xB2, 0xB4, 0x9D, 0x56, 0x9A, 0xCB, 0x25, 0x4C}};
const IID IID_IDirectMusicLoader = {0x2FFAACA2, 0x5DCA, 0x11D2, {0xAF, 0xA6, 0x00, 0xAA, 0x00, 0x24, 0xD8, 0xB6}};
const IID IID_IDirectMusicLoader8 = {0x19E7C08C, 0x0A44, 0x4E6A, {0xA1, 0x16, 0x59, 0x5A, 0x7C, 0xD5, 0xDE, 0x8C}};
const IID IID_IDirectMusicSegment = {0xF96029A2, 0x4282, 0x11D2, {0x87, 0x17, 0x00, 0x60, 0x08, 0x93, 0xB1, 0xBD}};
const IID IID_IDirectMusicSegment8 = {0xC6784488, 0x41A3, 0x418F, {0xAA, 0x15, 0xB3, 0x50, 0x93, 0xBA, 0x42, 0xD4}};
const IID IID_IDirectMusicSegmentState = {0xA3AFDCC7, 0xD3EE, 0x11D1, {0xBC, 0x8D, 0x00, 0xA0, 0xC9, 0x22, 0xE6, 0xEB}};
const IID IID_IDirectMusicSegmentState8 = {0xA50E4730, 0x0AE4, 0x48A7, {0x98, 0x23, 0x2D, 0x3A, 0x5C, 0x62, 0x5B, 0xF0}};
const IID IID_IDirectMusicAudioPath = {0xC87631F5, 0x23BE, 0x4986, {0x88, 0x36, 0x05, 0x83, 0x2F, 0xCC, 0x48, 0xF9}};
const IID IID_IDirectMusicAudioPath8 = IID_IDirectMusicAudioPath;
const GUID GUID_StandardMIDIFile = {0x06621075, 0xE92E, 0x11D1, {0xA8, 0xC5, 0x00, 0xC0, 0x4F, 0xA3, 0x72, 0x6E}};
const GUID GUID_Download = {0xD2AC28A7, 0xB39B, 0x11D1, {0x87, 0x04, 0x00, 0x60, 0x08, 0x93, 0xB1, 0xBD}};
const GUID GUID_Unload = {0xD2AC28A8, 0xB39B, 0x11D1, {0x87, 0x04, 0x00, 0x60, 0x08, 0x93, 0xB1, 0xBD}};
const GUID GUID_DirectMusicAllTypes = {0xD2AC2893, 0xB39B, 0x11D1, {0x87, 0x04, 0x00, 0x60, 0x08, 0x93, 0xB1, 0xBD}};

namespace plat::sound {
namespace {

using plat::com::ComObject;

// Wide names come as UTF-16 code units (surrogate pairs included) or as whole code points.
std::string Utf8FromWide(const WCHAR* w) {
  std::string out;
  for (; *w; ++w) {
    char32_t c = static_cast<char32_t>(*w);
    if (c >= 0xD800 && c <= 0xDBFF && w[1] >= 0xDC00 && w[1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(w[1]) - 0xDC00);
      ++w;
    } else if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
      c = 0xFFFD;
    }
    EncodeUtf8(c, out);
  }
  return out;
}

class Segment final : public ComObject<IDirectMusicSegment8> {
 public:
  std::shared_ptr<PcmData> wave;
  std::shared_ptr<const MidiSong> song;
  DWORD repeats = 0;  // guarded by the mixer lock
  bool downloaded = false;

  HRESULT QueryInterface(REFIID iid, void** out) override {
    return AnswerQuery(iid, out, {&IID_IDirectMusicSegment, &IID_IDirectMusicSegment8});
  }
  HRESULT SetRepeats(DWORD r) override {
    auto hold = Mixer::Get().Enter();
    repeats = r;
    return S_OK;
  }
  HRESULT GetRepeats(DWORD* r) override {
    if (!r) return E_POINTER;
    auto hold = Mixer::Get().Enter();
    *r = repeats;
    return S_OK;
  }
  HRESULT SetParam(REFGUID type, DWORD, DWORD, MUSIC_TIME, void*) override {
    if (type == GUID_StandardMIDIFile) return song ? S_OK : DMUS_E_TYPE_UNSUPPORTED;
    if (type == GUID_Download) return Download(nullptr);
    if (type == GUID_Unload) return Unload(nullptr);
    return DMUS_E_TYPE_UNSUPPORTED;
  }
  HRESULT Download(IUnknown*) override {
    // The synthesizer and its sound font are made now, not when the music starts.
    if (song && !downloaded) MidiSequencer warm(song);
    downloaded = true;
    return S_OK;
  }
  HRESULT Unload(IUnknown*) override {
    downloaded = false;
    return S_OK;
  }
};

class AudioPath final : public ComObject<IDirectMusicAudioPath> {
 public:
  std::shared_ptr<float> gain = std::make_shared<float>(1.0f);
  LONG volume = 0;
  bool active = true;

  HRESULT QueryInterface(REFIID iid, void** out) override {
    return AnswerQuery(iid, out, {&IID_IDirectMusicAudioPath});
  }
  HRESULT Activate(BOOL on) override {
    auto hold = Mixer::Get().Enter();
    active = on != FALSE;
    *gain = active ? VolumeGain(volume) : 0.0f;
    return S_OK;
  }
  HRESULT SetVolume(LONG v, DWORD) override {
    if (v > DMUS_VOLUME_MAX) return E_INVALIDARG;
    auto hold = Mixer::Get().Enter();
    volume = std::max<LONG>(v, DMUS_VOLUME_MIN);
    // DMUS_VOLUME_MIN is silence.
    *gain = active && volume > DMUS_VOLUME_MIN ? VolumeGain(volume) : 0.0f;
    return S_OK;
  }
};

// One play of a segment.
struct Playing {
  Segment* segment;  // identity only; the play keeps its own data
  AudioPath* path;
  bool primary;
  std::shared_ptr<PcmVoice> voice;
  std::shared_ptr<MidiSequencer> midi;
  bool IsPlaying() const { return voice ? voice->playing : midi->playing; }
  Source* AsSource() const { return voice ? static_cast<Source*>(voice.get()) : midi.get(); }
};

class SegmentState final : public ComObject<IDirectMusicSegmentState> {
 public:
  explicit SegmentState(std::weak_ptr<Playing> p) : play(std::move(p)) {}
  std::weak_ptr<Playing> play;
  HRESULT QueryInterface(REFIID iid, void** out) override {
    return AnswerQuery(iid, out, {&IID_IDirectMusicSegmentState, &IID_IDirectMusicSegmentState8});
  }
};

class Performance final : public ComObject<IDirectMusicPerformance8> {
 public:
  ~Performance() override { CloseDown(); }

  HRESULT QueryInterface(REFIID iid, void** out) override {
    return AnswerQuery(iid, out, {&IID_IDirectMusicPerformance, &IID_IDirectMusicPerformance8});
  }

  HRESULT InitAudio(IDirectMusic** directMusic, IDirectSound** directSound, HWND, DWORD defaultPathType,
                    DWORD channels, DWORD, DMUS_AUDIOPARAMS*) override {
    if (initialised_) return DMUS_E_ALREADY_INITED;
    // Handing out the inner DirectMusic and DirectSound objects is not supported.
    if ((directMusic && *directMusic) || (directSound && *directSound)) return E_NOTIMPL;
    if (directMusic) *directMusic = nullptr;
    if (directSound) *directSound = nullptr;
    Mixer::Get();
    initialised_ = true;
    if (defaultPathType) {
      IDirectMusicAudioPath* path = nullptr;
      const HRESULT hr = CreateStandardAudioPath(defaultPathType, channels, TRUE, &path);
      if (FAILED(hr)) return hr;
      defaultPath_ = static_cast<AudioPath*>(path);
    }
    return S_OK;
  }

  HRESULT CreateStandardAudioPath(DWORD type, DWORD channels, BOOL activate, IDirectMusicAudioPath** path) override {
    if (!path) return E_POINTER;
    *path = nullptr;
    if (!initialised_) return DMUS_E_NOT_INIT;
    if (type != DMUS_APATH_SHARED_STEREOPLUSREVERB && type != DMUS_APATH_DYNAMIC_3D &&
        type != DMUS_APATH_DYNAMIC_MONO && type != DMUS_APATH_DYNAMIC_STEREO)
      return E_INVALIDARG;
    if (channels == 0) return E_INVALIDARG;
    auto* p = new AudioPath();
    if (!activate) p->Activate(FALSE);
    *path = p;
    return S_OK;
  }

  HRESULT GetDefaultAudioPath(IDirectMusicAudioPath** path) override {
    if (!path) return E_POINTER;
    *path = defaultPath_;
    if (!initialised_) return DMUS_E_NOT_INIT;
    if (!defaultPath_) return DMUS_E_AUDIOPATHS_NOT_VALID;
    defaultPath_->AddRef();
    return S_OK;
  }

  HRESULT PlaySegmentEx(IUnknown* source, WCHAR*, IUnknown*, DWORD flags, LONGLONG, IDirectMusicSegmentState** state,
                        IUnknown*, IUnknown* audioPath) override {
    if (state) *state = nullptr;
    if (!initialised_) return DMUS_E_NOT_INIT;
    auto* segment = dynamic_cast<Segment*>(source);
    if (!segment) return E_POINTER;
    AudioPath* path = audioPath ? dynamic_cast<AudioPath*>(audioPath) : defaultPath_;
    if (!path) return DMUS_E_AUDIOPATHS_NOT_VALID;
    if (!path->active) return DMUS_E_AUDIOPATH_INACTIVE;

    auto play = std::make_shared<Playing>();
    play->segment = segment;
    play->path = path;
    play->primary = !(flags & DMUS_SEGF_SECONDARY);
    if (segment->song) play->midi = std::make_shared<MidiSequencer>(segment->song);  // may load the synthesizer
    Mixer& mixer = Mixer::Get();
    {
      auto hold = mixer.Enter();
      Prune();
      // A primary segment replaces the primary segment that plays.
      if (play->primary)
        for (auto& p : plays_)
          if (p->primary) Stop(*p);
      const DWORD repeats = segment->repeats;
      if (play->midi) {
        play->midi->looping = repeats == DMUS_SEG_REPEAT_INFINITE;
        play->midi->repeatsLeft = play->midi->looping ? 0 : repeats;
        play->midi->groupGain = path->gain;
        play->midi->playing = true;
        mixer.Start(play->midi);
      } else {
        play->voice = std::make_shared<PcmVoice>(segment->wave);
        play->voice->looping = repeats == DMUS_SEG_REPEAT_INFINITE;
        play->voice->repeatsLeft = play->voice->looping ? 0 : repeats;
        play->voice->groupGain = path->gain;
        play->voice->playing = true;
        mixer.Start(play->voice);
      }
      plays_.push_back(play);
    }
    if (state) *state = new SegmentState(play);
    return S_OK;
  }

  HRESULT StopEx(IUnknown* object, LONGLONG, DWORD) override {
    if (!initialised_) return DMUS_E_NOT_INIT;
    auto hold = Mixer::Get().Enter();
    auto* segment = dynamic_cast<Segment*>(object);
    auto* state = dynamic_cast<SegmentState*>(object);
    auto* path = dynamic_cast<AudioPath*>(object);
    const bool all = !object || object == static_cast<IUnknown*>(this);
    if (object && !all && !segment && !state && !path) return E_INVALIDARG;
    const auto target = state ? state->play.lock() : nullptr;
    for (auto& p : plays_)
      if (all || p->segment == segment || p.get() == target.get() || p->path == path) Stop(*p);
    Prune();
    return S_OK;
  }

  HRESULT Stop(IDirectMusicSegment* segment, IDirectMusicSegmentState* state, MUSIC_TIME, DWORD) override {
    if (!segment && !state) return StopEx(nullptr, 0, 0);
    if (state) return StopEx(state, 0, 0);
    return StopEx(segment, 0, 0);
  }

  HRESULT IsPlaying(IDirectMusicSegment* segment, IDirectMusicSegmentState* state) override {
    if (!initialised_) return DMUS_E_NOT_INIT;
    if (!segment && !state) return E_POINTER;
    auto hold = Mixer::Get().Enter();
    auto* stateObject = dynamic_cast<SegmentState*>(state);
    const auto target = stateObject ? stateObject->play.lock() : nullptr;
    auto* segmentObject = dynamic_cast<Segment*>(segment);
    for (auto& p : plays_) {
      if (segment && p->segment != segmentObject) continue;
      if (state && p != target) continue;
      if (p->IsPlaying()) return S_OK;
    }
    return S_FALSE;
  }

  HRESULT CloseDown() override {
    if (!initialised_) return S_OK;
    {
      auto hold = Mixer::Get().Enter();
      for (auto& p : plays_) Stop(*p);
      plays_.clear();
    }
    if (defaultPath_) defaultPath_->Release();
    defaultPath_ = nullptr;
    initialised_ = false;
    return S_OK;
  }

 private:
  // Under the mixer lock.
  static void Stop(Playing& p) {
    if (p.voice) p.voice->playing = false;
    if (p.midi) {
      p.midi->playing = false;
      p.midi->Silence();
    }
    Mixer::Get().Remove(p.AsSource());
  }
  void Prune() {
    plays_.erase(std::remove_if(plays_.begin(), plays_.end(),
                                [](const std::shared_ptr<Playing>& p) { return !p->IsPlaying(); }),
                 plays_.end());
  }

  bool initialised_ = false;
  AudioPath* defaultPath_ = nullptr;
  std::vector<std::shared_ptr<Playing>> plays_;  // guarded by the mixer lock
};

class Loader final : public ComObject<IDirectMusicLoader8> {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    return AnswerQuery(iid, out, {&IID_IDirectMusicLoader, &IID_IDirectMusicLoader8});
  }

  HRESULT SetSearchDirectory(REFGUID, WCHAR* path, BOOL) override {
    if (!path) return E_POINTER;
    directory_ = Utf8FromWide(path);
    return S_OK;
  }

  HRESULT LoadObjectFromFile(REFGUID classId, REFIID iid, WCHAR* filePath, void** object) override {
    if (!object || !filePath) return E_POINTER;
    *object = nullptr;
    if (classId != CLSID_DirectMusicSegment) return DMUS_E_LOADER_FORMATNOTSUPPORTED;
    std::string path = Utf8FromWide(filePath);
    const bool absolute = !path.empty() && (path[0] == '/' || path[0] == '\\' || (path.size() > 1 && path[1] == ':'));
    if (!absolute && !directory_.empty()) path = directory_ + "/" + path;
    std::vector<uint8_t> bytes;
    if (!ReadSoundFileUtf8(path, &bytes)) return DMUS_E_LOADER_FAILEDOPEN;
    auto* segment = new Segment();
    std::string error;
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "MThd", 4) == 0) {
      auto song = std::make_shared<MidiSong>();
      if (!ParseMidi(bytes.data(), bytes.size(), song.get(), &error)) {
        segment->Release();
        return DMUS_E_INVALIDFILE;
      }
      segment->song = std::move(song);
    } else if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) {
      WaveData wave;
      if (!ParseWave(bytes.data(), bytes.size(), &wave, &error)) {
        segment->Release();
        return DMUS_E_INVALIDFILE;
      }
      auto data = std::make_shared<PcmData>();
      data->format = wave.format;
      data->bytes = std::move(wave.samples);
      segment->wave = std::move(data);
    } else {
      segment->Release();
      return DMUS_E_LOADER_FORMATNOTSUPPORTED;
    }
    const HRESULT hr = segment->QueryInterface(iid, object);
    segment->Release();
    return hr;
  }

 private:
  std::string directory_;
};

}  // namespace

// Called once as the layer starts (platform/core/layer_start.cpp).
void RegisterDirectMusicClasses() {
  plat::com::RegisterClass(CLSID_DirectMusicPerformance, []() -> IUnknown* { return new Performance(); });
  plat::com::RegisterClass(CLSID_DirectMusicLoader, []() -> IUnknown* { return new Loader(); });
}
}  // namespace plat::sound
