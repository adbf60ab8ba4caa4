/*
 * Keeps a process-wide pointer to the installed Environment. install pushes an environment and
 * remembers the one before it, and the destructor pops it only while it is still current.
 * SystemEnvironment and MemoryEnvironment each own their facilities in an Owned struct and point
 * the base's public fields at them. Each installs itself at the end of construction, so the newest
 * one becomes current.
 */
#include "platform/environment.h"

#include "store/preferences_store.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>

namespace vz {

namespace {
Environment *g_current = nullptr;
}

QString executableDirectory()
{
    return QCoreApplication::applicationDirPath();
}

Environment::Environment() = default;

Environment::~Environment()
{
    // When nested environments are destroyed newest first, each destructor hands the pointer back
    // to its predecessor.
    if (g_current == this)
        g_current = m_previous;
}

void Environment::install()
{
    m_previous = g_current;
    g_current = this;
}

Environment &Environment::current()
{
    // Code that may run before any environment exists checks hasCurrent first.
    Q_ASSERT_X(g_current, "Environment::current", "no environment installed");
    return *g_current;
}

bool Environment::hasCurrent()
{
    return g_current != nullptr;
}

struct SystemEnvironment::Owned {
    PreferencesStore preferences{PreferencesStore::defaultFilePath()};
    KeychainSecureStore secure;
    SystemClock clock;
    SystemRandom random;
    SystemProcessStarter processes;
    DesktopUrlOpener urls;
    QNetworkAccessManager network;
};

SystemEnvironment::SystemEnvironment() : m_owned(std::make_unique<Owned>())
{
    assetRoot = executableDirectory();
    preferences = &m_owned->preferences;
    secureStore = &m_owned->secure;
    clock = &m_owned->clock;
    random = &m_owned->random;
    processes = &m_owned->processes;
    urls = &m_owned->urls;
    network = &m_owned->network;
    // install comes last, after every field points at an owned facility.
    install();
}

SystemEnvironment::~SystemEnvironment() = default;

struct MemoryEnvironment::Owned {
    explicit Owned(QString file) : preferences(std::move(file)) {}
    PreferencesStore preferences;
    MemorySecureStore secure;
    FixedClock clock;
    SeededRandom random;
    RecordingProcessStarter processes;
    RecordingUrlOpener urls;
    QNetworkAccessManager network;
};

MemoryEnvironment::MemoryEnvironment(QString preferencesFile)
    : m_owned(std::make_unique<Owned>(std::move(preferencesFile)))
{
    assetRoot = executableDirectory();
    preferences = &m_owned->preferences;
    secureStore = &m_owned->secure;
    clock = &m_owned->clock;
    random = &m_owned->random;
    processes = &m_owned->processes;
    urls = &m_owned->urls;
    network = &m_owned->network;
    install();
}

MemoryEnvironment::~MemoryEnvironment() = default;

MemorySecureStore &MemoryEnvironment::secure() { return m_owned->secure; }
// These accessors return the concrete test types, so a test can steer them directly, for example
// fixedClock().advanceMs(1000).
FixedClock &MemoryEnvironment::fixedClock() { return m_owned->clock; }
SeededRandom &MemoryEnvironment::seededRandom() { return m_owned->random; }
RecordingProcessStarter &MemoryEnvironment::processRecorder() { return m_owned->processes; }
RecordingUrlOpener &MemoryEnvironment::urlRecorder() { return m_owned->urls; }
PreferencesStore &MemoryEnvironment::prefs() { return m_owned->preferences; }

} // namespace vz
