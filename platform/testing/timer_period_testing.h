// Test hook of the multimedia timer: the resolutions programs have raised.
#pragma once

namespace plat::sound::testing {

// How many timeBeginPeriod calls have not been matched by timeEndPeriod.
int RaisedTimerPeriods();

}  // namespace plat::sound::testing
