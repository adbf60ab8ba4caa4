#pragma once

#include <QColor>
#include <QWidget>

class QToolButton;

namespace vz::section {

// The pinned title bar of the section page. It lies over the top of the page's scroll
// view and shrinks from its expanded height to the toolbar height as the page scrolls;
// the title moves from the bottom of the bar (two lines and the subtitle) to beside the
// back arrow (one line). Optionally it carries the 3-pixel reading-progress line at its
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
    // Adds an icon button at the right end of the toolbar row (right to left in the order
    // added); the collapsed title leaves room for it.
    QToolButton *addAction(char16_t icon, const QString &name);

Q_SIGNALS:
    void backPressed();

protected:
    void paintEvent(QPaintEvent *) override;

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    QRect progressRect() const;
    void placeActions();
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
