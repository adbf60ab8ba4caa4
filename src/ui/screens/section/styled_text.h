#pragma once

#include "parser/section_markup.h"
#include "screens/section/section_style.h"

#include <QLabel>

namespace vz::section {

// Selectable text of the section page in one style, with Greek and Hebrew runs set in
// the script font ("Times New Roman").
class StyledText final : public QLabel {
    Q_OBJECT
public:
    StyledText(const QString &text, const TextStyle &style, QWidget *parent = nullptr);

    const QString &plainText() const { return m_text; }
    const QList<markup::ScriptRun> &runs() const { return m_runs; }

private:
    QString m_text;
    QList<markup::ScriptRun> m_runs;
};

// The rich text (HTML) of the runs: each run a span, script runs with their own family.
QString styledHtml(const QList<markup::ScriptRun> &runs, const TextStyle &style);

// A plain, non-selectable label in a style (card headers, table cells, references).
QLabel *plainLabel(const QString &text, const TextStyle &style, QWidget *parent = nullptr);

} // namespace vz::section
