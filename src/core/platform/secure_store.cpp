#include "platform/secure_store.h"

#include <QCoroSignal>
#include <QDebug>
#include <QPointer>

#include <qt6keychain/keychain.h>

namespace vz {

namespace {

// Windows' Credential Manager keeps at most this many bytes per credential (the value in
// UTF-8, as QtKeychain stores it). Longer values are refused on every platform, so the
// program behaves the same everywhere.
constexpr qsizetype kMaxValueBytes = 2560;

// Waits for a QtKeychain job. On time-out the job is left to delete itself when it
// finally ends (the keychain queue still owns it); we never touch it again.
QCoro::Task<bool> finishJob(QKeychain::Job *job, std::chrono::milliseconds timeout)
{
    job->setAutoDelete(false);
    job->start();
    const auto done = co_await qCoro(job, &QKeychain::Job::finished, timeout);
    if (!done) {
        job->setAutoDelete(true);
        co_return false;
    }
    co_return true;
}

} // namespace

KeychainSecureStore::KeychainSecureStore(std::chrono::milliseconds timeout) : m_timeout(timeout) {}

QString KeychainSecureStore::storedKey(const QString &key)
{
    return QStringLiteral("Vuzered/") + key;
}

QCoro::Task<std::optional<QString>> SecureStore::read(QString key)
{
    const SecureRead entry = co_await readEntry(key);
    co_return entry.value;
}

QCoro::Task<SecureRead> KeychainSecureStore::readEntry(QString key)
{
    auto *job = new QKeychain::ReadPasswordJob(QString::fromLatin1(kServiceName));
    job->setKey(storedKey(key));
    if (!co_await finishJob(job, m_timeout)) {
        qDebug().noquote() << "Secure store: reading" << key << "timed out";
        co_return SecureRead{std::nullopt, true};
    }
    SecureRead result;
    if (job->error() == QKeychain::NoError) {
        result.value = job->textData();
    } else if (job->error() != QKeychain::EntryNotFound) {
        result.failed = true;
        qDebug().noquote() << "Secure store: reading" << key << "failed:" << job->errorString();
    }
    job->deleteLater();
    co_return result;
}

QCoro::Task<bool> KeychainSecureStore::write(QString key, QString value)
{
    if (value.toUtf8().size() > kMaxValueBytes) {
        qDebug().noquote() << "Secure store: the value for" << key << "is longer than" << kMaxValueBytes << "bytes";
        co_return false;
    }
    auto *job = new QKeychain::WritePasswordJob(QString::fromLatin1(kServiceName));
    job->setKey(storedKey(key));
    job->setTextData(value);
    if (!co_await finishJob(job, m_timeout)) {
        qDebug().noquote() << "Secure store: writing" << key << "timed out";
        co_return false;
    }
    const bool ok = job->error() == QKeychain::NoError;
    if (!ok)
        qDebug().noquote() << "Secure store: writing" << key << "failed:" << job->errorString();
    job->deleteLater();
    co_return ok;
}

QCoro::Task<SecureRead> MemorySecureStore::readEntry(QString key)
{
    if (failReads)
        co_return SecureRead{std::nullopt, true};
    if (!values.contains(key))
        co_return SecureRead{};
    co_return SecureRead{values.value(key), false};
}

QCoro::Task<bool> MemorySecureStore::write(QString key, QString value)
{
    if (failWrites)
        co_return false;
    values.insert(key, value);
    co_return true;
}

} // namespace vz
