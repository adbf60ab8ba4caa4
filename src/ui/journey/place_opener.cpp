/*
 * Turns a Place into its page and opens it on the navigator. screenFor builds a preface or
 * conclusion page directly; for a stage place it reads the stage's outline record and loads the
 * stage's JSON file synchronously to find the entry. The private entryOf repeats that lookup for
 * placeLabel and placeExists. openPlace calls screenFor and, when called from the top page, swaps
 * that page for the new one instead of stacking, replacing a stage page below it when the new
 * place is in another stage file.
 */
#include "journey/place_opener.h"

#include "content/content_service.h"
#include "content/identifiers.h"
#include "content/stage_rules.h"
#include "journey/handbook_outline.h"
#include "nav/navigator.h"
#include "screens/conclusion/conclusion_screen.h"
#include "screens/preface/preface_screen.h"
#include "screens/section/section_detail_screen.h"
#include "screens/stage/stage_detail_screen_new.h"

namespace vz::journey {

Screen *screenFor(const Place &place, const std::optional<ResumePlace> &resume)
{
    if (!place.hasStage()) {
        // Any place without a stage that is not the preface gets the conclusion page.
        FramingPage *page = place.kind == PlaceKind::Preface ? static_cast<FramingPage *>(new PrefaceScreen)
                                                             : new ConclusionScreen;
        if (resume)
            page->restorePlace(*resume);
        return page;
    }
    const StageOutline *outline = findStage(handbookOutline(), place.stageId);
    // Unlike entryOf, a stage missing from the outline does not stop here: the entry is still
    // searched with an empty record.
    const Json record = outline ? outline->record : Json::object();
    const Json file = ContentService::loadJsonAssetNow(ids::stageFilePath(place.stageId));
    const std::optional<Entry> entry = findEntry(file, record, place);
    if (!entry)
        return nullptr;
    // A stopover takes its section id from the entry's record. An empty id becomes the "驻足" label
    // on the page.
    const QString sectionId = place.kind == PlaceKind::Stopover ? stage::sectionId(entry->record) : place.sectionId;
    auto *screen = new SectionDetailScreen(outline ? outline->stageId : place.stageId,
                                           sectionId.isEmpty() ? QStringLiteral("驻足") : sectionId,
                                           entry->displayTitle, entry->record);
    if (resume)
        screen->restorePlace(*resume);
    return screen;
}

namespace {
std::optional<Entry> entryOf(const Place &place)
{
    const StageOutline *outline = findStage(handbookOutline(), place.stageId);
    if (!outline)
        return std::nullopt;
    return findEntry(ContentService::loadJsonAssetNow(ids::stageFilePath(place.stageId)), outline->record, place);
}
} // namespace

QString placeLabel(const Place &place)
{
    if (place.kind == PlaceKind::Preface)
        return QStringLiteral("前言");
    if (place.kind == PlaceKind::Conclusion)
        return QStringLiteral("全书结语");
    const std::optional<Entry> entry = entryOf(place);
    // When the entry cannot be found, the raw section id is shown instead of a title.
    return entry ? entry->displayTitle : place.sectionId;
}

bool placeExists(const Place &place)
{
    // Places without a stage, the preface and the conclusion, count as existing without any file
    // lookup.
    return !place.hasStage() || entryOf(place).has_value();
}

bool openPlace(Navigator *nav, const Place &place, Screen *current, const std::optional<ResumePlace> &resume)
{
    if (!nav)
        return false;
    Screen *screen = screenFor(place, resume);
    if (!screen)
        return false;
    // The replace path runs only when `current` is really the top screen. A stale or null
    // `current` falls through to a plain push.
    if (current && nav->top() == current) {
        // In one go, before anything repaints: the page goes, and a stage page below it
        // follows the walk into another stage.
        nav->pop();
        auto *stagePage = qobject_cast<StageDetailScreenNew *>(nav->top());
        if (stagePage && place.hasStage()
            && ids::stageFilePath(stagePage->stageId()) != ids::stageFilePath(place.stageId)) {
            // If the new stage has no outline, the old stage page stays under the new page.
            if (const StageOutline *outline = findStage(handbookOutline(), place.stageId)) {
                nav->pop();
                stagePage = new StageDetailScreenNew(outline->stageId, outline->record);
                nav->push(stagePage);
            }
        }
        nav->push(screen);
        // As when it opens a section itself, the stage page shows new read marks on return.
        if (stagePage)
            QObject::connect(screen, &Screen::closed, stagePage, &StageDetailScreenNew::reloadReadMarks);
    } else {
        nav->push(screen);
    }
    return true;
}

} // namespace vz::journey
