#pragma once

#include <QChar>
#include <QColor>
#include <QIcon>
#include <QString>

// Material Icons code points (the font ships beside the assets). Every icon of the
// program is drawn from this font.
namespace vz::icons {

inline constexpr char16_t kHome = 0xe88a;          // outlined house (home_outlined renders alike)
inline constexpr char16_t kMenuBook = 0xea19;       // open book
inline constexpr char16_t kPerson = 0xe7fd;
inline constexpr char16_t kArrowBack = 0xe5c4;
inline constexpr char16_t kArrowForward = 0xe5c8;
inline constexpr char16_t kChevronRight = 0xe5cc;
inline constexpr char16_t kCheck = 0xe5ca;
inline constexpr char16_t kCheckCircle = 0xe86c;
inline constexpr char16_t kExpandMore = 0xe5cf;
inline constexpr char16_t kExpandLess = 0xe5ce;
inline constexpr char16_t kInfo = 0xe88e;
inline constexpr char16_t kLightbulb = 0xe0f0;
inline constexpr char16_t kPrivacy = 0xe897;        // lock
inline constexpr char16_t kPause = 0xe034;
inline constexpr char16_t kSettings = 0xe8b8;
inline constexpr char16_t kFavorite = 0xe87d;
inline constexpr char16_t kDarkMode = 0xe51c;
inline constexpr char16_t kCloud = 0xe2bd;
inline constexpr char16_t kUpdate = 0xe923;
inline constexpr char16_t kDelete = 0xe872;
inline constexpr char16_t kMail = 0xe158;
inline constexpr char16_t kShield = 0xe8e8;
inline constexpr char16_t kLogout = 0xe9ba;
inline constexpr char16_t kCleaning = 0xe14c;       // clear
inline constexpr char16_t kAdd = 0xe145;
inline constexpr char16_t kClose = 0xe5cd;
inline constexpr char16_t kSearch = 0xe8b6;
inline constexpr char16_t kSearchOff = 0xea76;
inline constexpr char16_t kAutoStories = 0xe666;
inline constexpr char16_t kWarning = 0xe002;
inline constexpr char16_t kDownload = 0xf090;
inline constexpr char16_t kSchedule = 0xe8b5;
inline constexpr char16_t kLocalFire = 0xef55;
inline constexpr char16_t kFlag = 0xe153;
inline constexpr char16_t kChurch = 0xeaae;
inline constexpr char16_t kToday = 0xe8df;          // calendar with one day marked
inline constexpr char16_t kCalendarToday = 0xe935;
inline constexpr char16_t kUndo = 0xe166;
inline constexpr char16_t kBookmark = 0xe866;       // filled
inline constexpr char16_t kBookmarkBorder = 0xe867; // outlined
inline constexpr char16_t kEdit = 0xe3c9;           // pencil: a note
inline constexpr char16_t kPictureAsPdf = 0xe415;
inline constexpr char16_t kStickyNote = 0xe8d2;     // speaker_notes: 我的笔记

inline QString text(char16_t code) { return QString(QChar(code)); }
// The glyph painted into an icon of `px` pixels.
QIcon icon(char16_t code, const QColor &color, int px = 24);

} // namespace vz::icons
