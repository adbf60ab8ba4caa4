/*
 * Makes StyledText, the section page's selectable text. splitByScript cuts the text into script
 * runs, and spansOf gives each run a span whose font family is empty for ordinary text and the
 * script font otherwise. The style's ink is mapped onto the current paper before ReadingText is
 * built at the current reading scale. The runs are kept for runs().
 */
#include "screens/section/styled_text.h"

#include "theme/paper.h"
#include "theme/theme.h"

namespace vz::section {

QList<reading::Span> spansOf(const QList<markup::ScriptRun> &runs)
{
    QList<reading::Span> spans;
    spans.reserve(runs.size());
    for (const markup::ScriptRun &run : runs) {
        // An empty family leaves ordinary text in the style's own font.
        spans.append({run.text, run.script == markup::Script::Other ? QString()
                                                                    : QString::fromLatin1(theme::kScriptFontFamily)});
    }
    return spans;
}

// Delegating lets the runs be computed once, then passed to the base and stored.
StyledText::StyledText(const QString &text, const TextStyle &style, QWidget *parent)
    : StyledText(markup::splitByScript(text), style, parent)
{
}

namespace {

// The style's ink as it shows on the current paper (dark pages at night).
TextStyle onCurrentPaper(TextStyle style)
{
    style.color = theme::onPaper(style.color).rgba();
    return style;
}

} // namespace

// Base classes are built before members, so spansOf reads runs before m_runs moves out of it.
StyledText::StyledText(QList<markup::ScriptRun> runs, const TextStyle &style, QWidget *parent)
    : reading::ReadingText(spansOf(runs), onCurrentPaper(style), Qt::AlignLeft, reading::currentScale(), parent),
      m_runs(std::move(runs))
{
}

} // namespace vz::section
