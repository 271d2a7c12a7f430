// The SDL audio device under the mixer.
#pragma once

namespace plat::sound {
class Mixer;

// Opens the default audio device (44.1 kHz, 16-bit stereo) and hands it the
// mixer's output, unless the layer runs headless (WG_HEADLESS=1) or no device
// opens; then the mixer keeps its silent sink. Returns whether a device is open.
bool OpenAudioDevice(Mixer& mixer);
// True when the layer runs headless (WG_HEADLESS set and not "0"): sound
// goes to the silent sink by design, not for want of a device.
bool IsHeadlessRun();
// Closes the device; the silent sink takes over from the current position.
void CloseAudioDevice(Mixer& mixer);
}  // namespace plat::sound
