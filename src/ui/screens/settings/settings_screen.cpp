#include "screens/settings/settings_screen.h"

#include "widgets/title_bar.h"

#include <QVBoxLayout>

namespace vz {

SettingsScreen::SettingsScreen(QWidget *parent) : Screen(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new TitleBar(QStringLiteral("设置")));
    layout->addStretch(1);
}

} // namespace vz
