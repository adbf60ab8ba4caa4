// Pictures of the 路灯 tab (weekday, Sunday, fallback, the handbook's own files), the
// devotional detail screen, the 我的 tab and the prayer list with its add sheet.
#include "shots.h"

#include "app/main_screen.h"
#include "app/vuzered_app.h"
#include "nav/navigator.h"
#include "screens/devotional/devotional_detail_screen.h"
#include "screens/prayer/prayer_screen.h"
#include "store/preferences_store.h"
#include "text/json.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QPushButton>
#include <QToolButton>

#include <memory>
#include <vector>

using namespace vz;

namespace {

// Fixed morning instants for the clock: 16 December 2026 is a Wednesday and 20 December 2026 a
// Sunday, so the 路灯 tab picks its weekday or its Sunday content.
const QDateTime kWednesday(QDate(2026, 12, 16), QTime(7, 30));
const QDateTime kSunday(QDate(2026, 12, 20), QTime(7, 30));

// A small asset folder standing in for the handbook's lamp and stage files; it lives
// until the tool ends.
QString sampleAssets(const QByteArray &lampsJson)
{
    // The static vector keeps every QTemporaryDir alive until the tool exits, so an asset root set
    // by one shot stays valid after that shot returns; each call makes a new directory.
    static std::vector<std::unique_ptr<QTemporaryDir>> dirs;
    dirs.push_back(std::make_unique<QTemporaryDir>());
    const QString root = dirs.back()->path();
    QDir(root).mkpath(QStringLiteral("assets/data"));
    const auto write = [&](const char *name, const QByteArray &bytes) {
        QFile f(root + QStringLiteral("/assets/data/") + QString::fromLatin1(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    };
    write("lamps_index.json", lampsJson);
    // stage_03 has an empty theme and a title, while stage_05 has a theme and no title.
    write("stages_index.json",
          R"({"stages":{"stage_03":{"theme":"","title":"同行的人｜在路上遇见彼此"},"stage_05":{"theme":"信靠"}}})");
    return root;
}

QByteArray sampleLamps()
{
    // The first lamp carries an interpretation and the second an empty one, so the cards show both
    // cases.
    const Json lamps = Json::array({
        {{"stage", "stage_03"}, {"section", "3.2"}, {"ref", "传道书 4:9-10"},
         {"text", "两个人总比一个人好，因为二人劳碌同得美好的果效。若是跌倒，这人可以扶起他的同伴；若是孤身跌倒，"
                  "没有别人扶起他来，这人就有祸了。"},
         {"interp", "创业的路上最容易的，是一个人扛。可是跌倒的时候，身边有没有一个能扶你的人？"
                    "今天想一想：谁是你的同伴，你又是谁的同伴。"}},
        {{"stage", "stage_05"}, {"section", "5.1"}, {"ref", "箴言 3:5-6"},
         {"text", "你要专心仰赖耶和华，不可倚靠自己的聪明，在你一切所行的事上都要认定他，他必指引你的路。"},
         {"interp", ""}},
    });
    return QByteArray::fromStdString(Json{{"lamps", lamps}}.dump());
}

} // namespace

static const shots::Registrar weekday("devotional-weekday", [](shots::Context &ctx) {
    // The asset root is replaced before the main screen opens, so the tab reads the sample files.
    ctx.env.assetRoot = sampleAssets(sampleLamps());
    ctx.env.fixedClock().set(kWednesday);
    ctx.showMain(1);
});

static const shots::Registrar sunday("devotional-sunday", [](shots::Context &ctx) {
    // No assetRoot is set here, so this shot reads whatever asset root the environment already
    // has.
    ctx.env.fixedClock().set(kSunday);
    ctx.showMain(1);
});

static const shots::Registrar fallback("devotional-fallback", [](shots::Context &ctx) {
    // A lamps list that parses but is empty.
    ctx.env.assetRoot = sampleAssets(R"({"lamps":[]})");
    ctx.env.fixedClock().set(kWednesday);
    ctx.showMain(1);
});

// The handbook's own files: the failure card until lamps_index.json ships.
static const shots::Registrar handbook("devotional-handbook", [](shots::Context &ctx) {
    // Neither the asset root nor the lamp files are changed, so the tab loads the environment's
    // own assets.
    ctx.env.fixedClock().set(kWednesday);
    ctx.showMain(1);
});

static const shots::Registrar detail("devotional-detail", [](shots::Context &ctx) {
    ctx.env.assetRoot = sampleAssets(sampleLamps());
    ctx.env.fixedClock().set(kWednesday);
    ctx.showMain(1);
    ctx.settle(50);
    // The detail screen is given the first sample lamp (传道书 4:9-10), parsed from the same JSON
    // that was written as the asset, so it matches the weekday tab behind it.
    const LampEntry lamp = *LampEntry::fromJson(Json::parse(sampleLamps())["lamps"][0]);
    ctx.app.navigator()->push(new DevotionalDetailScreen(DevotionalEntry::weekday(lamp, QStringLiteral("第3程 · 同行的人 · 3.2"))));
});

static const shots::Registrar detailSunday("devotional-detail-sunday", [](shots::Context &ctx) {
    ctx.showMain(1);
    // Uses the sixth row of devotional::sundayRows().
    ctx.app.navigator()->push(new DevotionalDetailScreen(DevotionalEntry::sunday(devotional::sundayRows().at(5))));
});

static const shots::Registrar profile("profile", [](shots::Context &ctx) {
    auto days = ctx.env.prefs().setInt(QStringLiteral("devotional_days"), 12);
    Q_UNUSED(days);
    const qint64 now = ctx.env.fixedClock().nowMs();
    // Three read sections, stamped one hour ago, one day ago and now.
    const Json readMap = {{"stage_01.1.1", now - 3600000}, {"stage_01.1.2", now - 86400000}, {"stage_02.2.1", now}};
    auto read = ctx.env.prefs().setString(QStringLiteral("read_map"), toQ(readMap.dump()));
    Q_UNUSED(read);
    ctx.showMain(2);
});

static const shots::Registrar prayers("prayer", [](shots::Context &ctx) {
    ctx.showMain(2);
    ctx.app.navigator()->push(new PrayerScreen);
});

static const shots::Registrar prayersAnswered("prayer-answered", [](shots::Context &ctx) {
    ctx.showMain(2);
    auto *screen = new PrayerScreen;
    ctx.app.navigator()->push(screen);
    ctx.settle(50);
    // Clicks every push button whose text is 已应允.
    for (auto *b : screen->findChildren<QPushButton *>()) {
        if (b->text() == QStringLiteral("已应允"))
            b->click();
    }
});

static const shots::Registrar prayerSheet("prayer-add", [](shots::Context &ctx) {
    ctx.showMain(2);
    auto *screen = new PrayerScreen;
    ctx.app.navigator()->push(screen);
    ctx.settle(50);
    // The add sheet is opened by clicking the tool button named addPrayerButton.
    screen->findChild<QToolButton *>(QStringLiteral("addPrayerButton"))->click();
});
