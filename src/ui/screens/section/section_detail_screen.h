#pragma once

#include "nav/screen.h"
#include "text/json.h"

namespace vz {

// The reading page of one section, notice or stopover.
class SectionDetailScreen final : public Screen {
    Q_OBJECT
public:
    SectionDetailScreen(QString stageId, QString sectionId, QString title, Json section, QWidget *parent = nullptr);

private:
    QString m_stageId;
    QString m_sectionId;
    QString m_title;
    Json m_section;
};

} // namespace vz
