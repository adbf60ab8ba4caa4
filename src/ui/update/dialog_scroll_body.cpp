/*
 * Wraps a dialog body in a frameless, transparent scroll area that scrolls only vertically. Its
 * height follows the content's height for the given width, capped at kMaxHeight, so only taller
 * content scrolls. The height-for-width size policy lets the dialog's layout ask heightForWidth,
 * and sizeHint reuses that answer.
 */
#include "update/dialog_scroll_body.h"

#include <QLayout>

namespace vz {

DialogScrollBody::DialogScrollBody(QWidget *content, QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // Resizable, so the content takes the viewport's width; with the horizontal bar off, the
    // content wraps to that width instead of scrolling sideways.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The dialog's panel paints the ground: neither the area nor the content fills.
    setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    setWidget(content);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    viewport()->setStyleSheet(QStringLiteral("background:transparent;"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int DialogScrollBody::heightForWidth(int width) const
{
    const QWidget *content = widget();
    int h = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    // A layout's totalHeightForWidth includes the layout's margins, so it replaces the widget's
    // own answer whenever the layout can compute one.
    if (content->layout() && content->layout()->hasHeightForWidth())
        h = content->layout()->totalHeightForWidth(width);
    return qMin(h, kMaxHeight);
}

QSize DialogScrollBody::sizeHint() const
{
    // Before the first resize width() is 0, so 360 is used as the width to measure; for example,
    // content 500 px tall at 360 gives a hint of 360×380.
    const int w = width() > 0 ? width() : 360;
    return QSize(w, heightForWidth(w));
}

} // namespace vz
