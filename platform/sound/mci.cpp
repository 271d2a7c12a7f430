// The MCI devices "sequencer" (Standard MIDI Files through the synthesizer)
// and "waveaudio" (.wav files), driven by mciSendCommandA.
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "platform/core/clock.h"
#include "platform/sound/mci_notify.h"
#include "platform/sound/midi_sequencer.h"
#include "platform/sound/mixer.h"
#include "platform/sound/sound_files.h"
#include "platform/sound/wave_reader.h"
#include "win/mmsystem.h"
#include "platform/core/never_destroyed.h"

namespace plat::sound {
namespace {

enum class DeviceType { kSequencer, kWaveAudio };

// One open device. Exactly one of midi and wave is set, matching type; code that finds no midi
// uses wave without a further check. A device that is neither playing nor paused counts as
// stopped.
struct MciDevice {
  MCIDEVICEID id = 0;
  DeviceType type = DeviceType::kSequencer;
  DWORD timeFormat = MCI_FORMAT_MILLISECONDS;
  // Set only when MCI_PAUSE reaches a playing device, and cleared by play, resume, stop, seek and
  // the natural end.
  bool paused = false;
  HWND notifyWindow = nullptr;  // of the play in progress
  // At most one notice waits at a time. It survives a pause, so a resumed play still reports its
  // end.
  bool notifyPending = false;
  std::shared_ptr<MidiSequencer> midi;
  std::shared_ptr<PcmVoice> wave;

  bool Playing() const { return midi ? midi->playing : wave->playing; }
  // Widened to 64 bits before multiplying, since frames times a million soon outgrows 32. 22050
  // frames at 44100 Hz give 500000.
  uint64_t LengthUs() const {
    if (midi) return midi->LengthUs();
    return uint64_t(wave->data->Frames()) * 1000000 / wave->data->format.nSamplesPerSec;
  }
  uint64_t PositionUs() const {
    if (midi) return midi->PositionUs();
    return uint64_t(wave->position) * 1000000 / wave->data->format.nSamplesPerSec;
  }
};

// Guarded by the mixer lock.
std::map<MCIDEVICEID, std::shared_ptr<MciDevice>>& Devices() {
  static NeverDestroyed<std::map<MCIDEVICEID, std::shared_ptr<MciDevice>>> devices;
  return devices.get();
}
// Read and advanced only in Open, under the mixer lock.
MCIDEVICEID g_nextId = 1;

void Notify(HWND window, WPARAM flags, MCIDEVICEID id) {
  // Callers hold the mixer lock, which PostMciNotify must not run under, so the post is deferred.
  // The values are captured by copy because the device may be closed by then.
  Mixer::Get().Defer([window, flags, id] { PostMciNotify(window, flags, id); });
}

// Ends a play that has a notice waiting, with the given outcome.
void FinishPending(MciDevice& d, WPARAM outcome) {
  if (!d.notifyPending) return;
  // Cleared before the notice is queued, so each play reports one outcome however many paths end
  // it.
  d.notifyPending = false;
  Notify(d.notifyWindow, outcome, d.id);
}

HWND CallbackOf(DWORD_PTR params) {
  // Every MCI parameter block begins with dwCallback, so the generic block can read it for any
  // command.
  return params ? reinterpret_cast<HWND>(reinterpret_cast<const MCI_GENERIC_PARMS*>(params)->dwCallback) : nullptr;
}

// Halts the sound but keeps the position, the paused flag and any waiting notice. Callers settle
// those themselves, which is what lets a pause share this with stop, seek and close.
void StopPlaying(MciDevice& d) {
  Mixer& m = Mixer::Get();
  if (d.midi) {
    d.midi->playing = false;
    d.midi->Silence();
    m.Remove(d.midi.get());
  } else {
    d.wave->playing = false;
    m.Remove(d.wave.get());
  }
}

// Positions in the device's time format.
bool ToUs(const MciDevice& d, DWORD value, uint64_t* us) {
  // The song pointer case reads midi, and samples and bytes read wave. Open and MCI_SET give a
  // device only formats that suit its type, so these pointers are set here.
  switch (d.timeFormat) {
    case MCI_FORMAT_MILLISECONDS:
      *us = uint64_t(value) * 1000;
      return true;
    // A song pointer unit is a sixteenth note, a quarter of ticksPerQuarter. At 480 ticks, value 8
    // is 8 * 480 / 4 = 960 ticks, or one second at 500000 microseconds a quarter.
    case MCI_SEQ_FORMAT_SONGPTR:
      *us = d.midi->Song().TickToUs(uint64_t(value) * uint64_t(d.midi->Song().ticksPerQuarter) / 4);
      return true;
    case MCI_FORMAT_SAMPLES:
      *us = uint64_t(value) * 1000000 / d.wave->data->format.nSamplesPerSec;
      return true;
    // Bytes are cut down to whole sample blocks first: with 4-byte blocks, byte 10 means frame 2.
    case MCI_FORMAT_BYTES:
      *us = uint64_t(value / d.wave->data->format.nBlockAlign) * 1000000 / d.wave->data->format.nSamplesPerSec;
      return true;
    default:
      return false;
  }
}

// The inverse of ToUs, rounding down. Milliseconds are the fallback.
DWORD FromUs(const MciDevice& d, uint64_t us) {
  switch (d.timeFormat) {
    case MCI_SEQ_FORMAT_SONGPTR: {
      const int tpq = d.midi->Song().ticksPerQuarter;
      // Below 4 ticks a quarter, tpq / 4 would be zero and the division would fault. At 480 ticks,
      // tick 960 / 120 gives 8.
      return tpq >= 4 ? static_cast<DWORD>(d.midi->Song().UsToTick(us) / uint64_t(tpq / 4)) : 0;
    }
    case MCI_FORMAT_SAMPLES:
      return static_cast<DWORD>(us * d.wave->data->format.nSamplesPerSec / 1000000);
    case MCI_FORMAT_BYTES:
      // Divides before multiplying by the block size, so the answer falls on a block boundary:
      // 1000 microseconds at 44100 Hz is 44 frames, or 176 bytes when blocks are 4 bytes.
      return static_cast<DWORD>(us * d.wave->data->format.nSamplesPerSec / 1000000 * d.wave->data->format.nBlockAlign);
    default:
      return static_cast<DWORD>(us / 1000);
  }
}

// Moves the position only. Both callers run StopPlaying first.
void SeekUs(MciDevice& d, uint64_t us) {
  if (d.midi) {
    d.midi->Seek(us);
  } else {
    const double frame = double(us) * d.wave->data->format.nSamplesPerSec / 1000000.0;
    // Lands on a whole frame and no further than the end of the data.
    d.wave->position = std::min(double(d.wave->data->Frames()), std::floor(frame));
  }
}

// Song pointers need a division based on quarter notes with at least 4 ticks in each; SMPTE songs
// have no real quarter to divide.
bool SupportsFormat(const MciDevice& d, DWORD format) {
  if (format == MCI_FORMAT_MILLISECONDS) return true;
  if (d.type == DeviceType::kSequencer)
    return format == MCI_SEQ_FORMAT_SONGPTR && !d.midi->Song().smpte && d.midi->Song().ticksPerQuarter >= 4;
  return format == MCI_FORMAT_SAMPLES || format == MCI_FORMAT_BYTES;
}

// Reads and parses the file before taking the mixer lock, so a slow disk does not hold up the
// mixer. The device gets its id and enters the map only once it is complete, so a failed open
// leaves nothing behind.
MCIERROR Open(DWORD_PTR flags, MCI_OPEN_PARMSA* p) {
  if (!p) return MCIERR_NULL_PARAMETER_BLOCK;
  if (!(flags & MCI_OPEN_ELEMENT) || !p->lpstrElementName || !*p->lpstrElementName) return MCIERR_FILENAME_REQUIRED;
  if (flags & MCI_OPEN_ELEMENT_ID) return MCIERR_UNSUPPORTED_FUNCTION;
  const std::string element = p->lpstrElementName;
  DeviceType type;
  if (flags & MCI_OPEN_TYPE_ID) {
    // With MCI_OPEN_TYPE_ID the pointer field carries a number instead of a string, and its low
    // word is the device type.
    const WORD typeId = LOWORD(reinterpret_cast<DWORD_PTR>(p->lpstrDeviceType));
    if (typeId == MCI_DEVTYPE_SEQUENCER)
      type = DeviceType::kSequencer;
    else if (typeId == MCI_DEVTYPE_WAVEFORM_AUDIO)
      type = DeviceType::kWaveAudio;
    else
      return MCIERR_INVALID_DEVICE_NAME;
  } else if (flags & MCI_OPEN_TYPE) {
    if (!p->lpstrDeviceType) return MCIERR_MISSING_DEVICE_NAME;
    if (strcasecmp(p->lpstrDeviceType, "sequencer") == 0)
      type = DeviceType::kSequencer;
    else if (strcasecmp(p->lpstrDeviceType, "waveaudio") == 0)
      type = DeviceType::kWaveAudio;
    else
      return MCIERR_INVALID_DEVICE_NAME;
  } else {
    // The device follows from the file's extension.
    const size_t dot = element.rfind('.');
    // Matched without regard to case, so "TUNE.MID" opens the sequencer. A dot in a folder name
    // alone gives something like ".d/tune", which matches nothing and is refused.
    const std::string ext = dot == std::string::npos ? "" : element.substr(dot);
    if (strcasecmp(ext.c_str(), ".mid") == 0 || strcasecmp(ext.c_str(), ".rmi") == 0)
      type = DeviceType::kSequencer;
    else if (strcasecmp(ext.c_str(), ".wav") == 0)
      type = DeviceType::kWaveAudio;
    else
      return MCIERR_DEVICE_TYPE_REQUIRED;
  }

  std::vector<uint8_t> bytes;
  if (!ReadSoundFile(element, &bytes)) return MCIERR_FILE_NOT_FOUND;
  auto device = std::make_shared<MciDevice>();
  device->type = type;
  std::string error;
  if (type == DeviceType::kSequencer) {
    auto song = std::make_shared<MidiSong>();
    if (!ParseMidi(bytes.data(), bytes.size(), song.get(), &error)) return MCIERR_INVALID_FILE;
    // The sequencer counts in song pointers until told otherwise.
    if (!song->smpte && song->ticksPerQuarter >= 4) device->timeFormat = MCI_SEQ_FORMAT_SONGPTR;
    device->midi = std::make_shared<MidiSequencer>(std::move(song));
  } else {
    WaveData wave;
    if (!ParseWave(bytes.data(), bytes.size(), &wave, &error)) return MCIERR_INVALID_FILE;
    auto data = std::make_shared<PcmData>();
    data->format = wave.format;
    data->bytes = std::move(wave.samples);
    device->wave = std::make_shared<PcmVoice>(std::move(data));
    device->wave->rewindAtEnd = false;
  }

  Mixer& m = Mixer::Get();
  auto hold = m.Enter();
  device->id = g_nextId++;
  // Skips 0 and MCI_ALL_DEVICE_ID when the counter wraps, since the latter as an id would make a
  // close of one device close them all.
  if (g_nextId == 0 || g_nextId == MCI_ALL_DEVICE_ID) g_nextId = 1;
  // The device owns its sound, and the sound owns this callback. A strong pointer here would form
  // a cycle and the device would never be freed.
  std::weak_ptr<MciDevice> weak = device;
  // Handles the end reached by the sound itself. Plays cut short by a command are reported by that
  // command instead, as aborted or superseded.
  auto ended = [weak] {
    if (auto d = weak.lock()) {
      d->paused = false;
      FinishPending(*d, MCI_NOTIFY_SUCCESSFUL);
    }
  };
  if (device->midi)
    device->midi->onEnd = ended;
  else
    device->wave->onEnd = ended;
  Devices()[device->id] = device;
  p->wDeviceID = device->id;
  if (flags & MCI_NOTIFY) Notify(reinterpret_cast<HWND>(p->dwCallback), MCI_NOTIFY_SUCCESSFUL, device->id);
  return 0;
}

// Checks everything before changing anything, so a refused play leaves the current one and its
// notice untouched.
MCIERROR Play(MciDevice& d, DWORD_PTR flags, const MCI_PLAY_PARMS* p) {
  if ((flags & (MCI_FROM | MCI_TO | MCI_NOTIFY)) && !p) return MCIERR_NULL_PARAMETER_BLOCK;
  // UINT64_MAX stands for "no end given", the same value the sequencer tests in stopAtUs.
  uint64_t from = 0, to = UINT64_MAX;
  if ((flags & MCI_FROM) && !ToUs(d, p->dwFrom, &from)) return MCIERR_BAD_TIME_FORMAT;
  if ((flags & MCI_TO) && !ToUs(d, p->dwTo, &to)) return MCIERR_BAD_TIME_FORMAT;
  // Starting exactly at the end is allowed. Without MCI_FROM, from stays 0 here, so a stop point
  // behind the current position is caught further down.
  if (from > d.LengthUs() || (to != UINT64_MAX && (to > d.LengthUs() || to < from))) return MCIERR_OUTOFRANGE;
  // Must come before the new window is stored, or the old play's notice would go to the new play's
  // window.
  FinishPending(d, MCI_NOTIFY_SUPERSEDED);
  // Without MCI_FROM the position is kept, so a play after a pause carries on from there.
  if (flags & MCI_FROM) {
    StopPlaying(d);
    SeekUs(d, from);
  }
  d.paused = false;
  // Recorded before the tests for nothing left to play, because those report through
  // FinishPending.
  if (flags & MCI_NOTIFY) {
    d.notifyPending = true;
    d.notifyWindow = reinterpret_cast<HWND>(p->dwCallback);
  }
  Mixer& m = Mixer::Get();
  if (d.midi) {
    // Written on each play, so an earlier MCI_TO does not linger. MCI_RESUME leaves it alone, and
    // a resumed play still stops there.
    d.midi->stopAtUs = to;
    if (d.midi->AtEnd() || (to != UINT64_MAX && d.midi->PositionUs() >= to)) {
      // Nothing left to play: done at once.
      FinishPending(d, MCI_NOTIFY_SUCCESSFUL);
      return 0;
    }
    d.midi->playing = true;
    m.Start(d.midi);
  } else {
    if (d.wave->position >= double(d.wave->data->Frames())) {
      FinishPending(d, MCI_NOTIFY_SUCCESSFUL);
      return 0;
    }
    d.wave->playing = true;
    m.Start(d.wave);
  }
  return 0;
}

// Answers through dwReturn, with length and position in the device's current time format. On an
// error dwReturn is left as it was.
MCIERROR Status(MciDevice& d, DWORD_PTR flags, MCI_STATUS_PARMS* p) {
  if (!p) return MCIERR_NULL_PARAMETER_BLOCK;
  if (!(flags & MCI_STATUS_ITEM)) return MCIERR_MISSING_PARAMETER;
  switch (p->dwItem) {
    case MCI_STATUS_LENGTH:
      p->dwReturn = FromUs(d, d.LengthUs());
      return 0;
    case MCI_STATUS_POSITION:
      // MCI_STATUS_START asks where the media begins, which is 0 in every format.
      p->dwReturn = (flags & MCI_STATUS_START) ? 0 : FromUs(d, d.PositionUs());
      return 0;
    case MCI_STATUS_MODE:
      p->dwReturn = d.Playing() ? MCI_MODE_PLAY : d.paused ? MCI_MODE_PAUSE : MCI_MODE_STOP;
      return 0;
    case MCI_STATUS_NUMBER_OF_TRACKS:
    case MCI_STATUS_CURRENT_TRACK:
      p->dwReturn = 1;
      return 0;
    case MCI_STATUS_TIME_FORMAT:
      p->dwReturn = d.timeFormat;
      return 0;
    case MCI_STATUS_READY:
    case MCI_STATUS_MEDIA_PRESENT:
      p->dwReturn = TRUE;
      return 0;
    default:
      return MCIERR_UNSUPPORTED_FUNCTION;
  }
}

MCIERROR Command(MciDevice& d, UINT message, DWORD_PTR flags, DWORD_PTR params) {
  switch (message) {
    case MCI_PLAY:
      return Play(d, flags, reinterpret_cast<const MCI_PLAY_PARMS*>(params));
    case MCI_STOP:
    case MCI_PAUSE:
      // Pausing a stopped device changes nothing and still succeeds.
      if (d.Playing()) {
        StopPlaying(d);
        d.paused = message == MCI_PAUSE;
      }
      // Outside the playing test because a paused device can still have a notice waiting, which a
      // stop has to report as aborted.
      if (message == MCI_STOP) {
        d.paused = false;
        FinishPending(d, MCI_NOTIFY_ABORTED);
      }
      return 0;
    case MCI_RESUME:
      // Only a paused device resumes; for a stopped or playing one this succeeds without effect.
      if (!d.paused) return 0;
      d.paused = false;
      if (d.midi) {
        d.midi->playing = true;
        Mixer::Get().Start(d.midi);
      } else {
        d.wave->playing = true;
        Mixer::Get().Start(d.wave);
      }
      return 0;
    case MCI_SEEK: {
      const auto* p = reinterpret_cast<const MCI_SEEK_PARMS*>(params);
      const DWORD how = flags & (MCI_SEEK_TO_START | MCI_SEEK_TO_END | MCI_TO);
      // Exactly one target must be named: none, or two together, is refused.
      if (how != MCI_SEEK_TO_START && how != MCI_SEEK_TO_END && how != MCI_TO) return MCIERR_MISSING_PARAMETER;
      uint64_t us = 0;
      if (how == MCI_SEEK_TO_END) us = d.LengthUs();
      if (how == MCI_TO) {
        if (!p) return MCIERR_NULL_PARAMETER_BLOCK;
        if (!ToUs(d, p->dwTo, &us)) return MCIERR_BAD_TIME_FORMAT;
        // Bad targets are refused before StopPlaying, so they do not interrupt the sound.
        if (us > d.LengthUs()) return MCIERR_OUTOFRANGE;
      }
      // Seeking stops the device.
      StopPlaying(d);
      d.paused = false;
      FinishPending(d, MCI_NOTIFY_ABORTED);
      SeekUs(d, us);
      return 0;
    }
    case MCI_SET: {
      const auto* p = reinterpret_cast<const MCI_SET_PARMS*>(params);
      if (!p) return MCIERR_NULL_PARAMETER_BLOCK;
      if (flags & MCI_SET_TIME_FORMAT) {
        // Refusing unsuitable formats here is what keeps ToUs and FromUs from reading the pointer
        // that is not set.
        if (!SupportsFormat(d, p->dwTimeFormat)) return MCIERR_BAD_TIME_FORMAT;
        d.timeFormat = p->dwTimeFormat;
        return 0;
      }
      return MCIERR_UNSUPPORTED_FUNCTION;
    }
    case MCI_STATUS:
      return Status(d, flags, reinterpret_cast<MCI_STATUS_PARMS*>(params));
    default:
      return MCIERR_UNRECOGNIZED_COMMAND;
  }
}

// Erasing drops the map's reference, so the caller must hold its own for d to stay valid. The
// notice goes first because it needs the id and window.
void CloseDevice(MciDevice& d) {
  StopPlaying(d);
  FinishPending(d, MCI_NOTIFY_ABORTED);
  Devices().erase(d.id);
}

}  // namespace
}  // namespace plat::sound

using namespace plat::sound;

// Runs each command under the mixer lock, except MCI_OPEN, which takes the lock itself when it is
// ready to register the device.
MCIERROR mciSendCommandA(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR parameters) {
  if (message == MCI_OPEN) return Open(flags, reinterpret_cast<MCI_OPEN_PARMSA*>(parameters));
  if ((flags & MCI_NOTIFY) && !parameters) return MCIERR_NULL_PARAMETER_BLOCK;
  Mixer& m = Mixer::Get();
  std::shared_ptr<MciDevice> d;
  {
    auto hold = m.Enter();
    if (message == MCI_CLOSE && device == MCI_ALL_DEVICE_ID) {
      // CloseDevice erases from the map, which would invalidate the iterator of a loop over it.
      // The copy also keeps each device alive while it is closed.
      auto all = Devices();
      for (auto& entry : all) CloseDevice(*entry.second);
      if (flags & MCI_NOTIFY) Notify(CallbackOf(parameters), MCI_NOTIFY_SUCCESSFUL, device);
      return 0;
    }
    auto it = Devices().find(device);
    if (it == Devices().end()) return MCIERR_INVALID_DEVICE_ID;
    // This reference keeps the device alive through its own close, and through the wait below if
    // another thread closes it.
    d = it->second;
    if (message == MCI_CLOSE) {
      CloseDevice(*d);
      if (flags & MCI_NOTIFY) Notify(CallbackOf(parameters), MCI_NOTIFY_SUCCESSFUL, device);
      return 0;
    }
    const MCIERROR result = Command(*d, message, flags, parameters);
    // A failed command sends no notice; its error code is the only report.
    if (result != 0) return result;
    // A play's notice comes when it ends; every other command is done now.
    if ((flags & MCI_NOTIFY) && message != MCI_PLAY) Notify(CallbackOf(parameters), MCI_NOTIFY_SUCCESSFUL, device);
    if (message != MCI_PLAY || !(flags & MCI_WAIT)) return 0;
  }
  // MCI_PLAY with MCI_WAIT: return once the play is over (played out, stopped or closed).
  for (;;) {
    {
      // The lock is taken just for the look and released while sleeping, so the mixer can play on
      // and other threads can send commands. A pause also ends the wait, as only Playing is
      // tested.
      auto hold = m.Enter();
      if (!d->Playing()) return 0;
    }
    plat::clock::SleepMs(2);
  }
}

// An unknown code gives FALSE and an empty string, while a null or zero-sized buffer gives FALSE
// untouched.
BOOL mciGetErrorStringA(MCIERROR error, LPSTR text, UINT size) {
  if (!text || size == 0) return FALSE;
  const char* message = nullptr;
  switch (error) {
    case 0: message = "The specified command was carried out."; break;
    case MCIERR_INVALID_DEVICE_ID: message = "Invalid device ID. Use the ID given to the device when it was opened."; break;
    case MCIERR_UNRECOGNIZED_KEYWORD: message = "The driver cannot recognize the specified command parameter."; break;
    case MCIERR_UNRECOGNIZED_COMMAND: message = "The driver cannot recognize the specified command."; break;
    case MCIERR_HARDWARE: message = "There is a problem with your media device."; break;
    case MCIERR_INVALID_DEVICE_NAME: message = "The specified device is not open or is not recognized by MCI."; break;
    case MCIERR_OUT_OF_MEMORY: message = "Not enough memory available for this task."; break;
    case MCIERR_DEVICE_OPEN: message = "The device name is already being used as an alias by this application."; break;
    case MCIERR_CANNOT_LOAD_DRIVER: message = "The specified device driver cannot be loaded."; break;
    case MCIERR_MISSING_PARAMETER: message = "The specified command requires a parameter."; break;
    case MCIERR_UNSUPPORTED_FUNCTION: message = "The MCI device cannot use the specified command."; break;
    case MCIERR_FILE_NOT_FOUND: message = "Cannot find the specified file."; break;
    case MCIERR_DEVICE_NOT_READY: message = "The device is not ready."; break;
    case MCIERR_INTERNAL: message = "A problem occurred in initializing MCI."; break;
    case MCIERR_DRIVER: message = "There is a problem with the device driver."; break;
    case MCIERR_OUTOFRANGE: message = "The specified parameter is out of range for the specified command."; break;
    case MCIERR_FLAGS_NOT_COMPATIBLE: message = "The specified parameters cannot be used together."; break;
    case MCIERR_DEVICE_TYPE_REQUIRED: message = "The device type cannot be determined from the file name extension."; break;
    case MCIERR_MISSING_DEVICE_NAME: message = "The specified command requires a device name."; break;
    case MCIERR_BAD_TIME_FORMAT: message = "The specified time format is invalid."; break;
    case MCIERR_INVALID_FILE: message = "The file is not a valid or readable media file."; break;
    case MCIERR_NULL_PARAMETER_BLOCK: message = "A null parameter block was passed to MCI."; break;
    case MCIERR_NONAPPLICABLE_FUNCTION: message = "The specified MCI command cannot be carried out here."; break;
    case MCIERR_FILENAME_REQUIRED: message = "The specified command requires a file name."; break;
    default: break;
  }
  if (!message) {
    text[0] = '\0';
    return FALSE;
  }
  // Cuts the message to fit and always terminates it: a size of 4 yields "The".
  std::snprintf(text, size, "%s", message);
  return TRUE;
}
