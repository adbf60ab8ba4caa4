/*
 * Two helpers that the account pages build their bodies from: pageText makes one wrapped text
 * label, and scrollingColumn makes the scrolling page those labels go into. pageText chooses the
 * widget by lineHeight: a positive factor gives a ReadingText with spaced lines, while zero or
 * less gives a plain QLabel. Both kinds store the unformatted text in the dynamic property
 * "plainText", so the same lookup works on either.
 */
#include "screens/account/page_text.h"

#include "theme/theme.h"
#include "widgets/reading_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vz::account {

QLabel *pageText(const QString &text, int px, int weight, const QColor &color, qreal lineHeight, Qt::Alignment align)
{
    if (lineHeight > 0) {
        // Spaced lines through the reading-text helper, at the fixed size: the reader's
        // text size belongs to the handbook pages.
        const reading::TextStyle style{color.rgba(), qreal(px), weight >= QFont::DemiBold, false, lineHeight};
        auto *label = new reading::ReadingText(text, style, align, 1.0);
        // Made inert, with no selection, an arrow cursor and no focus, so it behaves like the
        // plain label; callers that want selection set the flags again afterwards, as the privacy
        // policy bodies do.
        label->setTextInteractionFlags(Qt::NoTextInteraction);
        label->setCursor(Qt::ArrowCursor);
        label->setFocusPolicy(Qt::NoFocus);
        label->setProperty("plainText", text);
        return label;
    }
    auto *label = new QLabel;
    label->setWordWrap(true);
    label->setFont(theme::font(px, weight));
    label->setAlignment(align);
    label->setStyleSheet(QStringLiteral("color:%1;").arg(color.name(QColor::HexArgb)));
    // Plain-text format keeps markup-like characters in the text from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setProperty("plainText", text);
    return label;
}

QVBoxLayout *scrollingColumn(QVBoxLayout *screenLayout, int margin, int maxWidth, const QColor &background)
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The page widget resizes with the scroll area and horizontal scrolling is off, so long text
    // wraps instead of widening the page.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *page = new QWidget;
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, background);
    page->setPalette(pal);
    auto *outer = new QHBoxLayout(page);
    outer->setContentsMargins(margin, margin, margin, margin);
    auto *content = new QWidget;
    // Only the inner content widget is capped at maxWidth; the page around it still fills the
    // scroll area and carries the background colour.
    content->setMaximumWidth(maxWidth);
    outer->addWidget(content);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    scroll->setWidget(page);
    screenLayout->addWidget(scroll, 1);
    return column;
}

} // namespace vz::account
