#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

class QToolButton;

namespace vz::section {

// The pinned title bar of the section page. It lies over the top of the page's scroll
// view and shrinks from its expanded height to the toolbar height as the page scrolls;
// the title moves from the bottom of the bar (two lines and the subtitle) to beside the
// back arrow (still up to two lines, without the subtitle). Optionally it carries the 3-pixel reading-progress line at its
// bottom edge; a progress change repaints only that line.
class CollapsingHeader final : public QWidget {
    Q_OBJECT
public:
    CollapsingHeader(const QString &title, const QString &subtitle, const QColor &from, const QColor &to,
                     int expandedHeight, bool showProgress, QWidget *parent = nullptr);

    int expandedHeight() const { return m_expanded; }
    // The page's scroll offset: the bar's height is the expanded height minus the offset,
    // never less than the toolbar height.
    void setScrollOffset(int offset);
    void setProgress(qreal progress);
    qreal progress() const { return m_progress; }
    bool showsProgress() const { return m_showProgress; }
    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    QToolButton *backButton() const { return m_back; }
    // The title as drawn at the bar's present height: at most two lines, the last elided.
    QStringList shownTitleLines() const;
    // A round white action at the right end of the toolbar row (an icon-font glyph).
    QToolButton *addAction(char16_t icon, const QString &name);
    QList<QToolButton *> actions() const { return m_actions; }

Q_SIGNALS:
    void backPressed();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    QRect progressRect() const;
    // How far the bar is open: 0 at the toolbar height, 1 fully expanded.
    qreal openness() const;
    QFont titleFont() const;
    void placeActions();
    int collapsedReserve() const;
    int actionsWidth() const;

    QString m_title;
    QString m_subtitle;
    QColor m_from;
    QColor m_to;
    int m_expanded;
    bool m_showProgress;
    qreal m_progress = 0;
    QToolButton *m_back;
    QList<QToolButton *> m_actions;
};

} // namespace vz::section
