// Pictures of search: results over several stages, nothing found, and a section page with
// its find bar and highlighted matches.
#include "shots.h"

#include "app/vuzered_app.h"
#include "content/content_service.h"
#include "nav/navigator.h"
#include "screens/search/search_index_holder.h"
#include "screens/search/search_screen.h"
#include "screens/section/page_find.h"
#include "screens/section/section_detail_screen.h"

#include <QElapsedTimer>
#include <QLineEdit>

using namespace vz;

namespace {

// The index is built on a worker thread; pictures wait for it (at most a few seconds).
void waitForIndex(shots::Context &ctx)
{
    SearchIndexHolder::instance().prepare();
    QElapsedTimer t;
    t.start();
    while (!SearchIndexHolder::instance().index() && t.elapsed() < 10000)
        ctx.settle(20);
}

SearchScreen *openSearchWith(shots::Context &ctx, const QString &query)
{
    ctx.showMain(0);
    waitForIndex(ctx);
    auto *screen = new SearchScreen(query);
    ctx.app.navigator()->push(screen);
    screen->searchNow();
    ctx.settle(100);
    return screen;
}

const shots::Registrar results("search-results", [](shots::Context &ctx) {
    auto *screen = openSearchWith(ctx, QStringLiteral("呼召"));
    screen->setCurrent(1);
});

const shots::Registrar empty("search-empty", [](shots::Context &ctx) {
    openSearchWith(ctx, QStringLiteral("沒有這樣的句子"));
});

const shots::Registrar sectionFind("section-find", [](shots::Context &ctx) {
    const Json stage = ContentService::loadJsonAssetNow(QStringLiteral("assets/data/stage_01.json"));
    Json record = Json::object();
    for (const Json &r : jsonArray(stage, "sections")) {
        if (jsonString(r, "id") == QLatin1String("1.1"))
            record = r;
    }
    auto *screen = new SectionDetailScreen(QStringLiteral("stage_01"), QStringLiteral("1.1"),
                                           QStringLiteral("1.1里 ") + jsonString(record, "title"), record);
    ctx.app.navigator()->push(screen);
    ctx.settle(100);
    screen->revealSearch(QStringLiteral("創造"), 1);
    ctx.settle(150);
    screen->pageFind()->next();
    ctx.settle(150);
});

} // namespace
