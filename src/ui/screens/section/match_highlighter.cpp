#include "screens/section/match_highlighter.h"

#include "screens/section/styled_text.h"
#include "theme/theme.h"
#include "widgets/reading_text.h"

#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

namespace vz::section {

namespace {

// The label's content as a document, laid out like the label (near enough for scrolling).
void loadDocument(QTextDocument &doc, const QLabel *label, const QString &text, Qt::TextFormat format)
{
    doc.setDefaultFont(label->font());
    doc.setDocumentMargin(0);
    if (format == Qt::RichText)
        doc.setHtml(text);
    else
        doc.setPlainText(text);
}

} // namespace

MatchHighlighter::MatchHighlighter(QLabel *label)
    : m_label(label), m_original(label->text()), m_format(label->textFormat())
{
    // Reading texts show rich text made from their plain text; the find bar matches the latter.
    if (auto *reading = qobject_cast<reading::ReadingText *>(label))
        m_plain = reading->plainText();
    else
        m_plain = label->text();
    if (m_format == Qt::AutoText)
        m_format = Qt::mightBeRichText(m_original) ? Qt::RichText : Qt::PlainText;
}

void MatchHighlighter::show(const QList<search::Range> &matches, int current)
{
    if (matches.isEmpty()) {
        if (m_shown) {
            m_label->setTextFormat(m_format);
            m_label->setText(m_original);
            m_shown = false;
        }
        return;
    }
    QTextDocument doc;
    loadDocument(doc, m_label, m_original, m_format);
    // Line ends of the plain text become one separator each in the document, so positions
    // agree; if they ever did not, no highlight is better than a wrong one.
    if (doc.characterCount() - 1 != m_plain.size())
        return;
    for (int i = 0; i < int(matches.size()); ++i) {
        QTextCursor cursor(&doc);
        cursor.setPosition(int(matches[i].start));
        cursor.setPosition(int(matches[i].start + matches[i].length), QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setBackground(QColor::fromRgba(i == current ? theme::kFindCurrent : theme::kFindMatch));
        format.setForeground(QColor::fromRgba(theme::kFindInk));
        cursor.mergeCharFormat(format);
    }
    m_label->setTextFormat(Qt::RichText);
    m_label->setText(doc.toHtml());
    m_shown = true;
}

int MatchHighlighter::yOf(qsizetype position) const
{
    QTextDocument doc;
    loadDocument(doc, m_label, m_original, m_format);
    doc.setTextWidth(m_label->contentsRect().width());
    const QTextBlock block = doc.findBlock(int(position));
    if (!block.isValid() || !block.layout())
        return m_label->height() / 2;
    const QRectF box = doc.documentLayout()->blockBoundingRect(block);
    const QTextLine line = block.layout()->lineForTextPosition(int(position - block.position()));
    if (!line.isValid())
        return int(box.center().y());
    return int(box.top() + line.y() + line.height() / 2) + m_label->contentsRect().top();
}

} // namespace vz::section
