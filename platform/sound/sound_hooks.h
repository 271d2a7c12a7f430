// What the sound part keeps for its test hooks (platform/testing/sound_testing.h).
#pragma once
#include <string>

#include "platform/testing/sound_testing.h"

namespace plat::sound {

// The sound PlaySound plays now; false when none.
bool CurrentPlaySound(std::string* name, bool* looping);

void SetDirectSoundMode(testing::DirectSoundMode mode);
testing::DirectSoundMode DirectSoundModeNow();

}  // namespace plat::sound
