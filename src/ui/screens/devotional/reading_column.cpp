/*
 * Centres one transparent column of cards in a vertical scroll area, recomputing its side margins
 * on each resize and whenever the bottom padding changes.
 */
#include "screens/devotional/reading_column.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

namespace vz {

ReadingColumn::ReadingColumn(int maxWidth, int padding, QWidget *parent)
    : QScrollArea(parent), m_maxWidth(maxWidth), m_padding(padding), m_bottom(padding)
{
    setFrameShape(QFrame::NoFrame);
    // widgetResizable makes the content follow the viewport width, so the margins alone decide how
    // wide the column is.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setSpacing(0);
    setWidget(content);
    // setWidget() turns the fill on; the screen's own background shows through instead.
    content->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    updateMargins();
}

void ReadingColumn::setBottomPadding(int px)
{
    m_bottom = px;
    updateMargins();
}

void ReadingColumn::resizeEvent(QResizeEvent *e)
{
    QScrollArea::resizeEvent(e);
    updateMargins();
}

void ReadingColumn::updateMargins()
{
    const int available = viewport()->width();
    // Example with padding 16: a 1000 px viewport gives min(720, 968) = 720 and sides of max(16,
    // 140) = 140; a 400 px one gives 368 and sides of 16.
    const int columnWidth = qMin(m_maxWidth, available - 2 * m_padding);
    const int side = qMax(m_padding, (available - columnWidth) / 2);
    m_column->setContentsMargins(side, m_padding, side, m_bottom);
}

} // namespace vz
