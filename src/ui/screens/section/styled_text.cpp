#include "screens/section/styled_text.h"

#include "theme/paper.h"
#include "theme/theme.h"

namespace vz::section {

QFont TextStyle::font() const
{
    QFont f = theme::font(14, bold ? QFont::Bold : QFont::Normal);
    f.setPixelSize(qRound(px));
    f.setItalic(italic);
    return f;
}

namespace {

QString cssColor(QRgb c)
{
    return QStringLiteral("#%1").arg(c & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

QString escaped(const QString &text)
{
    QString html = text.toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QLatin1String("<br/>"));
    return html;
}

} // namespace

QString styledHtml(const QList<markup::ScriptRun> &runs, const TextStyle &style)
{
    QString block = QStringLiteral("white-space:pre-wrap;color:%1;").arg(cssColor(theme::onPaper(style.color).rgba()));
    if (style.lineHeight > 0)
        block += QStringLiteral("line-height:%1%;").arg(qRound(style.lineHeight * 100));
    QString html = QStringLiteral("<p style=\"margin:0;%1\">").arg(block);
    for (const markup::ScriptRun &run : runs) {
        if (run.script == markup::Script::Other)
            html += escaped(run.text);
        else
            html += QStringLiteral("<span style=\"font-family:'%1';\">").arg(QLatin1String(theme::kScriptFontFamily))
                + escaped(run.text) + QStringLiteral("</span>");
    }
    return html + QStringLiteral("</p>");
}

StyledText::StyledText(const QString &text, const TextStyle &style, QWidget *parent)
    : QLabel(parent), m_text(text), m_runs(markup::splitByScript(text))
{
    setFont(style.font());
    setWordWrap(true);
    setTextFormat(Qt::RichText);
    setText(styledHtml(m_runs, style));
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setCursor(Qt::IBeamCursor);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

QLabel *plainLabel(const QString &text, const TextStyle &style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(style.font());
    label->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(cssColor(theme::onPaper(style.color).rgba())));
    return label;
}

} // namespace vz::section
