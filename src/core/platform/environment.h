#pragma once

#include "platform/clock.h"
#include "platform/process_starter.h"
#include "platform/random_source.h"
#include "platform/secure_store.h"
#include "platform/url_opener.h"

#include <QString>

#include <memory>

class QNetworkAccessManager;

namespace vz {

class PreferencesStore;

// The platform facilities the program uses, in one place. The running program installs
// the real ones; tests and the screenshot tool install in-memory ones. Services reach
// them through Environment::current(); pure logic takes what it needs as parameters.
class Environment {
public:
    virtual ~Environment();

    static Environment &current();
    static bool hasCurrent();

    // Directory that holds "assets/" (beside the executable in the shipped layout).
    QString assetRoot;
    PreferencesStore *preferences = nullptr;
    SecureStore *secureStore = nullptr;
    Clock *clock = nullptr;
    RandomSource *random = nullptr;
    ProcessStarter *processes = nullptr;
    UrlOpener *urls = nullptr;
    QNetworkAccessManager *network = nullptr;

protected:
    Environment();
    void install();

private:
    Environment *m_previous = nullptr;
};

// The real machine: preferences file in the user's data folder, the OS credential store,
// the system clock and random source, real processes and browser.
class SystemEnvironment final : public Environment {
public:
    SystemEnvironment();
    ~SystemEnvironment() override;

private:
    struct Owned;
    std::unique_ptr<Owned> m_owned;
};

// Everything in memory: tests and pictures. The asset root defaults to the directory of
// the running executable, where the build copies the assets. A preferences file path may
// be given to test persistence.
class MemoryEnvironment final : public Environment {
public:
    explicit MemoryEnvironment(QString preferencesFile = {});
    ~MemoryEnvironment() override;

    MemorySecureStore &secure();
    FixedClock &fixedClock();
    SeededRandom &seededRandom();
    RecordingProcessStarter &processRecorder();
    RecordingUrlOpener &urlRecorder();
    PreferencesStore &prefs();

private:
    struct Owned;
    std::unique_ptr<Owned> m_owned;
};

// The directory of the running executable.
QString executableDirectory();

} // namespace vz
