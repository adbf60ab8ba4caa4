#include "screens/search/search_index_holder.h"

#include "content/asset_reader.h"

#include <QCoreApplication>
#include <QPointer>

namespace vz {

namespace {

// Regular expressions run without PCRE2's JIT, set before anything compiles one (Qt reads the
// switch once). The JIT keeps a stack per thread in a thread_local; with the MinGW runtime a
// thread_local's destructor runs after the thread's TLS block was freed, so the index worker,
// which parses the handbook with regular expressions, crashed at its end or left a lock held
// that hung the process on its way out. Our patterns run once per text, where the JIT saves
// nothing measurable; every platform runs the same way so the tests here run what Windows
// runs. A value set by hand is kept.
const bool regexJitOff = [] {
    if (!qEnvironmentVariableIsSet("QT_ENABLE_REGEXP_JIT"))
        qputenv("QT_ENABLE_REGEXP_JIT", "0");
    return true;
}();

} // namespace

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
    if (m_worker.joinable())
        m_worker.join();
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
    m_worker = std::thread([this, dir] {
        auto built = std::make_shared<const search::SearchIndex>(search::SearchIndex::build(dir));
        // Queued to the UI thread; dropped if the holder is gone by then (its destructor joins
        // this thread first, so `this` is alive while the call is queued).
        QMetaObject::invokeMethod(
            this, [this, dir, built] { takeBuilt(dir, built); }, Qt::QueuedConnection);
    });
}

void SearchIndexHolder::takeBuilt(const QString &dir,
                                  std::shared_ptr<const search::SearchIndex> built)
{
    m_worker.join(); // its last step was queueing this call, so it ends at once
    m_building = false;
    m_dir = dir;
    m_index = std::move(built);
    if (dir != dataDir()) {
        prepare(); // the asset root changed while building (tests and pictures)
        return;
    }
    Q_EMIT ready();
}

} // namespace vz
