// Pictures of the reader's own layer: the 我的笔记 page, a section page's note card with
// its bookmark, the devotional detail with a kept reflection, and the first pages of a
// stage exported as PDF (written beside the pictures, see VUZERED_SHOTS_PDF).
#include "shots.h"

#include "app/vuzered_app.h"
#include "content/content_service.h"
#include "devotional/devotional_entry.h"
#include "nav/navigator.h"
#include "screens/devotional/devotional_detail_screen.h"
#include "screens/notes/notes_screen.h"
#include "screens/section/section_detail_screen.h"
#include "screens/section/section_notes.h"
#include "services/notes_service.h"
#include "services/user_service.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>

using namespace vz;

namespace {

// The moment all note pictures are anchored to: fillNotes sets the fixed clock back from it in
// whole days, and the single-section pictures set the clock to it directly.
const QDateTime kWednesday(QDate(2026, 12, 16), QTime(20, 30));

// Returns the first section of stage_01 whose id matches, or an empty object when none does.
Json stageSection(const QString &id)
{
    const Json stage = ContentService::loadJsonAssetNow(QStringLiteral("assets/data/stage_01.json"));
    for (const Json &record : jsonArray(stage, "sections")) {
        if (jsonString(record, "id") == id)
            return record;
    }
    return Json::object();
}

// One fixed entry shared by fillNotes and the reflection picture, so both build their
// DevotionalEntry from the same text.
LampEntry sampleLamp()
{
    return {QStringLiteral("stage_03"), QStringLiteral("3.2"), QStringLiteral("传道书 4:9-10"),
            QStringLiteral("两个人总比一个人好，因为二人劳碌同得美好的果效。若是跌倒，这人可以扶起他的同伴。"),
            QStringLiteral("创业的路上最容易的，是一个人扛。今天想一想：谁是你的同伴，你又是谁的同伴。")};
}

// A reader who has been on the road a while: bookmarks, notes and reflections.
void fillNotes(shots::Context &ctx)
{
    FixedClock &clock = ctx.env.fixedClock();
    // The clock moves before each group of calls, first to nine, then six, then one day before
    // kWednesday, and finally to kWednesday itself, so the items are made at different moments and
    // in this order.
    clock.set(kWednesday.addDays(-9));
    NotesService::setBookmarked("stage_01", "1.2", "1.2里 修理看守", true);
    clock.set(kWednesday.addDays(-6));
    NotesService::setNote("stage_01", "1.1", "1.1里 起初有神",
                          "起初是神在做工，不是我。周五沙龙想问大家：你们什么时候第一次觉得工作本身是好的？");
    // This reflection's date is six days before kWednesday's, the same day the clock shows at this
    // step.
    NotesService::setReflection(QDate(2026, 12, 10), "两个人总比一个人好。这周给老周打个电话，问问他的店怎么样了。",
                                DevotionalEntry::weekday(sampleLamp(), "第3程 · 同行的人 · 3.2"));
    clock.set(kWednesday.addDays(-1));
    NotesService::setBookmarked("stage_05", "5.2", "5.2里 在磐石上", true);
    NotesService::setNote("stage_05", "5.2", "5.2里 在磐石上",
                          "房子盖在哪里，雨来之前看不出来。\n我们的现金流就是那块地基：下个月先把三个月的工资留出来。");
    clock.set(kWednesday);
    NotesService::setReflection(kWednesday.date(), "今天在会上差点一个人扛下所有决定。晚上读到这段，决定明早先听团队说完。",
                                DevotionalEntry::weekday(sampleLamp(), "第3程 · 同行的人 · 3.2"));
}

const shots::Registrar notesPage("notes-page", [](shots::Context &ctx) {
    fillNotes(ctx);
    ctx.showMain(2);
    ctx.app.navigator()->push(new NotesScreen);
});

const shots::Registrar notesFiltered("notes-page-filter", [](shots::Context &ctx) {
    fillNotes(ctx);
    ctx.showMain(2);
    auto *screen = new NotesScreen;
    ctx.app.navigator()->push(screen);
    ctx.settle(50);
    // The filter is set after a settle on the pushed screen; of the items fillNotes writes, only
    // the 5.2 bookmark and note contain 磐石.
    screen->filterField()->setText(QStringLiteral("磐石"));
});

const shots::Registrar sectionNote("section-note", [](shots::Context &ctx) {
    ctx.env.fixedClock().set(kWednesday);
    // This picture writes its own bookmark and note for 1.1 instead of calling fillNotes, then
    // focuses the note card once the page has settled.
    NotesService::setBookmarked("stage_01", "1.1", "1.1里 起初有神", true);
    NotesService::setNote("stage_01", "1.1", "1.1里 起初有神",
                          "起初是神在做工，不是我。\n周五沙龙想问大家：你们什么时候第一次觉得工作本身是好的？");
    auto *screen = new SectionDetailScreen(QStringLiteral("stage_01"), QStringLiteral("1.1"),
                                           QStringLiteral("1.1里 起初有神"), stageSection(QStringLiteral("1.1")));
    ctx.app.navigator()->push(screen);
    ctx.settle(150);
    screen->notes()->focusNote();
});

const shots::Registrar reflection("devotional-reflection", [](shots::Context &ctx) {
    ctx.env.fixedClock().set(kWednesday);
    const DevotionalEntry entry = DevotionalEntry::weekday(sampleLamp(), QStringLiteral("第3程 · 同行的人 · 3.2"));
    NotesService::setReflection(kWednesday.date(), "今天在会上差点一个人扛下所有决定。晚上读到这段，决定明早先听团队说完。", entry);
    // The reflection is kept and the day completed before the detail screen is built; after a
    // settle, the screen's first scroll area is moved to its maximum, the bottom of the page.
    UserService::completeDevotional(kWednesday.date());
    ctx.showMain(1);
    auto *screen = new DevotionalDetailScreen(entry);
    ctx.app.navigator()->push(screen);
    ctx.settle(100);
    if (auto *scroll = screen->findChild<QScrollArea *>())
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
});

} // namespace
