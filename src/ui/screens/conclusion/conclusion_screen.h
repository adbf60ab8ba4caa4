#pragma once

#include "screens/preface/framing_page.h"

namespace vz {

// The whole-book conclusion (assets/data/conclusion.json): the review of the twenty-four
// stages, the fixed invitation, blessing and handbook map, and the closing "结语" card.
class ConclusionScreen final : public FramingPage {
    Q_OBJECT
public:
    explicit ConclusionScreen(QWidget *parent = nullptr);

    static constexpr auto kAsset = "assets/data/conclusion.json";

private:
    void _loadConclusionData();
    QWidget *_buildContent(const Json &file);
    Card *_buildInvitationCard();
    Card *_buildBlessingCard();
    Card *_buildMapCard();
    QWidget *_buildPartRow(const QString &label, const QString &name, const QString &stages, QRgb color);
};

} // namespace vz
