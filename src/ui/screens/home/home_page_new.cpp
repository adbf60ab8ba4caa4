#include "screens/home/home_page_new.h"

#include "widgets/title_bar.h"

#include <QVBoxLayout>

namespace vz {

HomePageNew::HomePageNew(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new TitleBar(QStringLiteral("首页"), {}, false));
    layout->addStretch(1);
}

} // namespace vz
