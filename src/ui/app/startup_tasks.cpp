#include "app/startup_tasks.h"

#include "services/notes_service.h"
#include "services/sync_service.h"

#include <QCoroTask>
#include <QDebug>

#include <exception>

namespace vz::startup {

namespace {

// Detached: nobody awaits it, so it catches everything itself. A failing step ends the
// sequence for this start; the next start runs it again.
QCoro::Task<> runSynchronisation()
{
    try {
        SyncService &service = SyncService::instance();
        co_await service.init();
        const auto merged = co_await service.fullMerge();
        // The server now holds every deletion we sent: old tombstones can go.
        if (merged)
            co_await NotesService::dropSyncedTombstones();
        co_await service.sync();
    } catch (const std::exception &e) {
        qDebug() << "Synchronisation stopped:" << e.what();
    } catch (...) {
        qDebug() << "Synchronisation stopped";
    }
}

} // namespace

void startSynchronisation()
{
    runSynchronisation();
}

} // namespace vz::startup
