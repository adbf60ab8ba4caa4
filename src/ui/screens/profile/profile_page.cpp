#include "screens/profile/profile_page.h"

#include "widgets/title_bar.h"

#include <QVBoxLayout>

namespace vz {

ProfilePage::ProfilePage(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new TitleBar(QStringLiteral("我的"), {}, false));
    layout->addStretch(1);
}

} // namespace vz
