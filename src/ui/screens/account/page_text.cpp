#include "screens/account/page_text.h"

#include "theme/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vz::account {

QLabel *pageText(const QString &text, int px, int weight, const QColor &color, qreal lineHeight, Qt::Alignment align)
{
    auto *label = new QLabel;
    label->setWordWrap(true);
    label->setFont(theme::font(px, weight));
    label->setAlignment(align);
    label->setStyleSheet(QStringLiteral("color:%1;").arg(color.name(QColor::HexArgb)));
    if (lineHeight > 0) {
        // Rich text only to space the lines; the text itself is escaped.
        label->setTextFormat(Qt::RichText);
        label->setText(QStringLiteral("<div style=\"line-height:%1%;\">%2</div>")
                           .arg(qRound(lineHeight * 100))
                           .arg(text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))));
        label->setProperty("plainText", text);
    } else {
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
        label->setProperty("plainText", text);
    }
    return label;
}

QVBoxLayout *scrollingColumn(QVBoxLayout *screenLayout, int margin, int maxWidth, const QColor &background)
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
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
