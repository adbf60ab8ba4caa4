// Pictures of the home tab, a stage page, the preface and the conclusion.
#include "shots.h"

#include "app/main_screen.h"
#include "app/vuzered_app.h"
#include "content/content_service.h"
#include "nav/navigator.h"
#include "screens/conclusion/conclusion_screen.h"
#include "screens/preface/preface_screen.h"
#include "screens/stage/stage_detail_screen_new.h"
#include "store/preferences_store.h"
#include "text/json.h"

#include <QScrollArea>
#include <QScrollBar>

using namespace vz;

namespace {

// Read marks on the two days before the fixed clock's day and on that day itself, up to
// section 5.3.
void seedProgress(shots::Context &ctx)
{
    const QDateTime now = ctx.env.fixedClock().now();
    Json map = Json::object();
    // day starts at -2 and std::min(day++, 0) clamps it, so the offsets run -2, -1, 0, 0, 0:
    // section 4.4.1 is marked two days before the clock's day, 4.4.2 one day before, and 5.5.1 to
    // 5.5.3 on that day.
    int day = -2;
    for (const char *key : {"stage_04.4.1", "stage_04.4.2", "stage_05.5.1", "stage_05.5.2", "stage_05.5.3"})
        map[key] = now.addDays(std::min(day++, 0)).toMSecsSinceEpoch();
    // The marks go in as one JSON object keyed by stage and section, with values in milliseconds
    // since the epoch, and are stored as text under read_map.
    auto write = ctx.env.prefs().setString(QStringLiteral("read_map"), toQ(map.dump()));
    Q_UNUSED(write);
}

// Loads the content index on every call and returns the stage record at that position in its
// stages array; an index at or past the end gives an empty object.
Json stageRecord(int index)
{
    const Json index0 = ContentService::loadJsonAssetNow(QStringLiteral("assets/data/index.json"));
    const Json &stages = jsonArray(index0, "stages");
    return index < int(stages.size()) ? stages[std::size_t(index)] : Json::object();
}

void scrollDown(shots::Context &ctx, int pixels)
{
    ctx.settle(100);
    const auto areas = ctx.app.navigator()->top()->findChildren<QScrollArea *>();
    // QScrollBar clamps the value to its range, so the 100000 the pictures pass lands at the end
    // of every scroll area found in the top screen.
    for (QScrollArea *area : areas)
        area->verticalScrollBar()->setValue(pixels);
}

// Scrolls the top screen so that the card with this object name is at the top.
void scrollTo(shots::Context &ctx, const char *objectName)
{
    ctx.settle(100);
    QWidget *target = ctx.app.navigator()->top()->findChild<QWidget *>(QString::fromLatin1(objectName));
    auto *area = ctx.app.navigator()->top()->findChild<QScrollArea *>();
    if (target && area)
        area->verticalScrollBar()->setValue(target->mapTo(area->widget(), QPoint(0, 0)).y() - 8);
}

} // namespace

static const shots::Registrar homeEmpty("home-empty", [](shots::Context &ctx) { ctx.showMain(0); });

static const shots::Registrar homeProgress("home-progress", [](shots::Context &ctx) {
    seedProgress(ctx);
    ctx.showMain(0);
});

static const shots::Registrar homeGridEnd("home-scrolled", [](shots::Context &ctx) {
    ctx.showMain(0);
    scrollDown(ctx, 100000);
});

// Progress is seeded before the main screen is shown, and the stage page is pushed on top;
// stageRecord(4) is the fifth entry of the index, given with the id stage_05.
static const shots::Registrar stagePage("home-stage", [](shots::Context &ctx) {
    seedProgress(ctx);
    ctx.showMain(0);
    ctx.app.navigator()->push(new StageDetailScreenNew(QStringLiteral("stage_05"), stageRecord(4)));
});

static const shots::Registrar stagePageGrid("home-stage-grid", [](shots::Context &ctx) {
    seedProgress(ctx);
    ctx.showMain(0);
    ctx.app.navigator()->push(new StageDetailScreenNew(QStringLiteral("stage_05"), stageRecord(4)));
    scrollDown(ctx, 100000);
});

static const shots::Registrar preface("home-preface", [](shots::Context &ctx) {
    ctx.showMain(0);
    ctx.app.navigator()->push(new PrefaceScreen);
});

static const shots::Registrar conclusion("home-conclusion", [](shots::Context &ctx) {
    ctx.showMain(0);
    ctx.app.navigator()->push(new ConclusionScreen);
});

static const shots::Registrar conclusionCards("home-conclusion-cards", [](shots::Context &ctx) {
    ctx.showMain(0);
    ctx.app.navigator()->push(new ConclusionScreen);
    scrollTo(ctx, "invitationCard");
});

static const shots::Registrar prefaceSections("home-preface-sections", [](shots::Context &ctx) {
    ctx.showMain(0);
    ctx.app.navigator()->push(new PrefaceScreen);
    scrollTo(ctx, "prefaceSection");
});

static const shots::Registrar conclusionEnd("home-conclusion-end", [](shots::Context &ctx) {
    ctx.showMain(0);
    ctx.app.navigator()->push(new ConclusionScreen);
    scrollDown(ctx, 100000);
});
