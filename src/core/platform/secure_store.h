#pragma once

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <chrono>
#include <optional>

namespace vz {

// One read of the secure store: the value (nothing when absent), and whether the backend
// failed, so that a caller about to create a value can tell "absent" from "unreadable".
struct SecureRead {
    std::optional<QString> value;
    bool failed = false;
};

// Texts by key, kept encrypted for the current user. `read` yields nothing for an absent
// key and for every failure of the backend; a failed write reports false. Values are
// never logged.
class SecureStore {
public:
    virtual ~SecureStore() = default;
    virtual QCoro::Task<SecureRead> readEntry(QString key) = 0;
    virtual QCoro::Task<bool> write(QString key, QString value) = 0;

    QCoro::Task<std::optional<QString>> read(QString key);
};

// The operating system's credential store through QtKeychain.
class KeychainSecureStore final : public SecureStore {
public:
    static constexpr auto kServiceName = "Vuzered";
    explicit KeychainSecureStore(std::chrono::milliseconds timeout = std::chrono::seconds(6));
    QCoro::Task<SecureRead> readEntry(QString key) override;
    QCoro::Task<bool> write(QString key, QString value) override;

    // Credential targets on Windows are global: our keys carry the program's name.
    static QString storedKey(const QString &key);

private:
    std::chrono::milliseconds m_timeout;
};

class MemorySecureStore final : public SecureStore {
public:
    QCoro::Task<SecureRead> readEntry(QString key) override;
    QCoro::Task<bool> write(QString key, QString value) override;

    QHash<QString, QString> values;
    bool failReads = false;
    bool failWrites = false;
};

} // namespace vz
