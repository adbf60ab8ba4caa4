#pragma once

#include "journey/place.h"

#include <QList>
#include <QString>

#include <optional>

// The last reading place, kept so that the program opens it again ("继续阅读"). Stored as
// the JSON text of an object under "bookmark_resume" (the sync carries keys that begin
// with "bookmark"); the later "updated_at" wins between installations.
namespace vz::journey {

inline constexpr auto kResumeKey = "bookmark_resume";

struct ResumePlace {
    Place place;
    QList<int> openCards; // indexes of the block cards that were open, ascending
    double scroll = 0;    // how far down the text, 0..1 (survives another width or text size)
    qint64 updatedAt = 0; // ms since the epoch

    bool operator==(const ResumePlace &) const = default;
};

// {"kind": "section", "stage": "stage_05", "section": "5.2", "open": [0, 2],
//  "scroll": 0.43, "updated_at": 1765000000000}; the preface and the conclusion have no
// "stage" and "section".
QString encodeResume(const ResumePlace &resume);
// Nothing when the text does not name a place: not JSON, not an object, an unknown
// "kind", or a stage page without its "stage" or "section" text. Members that only
// refine the place fall back on their own: a bad "open" list opens no card, a bad
// "scroll" is the top, a bad "updated_at" is 0; "scroll" is clamped to 0..1.
std::optional<ResumePlace> decodeResume(const QString &stored);

} // namespace vz::journey
