#pragma once

#include "search/search_index.h"

#include <QList>
#include <QString>

class QLabel;

namespace vz::section {

// Paints search matches into the text labels of a page: the label keeps its look (fonts,
// Greek and Hebrew runs, line pitch) and gets a background behind each match, a stronger
// one behind the current match. Positions are in the label's plain text.
class MatchHighlighter {
public:
    explicit MatchHighlighter(QLabel *label);

    QLabel *label() const { return m_label; }
    // The text the reader sees (what find searches).
    const QString &plainText() const { return m_plain; }

    // Shows `matches`, with the one at `current` (or none, -1) stronger; none restores the
    // label as it was.
    void show(const QList<search::Range> &matches, int current);
    // The vertical middle of a text position, in the label's coordinates.
    int yOf(qsizetype position) const;

private:
    QLabel *m_label;
    QString m_plain;
    QString m_original; // the label's own text (HTML for rich labels)
    Qt::TextFormat m_format;
    bool m_shown = false;
};

} // namespace vz::section
