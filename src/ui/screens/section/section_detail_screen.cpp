#include "screens/section/section_detail_screen.h"

#include "widgets/title_bar.h"

#include <QVBoxLayout>

namespace vz {

SectionDetailScreen::SectionDetailScreen(QString stageId, QString sectionId, QString title, Json section,
                                         QWidget *parent)
    : Screen(parent), m_stageId(std::move(stageId)), m_sectionId(std::move(sectionId)), m_title(std::move(title)),
      m_section(std::move(section))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new TitleBar(m_title));
    layout->addStretch(1);
}

} // namespace vz
