#pragma once

class QColor;

namespace vz {

class SettingsTile;

// "阅读页也用深色": whether the handbook pages take the dark paper while dark mode is on.
// Stored at once under "settings_reading_dark" (a boolean; the sync carries it).
SettingsTile *buildReadingDarkTile(const QColor &accent);

} // namespace vz
