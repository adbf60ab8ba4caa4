#pragma once

// Background work the shell starts without waiting for it.
namespace vz::startup {

// The splash gate's start-up synchronisation (init, merge, then pull); failures stay
// silent.
void startSynchronisation();

} // namespace vz::startup
