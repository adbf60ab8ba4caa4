#pragma once

#include "nav/screen.h"
#include "parser/section_parser.h"
#include "text/json.h"

#include <QCoroTask>
#include <QPointer>

class QScrollArea;
class TestSectionScreen;

namespace vz {

namespace section {
class CollapsingHeader;
class ReadMark;
class SectionNotes;
} // namespace section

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
    section::SectionNotes *m_notes;
};

} // namespace vz
