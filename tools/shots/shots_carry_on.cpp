// Pictures of carrying on: the home page with "继续阅读" and each stage's progress, a
// section page on the night paper, and the settings' reading row.
#include "shots.h"

#include "app/main_screen.h"
#include "app/vuzered_app.h"
#include "journey/place_opener.h"
#include "journey/resume_place.h"
#include "nav/navigator.h"
#include "screens/section/section_detail_screen.h"
#include "screens/settings/settings_screen.h"
#include "store/preferences_store.h"
#include "text/json.h"
#include "theme/paper.h"
#include "theme/theme.h"

#include <QScrollArea>
#include <QScrollBar>

using namespace vz;

namespace {

// Stage 4 finished, stage 5 half-way, one section of stage 6; the reader stopped in 5.2.
void seedReading(shots::Context &ctx)
{
    const QDateTime now = ctx.env.fixedClock().now();
    Json map = Json::object();
    int day = -5;
    for (const char *key : {"stage_04.4.1", "stage_04.4.2", "stage_04.4.3", "stage_04.4.4", "stage_05.5.1",
                            "stage_05.5.2", "stage_06.6.1"})
        map[key] = now.addDays(std::min(day++, 0)).toMSecsSinceEpoch();
    auto write = ctx.env.prefs().setString(QStringLiteral("read_map"), toQ(map.dump()));
    const journey::ResumePlace resume{journey::Place::entry(QStringLiteral("stage_05"), QStringLiteral("5.2")),
                                      {0, 2}, 0.43, now.toMSecsSinceEpoch()};
    auto place = ctx.env.prefs().setString(QString::fromLatin1(journey::kResumeKey), journey::encodeResume(resume));
    Q_UNUSED(write);
    Q_UNUSED(place);
}

void scrollHomeTo(shots::Context &ctx, int y)
{
    ctx.settle(100);
    if (auto *area = ctx.app.navigator()->top()->findChild<QScrollArea *>())
        area->verticalScrollBar()->setValue(y);
}

} // namespace

static const shots::Registrar homeResume("home-resume", [](shots::Context &ctx) {
    seedReading(ctx);
    ctx.showMain(0);
});

static const shots::Registrar homePerStage("home-progress-per-stage", [](shots::Context &ctx) {
    seedReading(ctx);
    ctx.showMain(0);
    ctx.settle();
    // The first rows of the grid: stage 4 done, stage 5 on its way.
    ctx.settle(100);
    for (QScrollArea *area : ctx.app.navigator()->top()->findChildren<QScrollArea *>())
        area->verticalScrollBar()->setValue(420);
});

static const shots::Registrar sectionNight("section-night-dark", [](shots::Context &ctx) {
    auto chosen = ctx.env.prefs().setBool(QString::fromLatin1(theme::kReadingDarkKey), true);
    Q_UNUSED(chosen);
    ctx.showMain(0);
    journey::openPlace(ctx.app.navigator(), journey::Place::entry(QStringLiteral("stage_05"), QStringLiteral("5.2")));
    ctx.settle();
    if (auto *section = qobject_cast<SectionDetailScreen *>(ctx.app.navigator()->top())) {
        section->setAllExpanded(true);
        ctx.settle(150);
        if (auto *area = section->findChild<QScrollArea *>(QStringLiteral("sectionScroll")))
            area->verticalScrollBar()->setValue(360);
    }
});

// The reading card: text size moved off the default, dark pages at night chosen.
static const shots::Registrar settingsReading("settings-reading", [](shots::Context &ctx) {
    auto chosen = ctx.env.prefs().setBool(QString::fromLatin1(theme::kReadingDarkKey), true);
    Q_UNUSED(chosen);
    auto scaled = ctx.env.prefs().setDouble(QStringLiteral("settings_text_scale"), 1.3);
    Q_UNUSED(scaled);
    ctx.env.secure().values.insert(QStringLiteral("dark_mode"), ctx.dark ? QStringLiteral("true") : QStringLiteral("false"));
    ctx.app.navigator()->push(new SettingsScreen);
});
