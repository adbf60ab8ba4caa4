/*
 * Stores the prayer list as a JSON array in the shared preferences store. load falls back to three
 * sample records when the key is absent, and to an empty list when the stored value is not an
 * array; save writes the encoded list. add, setStatus and withStatus work on the list in memory,
 * and nextId gives each new record a numeric id above every numeric id present.
 */
#include "prayer/prayer_list.h"

#include "store/preferences_store.h"
#include "text/ecma.h"
#include "text/json.h"

#include <QDebug>

#include <algorithm>
#include <limits>

namespace vz::prayers {

QList<PrayerRecord> initialRecords()
{
    return {
        {QStringLiteral("1"), QStringLiteral("公司融资顺利"), QStringLiteral("求神带领这次融资谈判"),
         QStringLiteral("事业"), QString::fromLatin1(kActive), QStringLiteral("2026-03-15")},
        {QStringLiteral("2"), QStringLiteral("团队合一"), QStringLiteral("求神帮助团队成员合一"),
         QStringLiteral("团队"), QString::fromLatin1(kAnswered), QStringLiteral("2026-03-10")},
        {QStringLiteral("3"), QStringLiteral("家庭平安"), QStringLiteral("求神保守家人健康"),
         QStringLiteral("家庭"), QString::fromLatin1(kActive), QStringLiteral("2026-03-20")},
    };
}

std::optional<QList<PrayerRecord>> decode(const QString &stored)
{
    const auto value = parseJson(stored.toUtf8());
    // Only unparsable text or a non-array value fails; an empty array decodes to an empty list,
    // which load returns as it is.
    if (!value || !value->is_array())
        return std::nullopt;
    QList<PrayerRecord> records;
    for (const Json &item : *value) {
        // Array items that are not objects are skipped, not treated as errors.
        if (!item.is_object())
            continue;
        records.append({jsonString(item, "id"), jsonString(item, "title"), jsonString(item, "content"),
                        jsonString(item, "category"), jsonString(item, "status"), jsonString(item, "date")});
    }
    return records;
}

QString encode(const QList<PrayerRecord> &records)
{
    Json array = Json::array();
    for (const PrayerRecord &r : records) {
        Json item = Json::object();
        item["id"] = toStd(r.id);
        item["title"] = toStd(r.title);
        item["content"] = toStd(r.content);
        item["category"] = toStd(r.category);
        item["status"] = toStd(r.status);
        item["date"] = toStd(r.date);
        array.push_back(std::move(item));
    }
    return toQ(array.dump());
}

QList<PrayerRecord> withStatus(const QList<PrayerRecord> &records, const QString &status)
{
    QList<PrayerRecord> result;
    for (const PrayerRecord &r : records) {
        if (r.status == status)
            result.append(r);
    }
    return result;
}

QString nextId(const QList<PrayerRecord> &records)
{
    qint64 largest = 0;
    for (const PrayerRecord &r : records) {
        bool ok = false;
        const qint64 n = r.id.toLongLong(&ok, 10);
        // Ids that do not read as base-10 numbers are ignored. Example: ids "1", "x" and "7" give
        // "8"; an empty list gives "1".
        if (ok && n > largest)
            largest = n;
    }
    // Any id that reads as a number is at most `largest`, so largest + 1 is free; at the
    // very top of the range, count on from the list's size until a free id turns up.
    if (largest < std::numeric_limits<qint64>::max())
        return QString::number(largest + 1);
    // At most records.size() of the candidates can be taken, so this loop ends within
    // records.size() + 1 tries.
    for (qint64 n = records.size() + 1;; ++n) {
        const QString id = QString::number(n);
        if (std::none_of(records.begin(), records.end(), [&](const PrayerRecord &r) { return r.id == id; }))
            return id;
    }
}

bool add(QList<PrayerRecord> &records, const QString &title, const QString &content, const QDate &today)
{
    const QString t = ecma::trim(title);
    // A title that is blank after trimming adds nothing and reports false.
    if (t.isEmpty())
        return false;
    records.append({nextId(records), t, ecma::trim(content), QString::fromUtf8(kNewCategory),
                    QString::fromLatin1(kActive), today.toString(QStringLiteral("yyyy-MM-dd"))});
    return true;
}

bool setStatus(QList<PrayerRecord> &records, const QString &id, const QString &status)
{
    for (PrayerRecord &r : records) {
        // Only the first record with the id changes; an unknown id reports false.
        if (r.id == id) {
            r.status = status;
            return true;
        }
    }
    return false;
}

QList<PrayerRecord> load()
{
    const auto stored = PreferencesStore::shared().getString(QString::fromLatin1(kStoreKey));
    if (!stored)
        return initialRecords();
    // An absent key shows the samples, while an unreadable value shows an empty list, so a user's
    // deleted list does not reappear as samples.
    if (auto records = decode(*stored))
        return *records;
    qDebug().noquote() << "Prayer list: the stored value is not a JSON array; showing an empty list";
    return {};
}

// The records are taken by value, so the coroutine frame holds its own copy across the co_await.
QCoro::Task<> save(QList<PrayerRecord> records)
{
    co_await PreferencesStore::shared().setString(QString::fromLatin1(kStoreKey), encode(records));
}

} // namespace vz::prayers
