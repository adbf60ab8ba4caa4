#pragma once

#include "widgets/reading_text.h"

#include <QRgb>
#include <QString>

// The look of the section page. The handbook page keeps its paper colours in both themes.
namespace vz::section {

inline constexpr QRgb kPageBackground = 0xFFF5F0EA;
inline constexpr QRgb kAccent = 0xFFD4A574;       // spinner, body card strip, default block colour
inline constexpr QRgb kAccentLight = 0xFFE8C9A0;  // end of the body card strip
inline constexpr QRgb kTitleBarTo = 0xFFB8956A;   // section title bar gradient end
inline constexpr QRgb kStopoverFrom = 0xFF8B7355; // stopover title bar gradient
inline constexpr QRgb kStopoverTo = 0xFF6B5344;
inline constexpr QRgb kInk = 0xFF3A2A1A;          // block text
inline constexpr QRgb kReferenceInk = 0xFF5D4037;
inline constexpr QRgb kStopoverInk = 0xFF333333;
inline constexpr QRgb kTableHeaderFill = 0x1F5AADAD;
inline constexpr QRgb kTableHeaderInk = 0xFF2A6E6E;
inline constexpr QRgb kTableBodyInk = 0xFF333333;
inline constexpr QRgb kTableLine = 0xFFDDDDDD;
inline constexpr QRgb kMarkBrown = 0xFF8B7355;
inline constexpr QRgb kMarkGold = 0xFFD4A574;
inline constexpr QRgb kReadGreen = 0xFF4F8A56;
inline constexpr QRgb kErrorRed = 0xFFC62828;

inline constexpr int kExpandedTitleBar = 140;
inline constexpr int kStopoverTitleBar = 120;
inline constexpr int kToolbarHeight = 56;
inline constexpr int kProgressLine = 3;
inline constexpr int kListPadding = 16;
// Lines longer than this are tiring to read on a wide window: the column stays centred.
inline constexpr int kMaxColumnWidth = 820;

// Thin scroll bars in the page's brown, the same in both themes.
inline constexpr auto kVerticalScrollBarCss =
    "QScrollBar:vertical{background:transparent;width:10px;margin:2px;}"
    "QScrollBar::handle:vertical{background:rgba(139,115,85,110);border-radius:3px;min-height:40px;}"
    "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0;}"
    "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:transparent;}";
inline constexpr auto kHorizontalScrollBarCss =
    "QScrollBar:horizontal{background:transparent;height:10px;margin:2px;}"
    "QScrollBar::handle:horizontal{background:rgba(139,115,85,110);border-radius:3px;min-width:40px;}"
    "QScrollBar::add-line:horizontal,QScrollBar::sub-line:horizontal{width:0;}"
    "QScrollBar::add-page:horizontal,QScrollBar::sub-page:horizontal{background:transparent;}";

// The page's text styles: colour, pixel size, weight, slant and line pitch as a multiple of
// the size (0: the font's own).
using reading::TextStyle;

inline constexpr TextStyle kBlockText{kInk, 14, true, false, 1.9};
inline constexpr TextStyle kLampPlain{kInk, 14, true, false, 1.8};
inline constexpr TextStyle kHeadingCard{kInk, 15, true, false, 2.0};
inline constexpr TextStyle kRawCard{kInk, 15, true, false, 1.9};
inline constexpr TextStyle kReference{kReferenceInk, 14, true, false, 1.6};
inline constexpr TextStyle kPassage{kInk, 14, true, true, 1.8};
inline constexpr TextStyle kInterpretation{kInk, 14, true, false, 1.8};
inline constexpr TextStyle kTableHeader{kTableHeaderInk, 12.5, true, false, 0};
inline constexpr TextStyle kTableBody{kTableBodyInk, 12.5, false, false, 0};
inline constexpr TextStyle kStopoverText{kStopoverInk, 15, false, false, 1.8};

} // namespace vz::section
