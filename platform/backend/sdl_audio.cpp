#include "platform/backend/sdl_audio.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/sound/mixer.h"

namespace plat::sound {
namespace {
SDL_AudioDeviceID g_device = 0;

void Callback(void* user, Uint8* stream, int length) {
  auto* mixer = static_cast<Mixer*>(user);
  mixer->Render(reinterpret_cast<int16_t*>(stream), length / static_cast<int>(sizeof(int16_t) * kOutputChannels));
}

}  // namespace

bool IsHeadlessRun() {
  const char* h = std::getenv("WG_HEADLESS");
  return h && *h && std::strcmp(h, "0") != 0;
}

bool OpenAudioDevice(Mixer& mixer) {
  if (g_device) return true;
  if (IsHeadlessRun()) return false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{};
  want.freq = kOutputRate;
  want.format = AUDIO_S16SYS;
  want.channels = kOutputChannels;
  want.samples = 1024;
  want.callback = Callback;
  want.userdata = &mixer;
  SDL_AudioSpec have{};
  g_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!g_device) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  mixer.SetDeviceOutput(true);
  SDL_PauseAudioDevice(g_device, 0);
  return true;
}

void CloseAudioDevice(Mixer& mixer) {
  if (!g_device) return;
  SDL_CloseAudioDevice(g_device);
  g_device = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  mixer.SetDeviceOutput(false);
}

}  // namespace plat::sound
