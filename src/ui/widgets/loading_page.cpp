/*
 * Builds the owner's layout: the title bar on top, with the stack below taking all spare height.
 * The order of addWidget makes index 0 the busy page and index 1 the scroll area.
 */
#include "widgets/loading_page.h"

#include "widgets/busy_indicator.h"

#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace vz {

void setUpLoadingPage(QWidget *owner, QWidget *titleBar, QStackedLayout *stack, QScrollArea *scroll)
{
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(titleBar);
    layout->addLayout(stack, 1);

    auto *loading = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new BusyIndicator, 0, Qt::AlignCenter);
    stack->addWidget(loading);

    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    // Together with the transparent style sheet, this lets the owner's background show through the
    // page.
    scroll->viewport()->setAutoFillBackground(false);
    stack->addWidget(scroll);
}

} // namespace vz
