#include "app/startup_tasks.h"

namespace vz::startup {

void startSynchronisation()
{
    // Filled in by the synchronisation service.
}

} // namespace vz::startup
