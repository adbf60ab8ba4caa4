#pragma once

#include "journey/walk.h"

// The outline of the whole handbook (every stage's sections and stopover), read from
// index.json and the stage files. The shipped text does not change while the program
// runs, so it is read once per asset folder and kept.
namespace vz::journey {

const Outline &handbookOutline();
// Forgets the kept outline (tests that rewrite their asset folder).
void forgetHandbookOutline();

} // namespace vz::journey
