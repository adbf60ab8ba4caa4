#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QScrollArea;
class QVBoxLayout;
class QWidget;

// Text and page pieces shared by the account pages.
namespace vz::account {

// A wrapped plain text; `lineHeight` (a factor such as 1.6) spaces its lines.
QLabel *pageText(const QString &text, int px, int weight, const QColor &color, qreal lineHeight = 0,
                 Qt::Alignment align = Qt::AlignLeft);

// A scrolling page body with `margin` on every side and at most `maxWidth` wide, centred.
// Returns the column to fill; the scroll area is added to `screenLayout`.
QVBoxLayout *scrollingColumn(QVBoxLayout *screenLayout, int margin, int maxWidth, const QColor &background);

} // namespace vz::account
