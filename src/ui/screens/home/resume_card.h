#pragma once

#include "journey/resume_place.h"
#include "widgets/card.h"

#include <optional>

class QLabel;

namespace vz {

class ElidedLabel;

// "继续阅读" on the home page: the last reading place with its stage, its title and how
// far in. Hidden while there is no place to go back to (or the handbook no longer has it).
class ResumeCard final : public Card {
    Q_OBJECT
public:
    explicit ResumeCard(QWidget *parent = nullptr);

    // Shows a place; false (and hidden) when it cannot be opened.
    bool setResume(const std::optional<journey::ResumePlace> &resume);
    const std::optional<journey::ResumePlace> &resume() const { return m_resume; }
    QString placeText() const;
    QString detailText() const;

    // "第5程 · 在磐石上 · 读到 43%" for a place of a stage, "读到 43%" otherwise.
    static QString detailFor(const journey::ResumePlace &resume);

private:
    std::optional<journey::ResumePlace> m_resume;
    ElidedLabel *m_place;
    ElidedLabel *m_detail;
};

} // namespace vz
