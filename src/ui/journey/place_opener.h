#pragma once

#include "journey/resume_place.h"

#include <optional>

namespace vz {
class Navigator;
class Screen;
} // namespace vz

namespace vz::journey {

// The page of a place: the preface, the conclusion, or a stage entry's section page
// (its record and title found in the stage file). Nothing when the handbook has no such
// entry. With `resume`, the page reopens its cards and scroll position.
Screen *screenFor(const Place &place, const std::optional<ResumePlace> &resume = std::nullopt);

// How a place is named on a button or card: "5.3里 title", "驻足 title", "前言", "全书结语".
QString placeLabel(const Place &place);
// Whether the handbook has the place (its stage, and the entry in the stage file).
bool placeExists(const Place &place);

// Opens a place. From the page of the walk on top (`current`) the new page takes its
// place, so "下一里" never piles pages up; when the page below is the page of another
// stage, that one follows to the new place's stage. Otherwise the page is pushed. False
// when the place cannot be opened.
bool openPlace(Navigator *nav, const Place &place, Screen *current = nullptr,
               const std::optional<ResumePlace> &resume = std::nullopt);

} // namespace vz::journey
