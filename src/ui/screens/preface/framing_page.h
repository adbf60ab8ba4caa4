#pragma once

#include "journey/resume_place.h"
#include "nav/screen.h"
#include "text/json.h"

#include <QColor>
#include <QPointer>

#include <optional>

class QLabel;
class QScrollArea;
class QStackedLayout;
class QHBoxLayout;
class QVBoxLayout;

namespace vz {

class Card;
class TitleBar;
namespace journey {
class ResumeKeeper;
}

// The frame shared by the preface and the conclusion: a title bar with a back arrow, a
// loading ring until the file has arrived, then a scrolling column of cards on the
// handbook's page colour.
class FramingPage : public Screen {
    Q_OBJECT
public:
    ~FramingPage() override;
    bool isLoading() const { return m_loading; }
    // Reopens a stored reading place (its scroll position) once the page is shown.
    void restorePlace(const journey::ResumePlace &resume);

protected:
    explicit FramingPage(const QString &fallbackTitle, QWidget *parent = nullptr);
    // The page is a reading place: it is kept for "继续阅读", and Ctrl+Left/Right lead
    // along the handbook from it.
    void setReadingPlace(const journey::Place &place);

    // Title and optional second line from the loaded file.
    void showTitle(const Json &file);
    // Replaces the loading ring by the page.
    void showContent(QWidget *content);
    // Replaces the loading ring by one centred line.
    void showFailure(const QString &text);
    // A scrolling column to fill; pass it to showContent when done.
    static QWidget *column(QVBoxLayout **layout);

    // Building blocks of the cards.
    static QLabel *textLabel(const QString &text, int px, int weight, const QColor &color);
    static QLabel *iconLabel(char16_t code, int px, const QColor &color);
    // A card heading: icon and bold title in one colour, to the left or centred.
    static QHBoxLayout *headingRow(char16_t icon, int iconPx, const QString &title, const QColor &color,
                                   bool centred = false);
    // Wrapped, selectable text whose lines are `lineHeight` times the size apart.
    static QLabel *paragraph(const QString &text, int px, const QColor &color, qreal lineHeight = kBodyLineHeight,
                             Qt::Alignment alignment = Qt::AlignLeft, bool italic = false);
    static constexpr qreal kBodyLineHeight = 1.8;
    static Card *headerCard(char16_t icon, const QString &label, const QString &title, QRgb from, QRgb to);

    void paintEvent(QPaintEvent *) override;

private:
    TitleBar *m_bar;
    QString m_fallbackTitle;
    QStackedLayout *m_stack;
    QScrollArea *m_scroll;
    bool m_loading = true;
    std::optional<journey::Place> m_place;
    std::optional<journey::ResumePlace> m_restore;
    QPointer<journey::ResumeKeeper> m_keeper;
};

} // namespace vz
