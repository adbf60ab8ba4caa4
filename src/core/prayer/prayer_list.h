#pragma once

#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace vz {

// One prayer request. "status" is "active" (still praying) or "answered"; "date" is the
// day of the request as "2026-03-15".
struct PrayerRecord {
    QString id;
    QString title;
    QString content;
    QString category;
    QString status;
    QString date;

    bool operator==(const PrayerRecord &) const = default;
};

// The reader's prayer list. It is kept in the preferences store under "prayer_list" as a
// JSON array of records (like the read map, one text value); while the key is absent the
// three sample requests are the list. The key is not among the synchronised families.
namespace prayers {

inline constexpr auto kStoreKey = "prayer_list";
inline constexpr auto kActive = "active";
inline constexpr auto kAnswered = "answered";
inline constexpr auto kNewCategory = "其他";

// The list before the reader has changed anything.
QList<PrayerRecord> initialRecords();

// The stored text decoded. Elements that are not objects are skipped, missing or
// non-text members read as "". Nothing when the text is not a JSON array.
std::optional<QList<PrayerRecord>> decode(const QString &stored);
QString encode(const QList<PrayerRecord> &records);

// The records with a given status, in list order.
QList<PrayerRecord> withStatus(const QList<PrayerRecord> &records, const QString &status);

// An id not used in `records`: one more than the largest decimal id ("4" after the
// initial three).
QString nextId(const QList<PrayerRecord> &records);

// A new active request of category "其他", dated `today`, appended to `records`. The title
// and the detail text are trimmed. False (nothing added) when the title is empty.
bool add(QList<PrayerRecord> &records, const QString &title, const QString &content, const QDate &today);

// Sets the status of the record with `id`; false when there is none.
bool setStatus(QList<PrayerRecord> &records, const QString &id, const QString &status);

// The stored list, or the initial records while nothing is stored. An unreadable stored
// value gives an empty list (logged) and is left in place until the next save.
QList<PrayerRecord> load();
// Stores the whole list; completes once it is saved.
QCoro::Task<> save(QList<PrayerRecord> records);

} // namespace prayers
} // namespace vz
