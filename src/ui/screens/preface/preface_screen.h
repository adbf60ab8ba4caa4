#pragma once

#include "screens/preface/framing_page.h"

#include <optional>

namespace vz {

// The handbook's preface (assets/data/preface.json): a header, the opening text and one
// card per section in the style its id selects.
class PrefaceScreen final : public FramingPage {
    Q_OBJECT
public:
    explicit PrefaceScreen(QWidget *parent = nullptr);

    static constexpr auto kAsset = "assets/data/preface.json";

private:
    void _loadPrefaceData();
    void _show(std::optional<Json> file);
    QWidget *_buildContent(const Json &file);
    Card *_buildSectionCard(const Json &section);
};

} // namespace vz
