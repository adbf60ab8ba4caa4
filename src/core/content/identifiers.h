#pragma once

#include <QString>

// How stages and sections are named across the asset files, the screens and the read map.
namespace vz::ids {

// "assets/data/stage_NN.json" for "stage_03", "stage_3", "03" or "3": every "stage_" is
// removed and the rest left-padded with "0" to two characters.
QString stageFilePath(const QString &stageId);
// The stage number of "stage_07" (7); 0 when the rest is not a decimal number.
int stageNumber(const QString &stageId);
// "stage_07" for 7.
QString stageId(int number);
// "3.2": digits, a point, digits, and nothing else.
bool isNumberedSection(const QString &sectionId);
// The stage screen's stopover test: id "zhu", or "驻足" in the id or the title.
bool isStageStopover(const QString &sectionId, const QString &title);
// The section screen's stopover test: id "zhu", ending in "_zhu", or containing "驻足".
bool isStopoverId(const QString &sectionId);
// A notice (行者须知): "xingzhe" in the lower-cased id, or "行者须知" in the title.
bool isNotice(const QString &sectionId, const QString &title);

} // namespace vz::ids
