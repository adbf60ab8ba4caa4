#pragma once

#include "nav/screen.h"
#include "text/json.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <optional>

class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace vz {

class Card;
class ReflowGrid;
class SectionCard;

// The page of one stage: core perspective, introduction, guide and privacy notes, a note
// on keeping the material within the group, the grid of the stage's sections (read ones
// in green) and the stopover. Opening a section and coming back reloads the read marks.
class StageDetailScreenNew final : public Screen {
    Q_OBJECT
public:
    // `stageId` as the index gives it ("stage_03"; "03" and "3" name the same file; the
    // read marks are looked up under the id exactly as given).
    StageDetailScreenNew(QString stageId, Json stageRecord, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    QString stageId() const { return m_stageId; }
    // Loads the read marks again (a section page opened from elsewhere has closed).
    void reloadReadMarks() { _loadReadIds(); }
    ReflowGrid *sectionGrid() const { return m_grid; }
    QStringList readIds() const { return m_readIds; }

    // The line on the notice card.
    static QString noticeText();

Q_SIGNALS:
    // After the page was built from the stage file, and after each arrival of read marks.
    void contentShown();
    void readIdsLoaded();

protected:
    void paintEvent(QPaintEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _loadStageData();
    void _loadReadIds();
    void _build();
    QWidget *_buildContent();
    SectionCard *_buildSectionCard(const Json &record, int position);
    static QPair<QRgb, QRgb> _getSectionColors(int position);
    Card *_buildStayCard(const Json &record);
    void _applyReadIds();
    void _applyWidthRules();
    void _openSection(const QString &sectionId, const QString &title, const Json &record, QWidget *from,
                      bool reloadOnReturn);

    QString m_stageId;
    Json m_stageRecord;
    bool m_loading = true;
    std::optional<Json> m_stageFile;
    QStringList m_readIds;

    QStackedLayout *m_stack;
    QScrollArea *m_scroll;
    ReflowGrid *m_grid = nullptr;
    QList<SectionCard *> m_cards;
};

} // namespace vz
