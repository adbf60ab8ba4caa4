#pragma once

#include "search/search_index.h"

#include <QObject>
#include <QString>

#include <memory>
#include <thread>

namespace vz {

// The program's one search index, built on a worker thread the first time it is asked for
// and kept for the run. The handbook folder is read on that thread only; typing never
// waits for it. Screens ask for the index and, while it is being built, listen to
// `ready` with themselves as the context, so a result never reaches a closed screen.
class SearchIndexHolder final : public QObject {
    Q_OBJECT
public:
    static SearchIndexHolder &instance();
    // Joins a build under way: a program must not end while the worker thread is still
    // winding down (on Windows the process can then hang on its way out).
    ~SearchIndexHolder() override;

    // The index of the current asset root, or nothing while it is being built (the build
    // is started then).
    std::shared_ptr<const search::SearchIndex> index();
    // Starts the build if none is under way or done (for warming up after the first frame).
    void prepare();

Q_SIGNALS:
    void ready();

private:
    SearchIndexHolder() = default;
    QString dataDir() const;
    void takeBuilt(const QString &dir, std::shared_ptr<const search::SearchIndex> built);

    QString m_dir;
    std::shared_ptr<const search::SearchIndex> m_index;
    bool m_building = false;
    // A std::thread rather than a QThread: QThread::wait() on Windows returns once the
    // thread function is done, while the thread may still be running its exit-time
    // cleanup; join() returns only when the thread is gone.
    std::thread m_worker;
};

} // namespace vz
