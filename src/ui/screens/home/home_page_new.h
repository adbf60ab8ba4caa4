#pragma once

#include "home/home_rules.h"
#include "progress/read_map.h"
#include "text/json.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QLabel;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace vz {

class Card;
class ReflowGrid;
class ResumeCard;
class Screen;
class StageProgressRow;
class TitleBar;

// The home tab: the progress banner, the preface card, the grid of the stage cards and
// the conclusion card. The index and the progress are loaded once when the tab is
// created (switching tabs creates it anew); returning from a pushed screen keeps it as it
// was. The grid follows the live window size without being rebuilt.
class HomePageNew final : public QWidget {
    Q_OBJECT
public:
    explicit HomePageNew(QWidget *parent = nullptr);

    bool isLoading() const { return !m_index.has_value(); }
    ReflowGrid *stageGrid() const { return m_grid; }
    // The banner once the progress has arrived, else nothing.
    QWidget *progressBanner() const { return m_banner; }
    ResumeCard *resumeCard() const { return m_resumeCard; }
    QScrollArea *scrollArea() const { return m_scroll; }
    // Opens the last reading place (the "继续阅读" card, the banner's "你读到这里").
    bool openResume();

Q_SIGNALS:
    // The banner, the stage cards' progress and the resume card show the stored figures.
    void figuresRefreshed();

protected:
    void paintEvent(QPaintEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void _loadIndexData();
    void _loadProgress();
    static QCoro::Task<home::ProgressSummary> _progressSummary();
    void _showIndex(Json index);
    void _showProgress(const home::ProgressSummary &summary);
    QWidget *_buildProgressBanner(const home::ProgressSummary &summary);
    Card *_buildStageCard(const Json &record, int position);
    Card *_buildFramingCard(char16_t icon, const QString &heading, const QString &title, const QString &line,
                            QRgb from, QRgb to);
    QWidget *_buildHeadingRow(int stageCount);
    void _applyWidthRules();
    // Figures only (home_page_figures.cpp): the banner's numbers, each stage card's
    // "n/m 里" and the resume card, from the stored progress; scroll and focus stay.
    void _refreshFigures();
    void _applyFigures(const home::ProgressSummary &summary, const ReadMap &readMap);
    void _updateBanner(const home::ProgressSummary &summary);

    // Pushes a screen opened from `card`; the card has the focus again on return.
    void _open(Screen *screen, QWidget *card);

    TitleBar *m_titleBar;
    QStackedLayout *m_stack;
    QScrollArea *m_scroll;
    QVBoxLayout *m_bodyLayout = nullptr;
    ReflowGrid *m_grid = nullptr;
    QWidget *m_banner = nullptr;
    std::optional<Json> m_index;
    std::optional<home::ProgressSummary> m_progress;
    ResumeCard *m_resumeCard = nullptr;
    struct StageRow {
        StageProgressRow *row;
        QString stageId;
        QStringList numbered; // the stage's numbered sections
    };
    QList<StageRow> m_stageRows;
};

} // namespace vz
