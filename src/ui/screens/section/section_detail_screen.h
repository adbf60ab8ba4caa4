#pragma once

#include "nav/screen.h"
#include "journey/resume_place.h"
#include "parser/section_parser.h"
#include "text/json.h"

#include <QCoroTask>
#include <QPointer>

class QScrollArea;
class QToolButton;
class QVBoxLayout;
class TestSectionScreen;

namespace vz {

namespace section {
class CollapsingHeader;
class ExpandableCard;
class PageFind;
class ReadMark;
class SectionNotes;
} // namespace section
namespace textsize {
class PageTextSize;
} // namespace textsize
namespace journey {
class ResumeKeeper;
} // namespace journey

// The reading page of one section, notice or stopover. A section or notice is parsed into
// blocks and shown as a heading card and one expandable card per block, under a collapsing
// title bar with a reading-progress line, ending with the read mark. A stopover is one card
// of text and tables.
class SectionDetailScreen final : public Screen {
    Q_OBJECT
public:
    SectionDetailScreen(QString stageId, QString sectionId, QString title, Json section, QWidget *parent = nullptr);
    ~SectionDetailScreen() override;

    bool isLoading() const { return m_loading; }
    // The reader's bookmark and note on this page.
    section::SectionNotes *notes() const { return m_notes; }
    qreal readingProgress() const { return m_progress; }

    // Find on this page (Ctrl+F): opens the find bar.
    bool openFind() override;
    // Opened from a search result: the bar shows `query`, the match in block `block`
    // (cards in page order) is current, its card expanded and scrolled to.
    void revealSearch(const QString &query, int block);
    section::PageFind *pageFind() const { return m_find; }

    // Carrying on (section_carry_on.cpp): the place this page shows; reopening a stored
    // place (its cards and scroll position, applied once the page is built); opening and
    // closing every block; going to the next or previous place of the walk.
    journey::Place place() const;
    void restorePlace(const journey::ResumePlace &resume);
    QList<section::ExpandableCard *> blockCards() const;
    void setAllExpanded(bool expanded);
    bool goToAdjacent(bool forward);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    friend class ::TestSectionScreen;

    QCoro::Task<> _loadSectionData();
    QCoro::Task<> _loadReadState();
    ParsedSection _parseAll(const QString &content) const;
    void _buildContent();
    QWidget *_buildNormalPage(const ParsedSection &parsed, const QString &title, const QString &subtitle,
                              const QString &location, const QString &content);
    QWidget *_buildStopoverContent(const QString &content);
    QWidget *_buildMessageView(QWidget *message);
    QWidget *_buildParseError(const QString &error, const QString &content);
    QWidget *_buildReadMark();
    QCoro::Task<> _markCurrentRead();
    void _onScrolled(int offset);
    // Adds what carries the reader on to a built page: the resume keeper, the "下一里"
    // button after `list`'s last item, the expand-all action, and the keys.
    void _attachCarryOn(QVBoxLayout *list, QList<QWidget *> blockWidgets);
    void _revealCard(section::ExpandableCard *card);
    void _updateExpandAction();
    void setPage(QWidget *page);

    QString m_stageId;
    QString m_sectionId;
    QString m_title;
    Json m_record; // null when there is none

    bool m_loading = true;
    qreal m_progress = 0;
    bool m_read = false;
    bool m_lastSection = false;

    QWidget *m_page = nullptr;
    QPointer<QScrollArea> m_scroll;
    QPointer<section::CollapsingHeader> m_header;
    QPointer<section::ReadMark> m_readMark;
    textsize::PageTextSize *m_textSize;
    section::PageFind *m_find = nullptr;

    std::optional<journey::ResumePlace> m_restore;
    QPointer<journey::ResumeKeeper> m_keeper;
    QList<QPointer<section::ExpandableCard>> m_cards;
    QPointer<QToolButton> m_expandAction;
    section::SectionNotes *m_notes;
};

} // namespace vz
