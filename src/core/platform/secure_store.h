#pragma once

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <chrono>
#include <optional>

namespace vz {

// Texts by key, kept encrypted for the current user. Reads of an absent key, and every
// failure of the backend, yield nothing; a failed write reports false. Values are never
// logged.
class SecureStore {
public:
    virtual ~SecureStore() = default;
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<bool> write(QString key, QString value) = 0;
};

// The operating system's credential store through QtKeychain.
class KeychainSecureStore final : public SecureStore {
public:
    static constexpr auto kServiceName = "Vuzered";
    explicit KeychainSecureStore(std::chrono::milliseconds timeout = std::chrono::seconds(6));
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<bool> write(QString key, QString value) override;

    // Credential targets on Windows are global: our keys carry the program's name.
    static QString storedKey(const QString &key);

private:
    std::chrono::milliseconds m_timeout;
};

class MemorySecureStore final : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<bool> write(QString key, QString value) override;

    QHash<QString, QString> values;
    bool failReads = false;
    bool failWrites = false;
};

} // namespace vz
