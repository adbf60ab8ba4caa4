#pragma once

#include "parser/section_markup.h"
#include "screens/section/section_style.h"
#include "widgets/reading_text.h"

namespace vz::section {

// Selectable text of the section page in one style, with Greek and Hebrew runs set in
// the script font ("Times New Roman").
class StyledText final : public reading::ReadingText {
    Q_OBJECT
public:
    StyledText(const QString &text, const TextStyle &style, QWidget *parent = nullptr);

    const QList<markup::ScriptRun> &runs() const { return m_runs; }

private:
    StyledText(QList<markup::ScriptRun> runs, const TextStyle &style, QWidget *parent);

    QList<markup::ScriptRun> m_runs;
};

// The spans of the runs: script runs with their own family.
QList<reading::Span> spansOf(const QList<markup::ScriptRun> &runs);

using reading::plainLabel;

} // namespace vz::section
