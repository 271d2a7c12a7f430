// DirectMusic 8 subset: a performance with audio paths, a loader of .wav and
// .mid files as segments, and the segments themselves. MIDI plays through the
// layer's synthesizer, waves through its mixer.
#pragma once
#include "win/com.h"
#include "win/dsound.h"
#include "win/types.h"

// Declares the interfaces for playing music and sounds as segments on a performance. A caller sets
// up a performance with InitAudio, has the loader turn a file into a segment, downloads the
// segment to the performance or an audio path and starts it with PlaySegmentEx. Audio paths carry
// the volume, and a segment state stands for one playing instance. The objects are COM objects, so
// references are released by the caller, and a performance is closed with CloseDown before its
// last release.
typedef LONG MUSIC_TIME;
// DirectMusic counts this in units of 100 nanoseconds, so one second is 10,000,000, while
// MUSIC_TIME counts ticks that depend on the tempo. DMUS_SEGF_REFTIME tells a call that its time
// is of this kind.
typedef LONGLONG REFERENCE_TIME;

#define FACILITY_DIRECTMUSIC 0x878
// 0x878 shifted left by 16 is 0x08780000; with the failure bit and the 0x1000 base,
// DMUS_E_NOT_INIT (0x0133) becomes 0x88781133.
#define DMUS_ERRBASE(code) ((HRESULT)(0x80000000u | (FACILITY_DIRECTMUSIC << 16) | (0x1000 + (code))))
#define DMUS_S_FALSE S_FALSE
#define DMUS_E_NOT_INIT DMUS_ERRBASE(0x0133)
#define DMUS_E_TYPE_UNSUPPORTED DMUS_ERRBASE(0x0136)
#define DMUS_E_NOT_FOUND DMUS_ERRBASE(0x0161)
#define DMUS_E_LOADER_FAILEDOPEN DMUS_ERRBASE(0x0170)
#define DMUS_E_LOADER_FORMATNOTSUPPORTED DMUS_ERRBASE(0x0171)
#define DMUS_E_LOADER_FAILEDCREATE DMUS_ERRBASE(0x0172)
#define DMUS_E_INVALIDFILE DMUS_ERRBASE(0x00C0)
#define DMUS_E_AUDIOPATHS_NOT_VALID DMUS_ERRBASE(0x0215)
#define DMUS_E_AUDIOPATH_INACTIVE DMUS_ERRBASE(0x0216)
#define DMUS_E_AUDIOPATHS_IN_USE DMUS_ERRBASE(0x0214)
#define DMUS_E_ALREADY_INITED DMUS_ERRBASE(0x0146)

#define DMUS_APATH_SHARED_STEREOPLUSREVERB 1
#define DMUS_APATH_DYNAMIC_3D 6
#define DMUS_APATH_DYNAMIC_MONO 7
#define DMUS_APATH_DYNAMIC_STEREO 8

#define DMUS_AUDIOF_3D 0x1
#define DMUS_AUDIOF_ENVIRON 0x2
#define DMUS_AUDIOF_EAX 0x4
#define DMUS_AUDIOF_DMOS 0x8
#define DMUS_AUDIOF_STREAMING 0x10
#define DMUS_AUDIOF_BUFFERS 0x20
// The sum of the six flags above, 0x01 to 0x20; a new flag has to be added here as well.
#define DMUS_AUDIOF_ALL 0x3F

#define DMUS_SEGF_REFTIME (1 << 6)
#define DMUS_SEGF_SECONDARY (1 << 7)
#define DMUS_SEGF_QUEUE (1 << 8)
#define DMUS_SEGF_CONTROL (1 << 9)
#define DMUS_SEGF_AFTERPREPARETIME (1 << 10)
#define DMUS_SEGF_GRID (1 << 11)
#define DMUS_SEGF_BEAT (1 << 12)
#define DMUS_SEGF_MEASURE (1 << 13)
#define DMUS_SEGF_DEFAULT (1 << 14)
#define DMUS_SEGF_NOINVALIDATE (1 << 15)

// Repeats count the plays after the first, so 0 plays a segment once and 2 plays it three times;
// this value loops it until it is stopped.
#define DMUS_SEG_REPEAT_INFINITE 0xFFFFFFFF
#define DMUS_SEG_ALLTRACKS 0x80000000

#define DMUS_VOLUME_MIN -9600
#define DMUS_VOLUME_MAX 0

typedef struct _DMUS_AUDIOPARAMS {
  DWORD dwSize;
  BOOL fInitNow;
  DWORD dwValidData;
  DWORD dwFeatures;
  DWORD dwVoices;
  DWORD dwSampleRate;
  CLSID clsidDefaultSynth;
} DMUS_AUDIOPARAMS;

// Adds no methods of its own: callers can hold and release the object that InitAudio hands out,
// but do nothing else with it.
struct IDirectMusic : public IUnknown {};

struct IDirectMusicSegmentState : public IUnknown {};
typedef IDirectMusicSegmentState IDirectMusicSegmentState8;

struct IDirectMusicAudioPath : public IUnknown {
  virtual HRESULT Activate(BOOL activate) = 0;
  // Hundredths of a decibel, DMUS_VOLUME_MIN to 0, reached over `duration` ms.
  virtual HRESULT SetVolume(LONG volume, DWORD duration) = 0;
};
typedef IDirectMusicAudioPath IDirectMusicAudioPath8;

struct IDirectMusicSegment : public IUnknown {
  virtual HRESULT SetRepeats(DWORD repeats) = 0;
  virtual HRESULT GetRepeats(DWORD* repeats) = 0;
  // `type` decides what `param` points to, and the void pointer means the compiler cannot check
  // that the two agree.
  virtual HRESULT SetParam(REFGUID type, DWORD groupBits, DWORD index, MUSIC_TIME time, void* param) = 0;
  virtual HRESULT Download(IUnknown* performanceOrPath) = 0;
  virtual HRESULT Unload(IUnknown* performanceOrPath) = 0;
};
// A distinct type, unlike IDirectMusicSegmentState8, which is only an alias. A plain
// IDirectMusicSegment pointer does not convert to it without QueryInterface or a cast.
struct IDirectMusicSegment8 : public IDirectMusicSegment {};

struct IDirectMusicPerformance : public IUnknown {
  virtual HRESULT Stop(IDirectMusicSegment* segment, IDirectMusicSegmentState* state, MUSIC_TIME time,
                       DWORD flags) = 0;
  // DirectMusic answers S_OK for playing and S_FALSE for not playing. Both pass SUCCEEDED, so
  // compare with S_OK.
  virtual HRESULT IsPlaying(IDirectMusicSegment* segment, IDirectMusicSegmentState* state) = 0;
  virtual HRESULT CloseDown() = 0;
};
struct IDirectMusicPerformance8 : public IDirectMusicPerformance {
  virtual HRESULT InitAudio(IDirectMusic** directMusic, IDirectSound** directSound, HWND window,
                            DWORD defaultPathType, DWORD performanceChannels, DWORD flags,
                            DMUS_AUDIOPARAMS* params) = 0;
  virtual HRESULT CreateStandardAudioPath(DWORD type, DWORD performanceChannels, BOOL activate,
                                          IDirectMusicAudioPath** path) = 0;
  virtual HRESULT GetDefaultAudioPath(IDirectMusicAudioPath** path) = 0;
  // `source` and `audioPath` are plain IUnknown pointers, so passing the wrong kind of object
  // compiles. `startTime` is read according to `flags`.
  virtual HRESULT PlaySegmentEx(IUnknown* source, WCHAR* segmentName, IUnknown* transition, DWORD flags,
                                LONGLONG startTime, IDirectMusicSegmentState** state, IUnknown* from,
                                IUnknown* audioPath) = 0;
  virtual HRESULT StopEx(IUnknown* objectToStop, LONGLONG stopTime, DWORD flags) = 0;
};

struct IDirectMusicLoader : public IUnknown {
  virtual HRESULT SetSearchDirectory(REFGUID classId, WCHAR* path, BOOL clear) = 0;
};
struct IDirectMusicLoader8 : public IDirectMusicLoader {
  // `classId` says what kind of object the file holds, `iid` which interface to return; `object`
  // must be a pointer variable of that interface's type.
  virtual HRESULT LoadObjectFromFile(REFGUID classId, REFIID iid, WCHAR* filePath, void** object) = 0;
};

extern const CLSID CLSID_DirectMusicPerformance;
extern const CLSID CLSID_DirectMusicLoader;
extern const CLSID CLSID_DirectMusicSegment;
extern const IID IID_IDirectMusicPerformance;
extern const IID IID_IDirectMusicPerformance8;
extern const IID IID_IDirectMusicLoader;
extern const IID IID_IDirectMusicLoader8;
extern const IID IID_IDirectMusicSegment;
extern const IID IID_IDirectMusicSegment8;
extern const IID IID_IDirectMusicSegmentState;
extern const IID IID_IDirectMusicSegmentState8;
extern const IID IID_IDirectMusicAudioPath;
extern const IID IID_IDirectMusicAudioPath8;
extern const GUID GUID_StandardMIDIFile;
extern const GUID GUID_Download;
extern const GUID GUID_Unload;
extern const GUID GUID_DirectMusicAllTypes;
