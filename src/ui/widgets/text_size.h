#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>

class QScrollArea;
class QWidget;

// The reader's text size: stored under "settings_text_scale" (a number, so the settings
// sync carries it), changed by the settings slider and by the keys and Ctrl+wheel of the
// reading pages, and followed by every open reading page.
namespace vz::textsize {

inline constexpr auto kScaleKey = "settings_text_scale";

// The stored size, normalised (1 when absent or unreadable).
qreal storedScale();
// `scale` moved by `steps` steps of 10 %, within 80..160 %.
qreal stepped(qreal scale, int steps);
// Stores the size and tells every open reading page at once; the write completes later.
QCoro::Task<> setScale(qreal scale);

// Announces size changes to the open reading pages.
class Notifier final : public QObject {
    Q_OBJECT
public:
    static Notifier &instance();

Q_SIGNALS:
    void changed(qreal scale);
};

// Installed on a reading page: Ctrl+= (or Ctrl++), Ctrl+- and Ctrl+0 change the size, as
// does the wheel with Ctrl held over the page; every size change re-scales the page's
// texts and keeps the place the reader was at (the text at the top of the view, below
// `topInset` pixels of a title bar lying over it).
class PageTextSize final : public QObject {
    Q_OBJECT
public:
    using ScrollFinder = std::function<QScrollArea *()>;

    PageTextSize(QWidget *page, ScrollFinder scroll, int topInset = 0);

    // Re-scales the page now and keeps the place (also what a change from elsewhere does).
    void apply(qreal scale);
    // Call when the page has built a new scroll area: Ctrl+wheel is caught on its viewport.
    void watchScroll();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void change(int steps);

    QWidget *m_page;
    ScrollFinder m_scroll;
    int m_topInset;
    QPointer<QWidget> m_viewport;
    int m_wheelRest = 0;
};

} // namespace vz::textsize
