#include "screens/search/search_index_holder.h"

#include "content/asset_reader.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

namespace vz {

SearchIndexHolder &SearchIndexHolder::instance()
{
    // Parented to the application so it goes with it; created on the UI thread.
    static QPointer<SearchIndexHolder> holder;
    if (!holder) {
        holder = new SearchIndexHolder;
        holder->setParent(QCoreApplication::instance());
    }
    return *holder;
}

SearchIndexHolder::~SearchIndexHolder()
{
    if (m_worker) {
        m_worker->wait();
        delete m_worker;
    }
}

QString SearchIndexHolder::dataDir() const
{
    return assetFilePath(QStringLiteral("assets/data"));
}

std::shared_ptr<const search::SearchIndex> SearchIndexHolder::index()
{
    if (m_index && m_dir == dataDir())
        return m_index;
    prepare();
    return nullptr;
}

void SearchIndexHolder::prepare()
{
    const QString dir = dataDir();
    if ((m_index && m_dir == dir) || m_building)
        return;
    m_building = true;
    auto built = std::make_shared<std::shared_ptr<const search::SearchIndex>>();
    QThread *worker = QThread::create([dir, built] {
        *built = std::make_shared<const search::SearchIndex>(search::SearchIndex::build(dir));
    });
    // `finished` is delivered on this (the UI) thread, after the worker's function returned.
    connect(worker, &QThread::finished, this, [this, worker, dir, built] {
        worker->deleteLater();
        m_building = false;
        m_dir = dir;
        m_index = *built;
        if (dir != dataDir()) {
            prepare(); // the asset root changed while building (tests and pictures)
            return;
        }
        Q_EMIT ready();
    });
    m_worker = worker;
    worker->start(QThread::LowPriority);
}

} // namespace vz
