#include "screens/devotional/devotional_page.h"

#include "widgets/title_bar.h"

#include <QVBoxLayout>

namespace vz {

DevotionalPage::DevotionalPage(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new TitleBar(QStringLiteral("路灯"), {}, false));
    layout->addStretch(1);
}

} // namespace vz
