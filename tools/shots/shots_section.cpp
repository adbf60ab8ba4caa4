// Pictures of the section page: collapsed and expanded cards, the stopover and the read
// pill, with the handbook's first stage.
#include "shots.h"

#include "app/vuzered_app.h"
#include "content/content_service.h"
#include "nav/navigator.h"
#include "progress/read_map.h"
#include "screens/section/expandable_card.h"
#include "screens/section/section_detail_screen.h"
#include "store/preferences_store.h"

#include <QScrollArea>
#include <QScrollBar>

using namespace vz;

namespace {

// The same lookup as stageSection in the notes pictures: the first section of stage_01 with this
// id, or an empty object.
Json stageRecord(const QString &id)
{
    const Json stage = ContentService::loadJsonAssetNow(QStringLiteral("assets/data/stage_01.json"));
    for (const Json &record : jsonArray(stage, "sections")) {
        if (jsonString(record, "id") == id)
            return record;
    }
    return Json::object();
}

// Every section picture goes through here: the page is built for stage_01 with the record for this
// id, pushed, and settled before callers look for its children.
SectionDetailScreen *openSection(shots::Context &ctx, const QString &id, const QString &displayTitle)
{
    auto *screen = new SectionDetailScreen(QStringLiteral("stage_01"), id, displayTitle, stageRecord(id));
    ctx.app.navigator()->push(screen);
    ctx.settle(100);
    return screen;
}

QScrollArea *pageScrollArea(SectionDetailScreen *screen)
{
    return screen->findChild<QScrollArea *>(QStringLiteral("sectionScroll"));
}

// Both helpers return null when the page has no scroll area named sectionScroll, and callers check
// for null before scrolling.
QScrollBar *pageScroll(SectionDetailScreen *screen)
{
    QScrollArea *scroll = pageScrollArea(screen);
    return scroll ? scroll->verticalScrollBar() : nullptr;
}

const shots::Registrar collapsed("section-page", [](shots::Context &ctx) {
    openSection(ctx, QStringLiteral("1.1"), QStringLiteral("1.1里 起初有神"));
});

const shots::Registrar expanded("section-expanded", [](shots::Context &ctx) {
    auto *screen = openSection(ctx, QStringLiteral("1.1"), QStringLiteral("1.1里 起初有神"));
    const auto cards = screen->findChildren<section::ExpandableCard *>();
    // The loop starts at 1, so the first card stays collapsed and cards 1 and 2 open; with fewer
    // cards only those present open, and with a single card none do.
    for (int i = 1; i < qMin(3, int(cards.size())); ++i)
        cards[i]->setExpanded(true);
    ctx.settle(100);
    // Scroll to the lamp card so the passages and the collapsed title bar show.
    if (QScrollArea *scroll = pageScrollArea(screen); scroll && cards.size() > 1)
        scroll->verticalScrollBar()->setValue(cards[1]->mapTo(scroll->widget(), QPoint(0, 0)).y() - 64);
});

const shots::Registrar stopover("section-stopover", [](shots::Context &ctx) {
    openSection(ctx, QStringLiteral("zhu"), QStringLiteral("驻足 起初的那一天"));
});

const shots::Registrar readPill("section-read", [](shots::Context &ctx) {
    ReadMap map;
    // The key stage_01.1.4 names the section opened below; the map is written through
    // readmap::encode under read_map before the page is built.
    readmap::set(map, QStringLiteral("stage_01.1.4"), 1765843200000);
    auto stored = PreferencesStore::shared().setString(QStringLiteral("read_map"), readmap::encode(map));
    Q_UNUSED(stored);
    auto *screen = openSection(ctx, QStringLiteral("1.4"), QStringLiteral("1.4里 第七日"));
    ctx.settle(100);
    if (QScrollBar *bar = pageScroll(screen))
        bar->setValue(bar->maximum());
});

// The text at 150 %: two cards open, scrolled into the lamp card's passages.
const shots::Registrar text150("section-text-150", [](shots::Context &ctx) {
    // The scale is stored before the page opens. This loop starts at 0, so cards 0 and 1 expand,
    // unlike section-expanded, which leaves card 0 closed.
    auto stored = PreferencesStore::shared().setDouble(QStringLiteral("settings_text_scale"), 1.5);
    Q_UNUSED(stored);
    auto *screen = openSection(ctx, QStringLiteral("1.1"), QStringLiteral("1.1里 起初有神"));
    const auto cards = screen->findChildren<section::ExpandableCard *>();
    for (int i = 0; i < qMin(2, int(cards.size())); ++i)
        cards[i]->setExpanded(true);
    ctx.settle(100);
    if (QScrollArea *scroll = pageScrollArea(screen); scroll && cards.size() > 1)
        scroll->verticalScrollBar()->setValue(cards[1]->mapTo(scroll->widget(), QPoint(0, 0)).y() - 64);
});

} // namespace
