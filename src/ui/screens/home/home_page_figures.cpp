// The home page's figures kept up to date: the banner's numbers, each stage card's
// "n/m 里" and the "继续阅读" card. They are read again whenever the page is shown again
// (coming back from a stage, section, preface or conclusion page); only texts and bars
// change, so the scroll position and the focus stay where they were.
#include "screens/home/home_page_new.h"

#include "journey/place_opener.h"
#include "journey/resume_keeper.h"
#include "nav/navigator.h"
#include "platform/environment.h"
#include "progress/stage_progress.h"
#include "screens/home/resume_card.h"
#include "screens/home/stage_progress_row.h"
#include "services/access_service.h"
#include "widgets/elided_label.h"
#include "widgets/focus_moves.h"

#include <QDebug>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace vz {

namespace {
// One read of stored progress: the summary for the banner and the read map for the per-stage
// counts.
struct Figures {
    home::ProgressSummary summary;
    ReadMap readMap;
};

// If the snapshot fails, the map stays empty and weekly stays 0; if only the weekly call fails,
// the map is kept and weekly is 0. In both cases a summary is still built for the current clock
// time.
QCoro::Task<Figures> storedFigures()
{
    ReadMap map;
    int weekly = 0;
    try {
        map = (co_await AccessService::localSnapshot()).readMap;
        const QVariantMap progress = co_await AccessService::getWeeklyProgress();
        weekly = progress.value(QStringLiteral("readCount"), 0).toInt();
    } catch (...) {
        qDebug() << "Progress not available";
    }
    co_return Figures{home::summarize(map, weekly, Environment::current().clock->now()), map};
}

// Marks the banner line as a link; eventFilter reads the same name as the literal "resumeLink".
const char *const kLinkProperty = "resumeLink";
} // namespace

void HomePageNew::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shown again after a pushed page closed; the first build reads the figures itself.
    if (m_index && !event->spontaneous())
        _refreshFigures();
}

void HomePageNew::_refreshFigures()
{
    // The page is the context object for the result.
    QCoro::connect(storedFigures(), this, [this](Figures f) { _applyFigures(f.summary, f.readMap); });
}

void HomePageNew::_applyFigures(const home::ProgressSummary &summary, const ReadMap &readMap)
{
    _updateBanner(summary);
    // Each stage row's count is taken from the read map, using the stage id and the numbered list
    // recorded when the card was built.
    for (const StageRow &stage : std::as_const(m_stageRows))
        stage.row->setCount(readmap::stageCount(readMap, stage.stageId, stage.numbered));

    if (m_resumeCard) {
        // Visibility is compared before and after setResume to catch a card that has only just
        // appeared.
        const bool wasShown = m_resumeCard->isVisibleTo(this);
        QScrollBar *bar = m_scroll->verticalScrollBar();
        const int before = bar->value();
        m_resumeCard->setResume(journey::ResumeKeeper::stored());
        // A card that appears above what the reader looks at would push it down.
        if (!wasShown && m_resumeCard->isVisibleTo(this) && before > 0) {
            // Deferred to the event loop so the layout can place the card first. Example: scrolled
            // to 300, an 80 px card and 12 px spacing give 392, so the same content stays in view.
            QTimer::singleShot(0, this, [this, before] {
                m_scroll->verticalScrollBar()->setValue(before + m_resumeCard->height() + m_bodyLayout->spacing());
            });
        }
    }
    if (m_banner) {
        if (auto *line = m_banner->findChild<QLabel *>(QStringLiteral("bannerStageLine"))) {
            // The line counts as a link only when a stage has been started and the resume card
            // holds a stored place.
            const bool link = m_progress && m_progress->currentStage >= 1 && m_resumeCard && m_resumeCard->resume();
            line->setProperty(kLinkProperty, link);
            line->setCursor(link ? Qt::PointingHandCursor : Qt::ArrowCursor);
            line->setFocusPolicy(link ? Qt::StrongFocus : Qt::NoFocus);
            line->setToolTip(link ? QStringLiteral("打开上次读到的地方") : QString());
            QFont f = line->font();
            f.setUnderline(link);
            line->setFont(f);
            // Removing the filter first keeps repeated refreshes from stacking it on the same
            // label.
            line->removeEventFilter(this);
            line->installEventFilter(this);
        }
    }
    Q_EMIT figuresRefreshed();
}

void HomePageNew::_updateBanner(const home::ProgressSummary &s)
{
    // With no banner yet, _showProgress builds one if the body exists; otherwise the summary is
    // only kept for later.
    if (!m_banner) {
        _showProgress(s);
        return;
    }
    m_progress = s;
    const bool started = s.currentStage >= 1;
    if (auto *l = m_banner->findChild<QLabel *>(QStringLiteral("bannerStage")))
        l->setText(started ? QStringLiteral("第 %1 程").arg(s.currentStage) : QStringLiteral("启程"));
    if (auto *l = m_banner->findChild<QLabel *>(QStringLiteral("bannerStageLine")))
        l->setText(started ? QStringLiteral("你读到这里") : QStringLiteral("今日启程，走向旷野"));
    if (auto *l = m_banner->findChild<QLabel *>(QStringLiteral("bannerStreak")))
        l->setText(QStringLiteral("连续 %1 天").arg(s.streak));
    if (auto *l = m_banner->findChild<QLabel *>(QStringLiteral("bannerWeekly")))
        l->setText(QStringLiteral("本周已读 %1 里").arg(s.weeklyRead));
    if (auto *l = m_banner->findChild<ElidedLabel *>(QStringLiteral("bannerVerse")))
        l->setText(s.verse);
    if (auto *l = m_banner->findChild<QLabel *>(QStringLiteral("bannerStage")))
        m_banner->setAccessibleName(l->text());
}

bool HomePageNew::openResume()
{
    // Returns false and opens nothing when no place is stored or journey::screenFor gives no
    // screen for it.
    const auto resume = journey::ResumeKeeper::stored();
    if (!resume)
        return false;
    Screen *screen = journey::screenFor(resume->place, resume);
    if (!screen)
        return false;
    // The resume card is passed as the focus return target only while it is visible; otherwise
    // none is set.
    _open(screen, m_resumeCard && m_resumeCard->isVisible() ? static_cast<QWidget *>(m_resumeCard) : nullptr);
    return true;
}

} // namespace vz
