#pragma once

#include <QColor>

// The paper of the handbook pages, beside the program's light and dark palettes
// (theme.h).
namespace vz::theme {

// The paper of the handbook pages (section, stage, stopover, preface, conclusion,
// privacy). They keep their light paper in both modes unless the reader asks for dark
// pages at night ("阅读页也用深色", stored under "settings_reading_dark"): then, while dark
// mode is on, they take the warm dark paper. Body text has at least 4.5:1 contrast on
// the paper and on its cards in both palettes.
struct Paper {
    bool night = false;
    QColor page;            // stage, preface, conclusion and privacy pages
    QColor sectionPage;     // section and stopover pages
    QColor card;            // the white cards of the handbook pages
    QColor ink;             // body text
    QColor inkSoft;         // references, secondary lines
    QColor line;            // table lines, thin borders
    QColor tableHeaderInk;
    QColor tableHeaderFill;
};
inline constexpr auto kReadingDarkKey = "settings_reading_dark";
const Paper &paper(bool night);
// The stored choice (false when absent or not a boolean).
bool readingDarkChosen();
// Dark mode is on and the reader chose dark pages.
bool nightPages();
const Paper &currentPaper();
// A block colour of the handbook's table on the dark paper: the same hue, lightened until
// it reads on the paper's cards (4.5:1). The day paper keeps the colour as it is.
QColor blockOnPaper(const QColor &block, const Paper &paper);
// A colour of the pages' day design as it shows on `paper`: unchanged by day; at night
// dark inks become the paper's ink, white cards its card colour, pale paper tints its
// page, and coloured accents are lightened as blockOnPaper does. Alpha is kept.
QColor onPaper(const QColor &day, const Paper &paper);
inline QColor onPaper(const QColor &day) { return onPaper(day, currentPaper()); }
inline QColor onPaper(QRgb day) { return onPaper(QColor::fromRgba(day), currentPaper()); }
// A text colour of the pages' day design on the current paper: light text (on coloured
// cards) stays; dark inks and accents follow onPaper.
QColor inkOnPaper(const QColor &day);
// WCAG contrast ratio of two opaque colours (1..21).
double contrastRatio(const QColor &a, const QColor &b);
// `over` composed on `under` (for translucent fills).
QColor composed(const QColor &over, const QColor &under);

} // namespace vz::theme
