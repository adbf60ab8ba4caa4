#pragma once

#include "text/json.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The preface and conclusion pages' fixed rules: the preface card styles by section id,
// the handbook map of the conclusion, and which records are shown.
namespace vz::framing {

enum class PrefaceIcon { Lightbulb, NumberedList, Schedule, Star, Folder, Warning, Bookmark, Article };

struct PrefaceStyle {
    PrefaceIcon icon;
    QRgb accent;
    QRgb background;
};

// The style of a preface section by its exact "id"; any other id gets the article style.
PrefaceStyle prefaceStyle(const QString &sectionId);

struct HandbookPart {
    QString label;  // "第一部分"
    QString name;   // "从根源出发"
    QString stages; // "第一至五程"
    QRgb color;
};
const QList<HandbookPart> &handbookParts();

// The title bar's second line: the file's "subtitle" when it holds a text (an empty text
// still gives an empty line); nothing when absent, null or not a text.
std::optional<QString> titleBarSubtitle(const Json &file);

// The preface sections with non-empty content, in file order.
QList<Json> shownPrefaceSections(const Json &preface);
// The contents of the conclusion's closing sections: those whose "id" is "结语" and whose
// content is not empty, in file order (normally one).
QStringList closingTexts(const Json &conclusion);

} // namespace vz::framing
