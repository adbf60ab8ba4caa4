#pragma once

#include <QColor>
#include <QFrame>

class QLabel;
class QVBoxLayout;

namespace vz::section {

// A block card: a header with the icon in a tinted square, the title and an expand
// symbol; the header shows and hides the children. Every card starts collapsed.
class ExpandableCard final : public QFrame {
    Q_OBJECT
public:
    ExpandableCard(const QString &icon, const QString &title, const QColor &color, QWidget *parent = nullptr);

    // Adds a child under the header with `topGap` pixels above it.
    void addChild(QWidget *child, int topGap);
    int childCount() const { return m_children; }
    QWidget *body() const { return m_body; }
    QWidget *header() const { return m_header; }
    QString title() const;

    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);

Q_SIGNALS:
    void expandedChanged(bool expanded);
    // The reader opened or closed the card (a click, Enter or Space), not the program.
    void toggledByReader(bool expanded);

protected:
    void paintEvent(QPaintEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QColor m_color;
    QWidget *m_header;
    QLabel *m_title;
    QLabel *m_chevron;
    QWidget *m_body;
    QVBoxLayout *m_bodyLayout;
    int m_children = 0;
    bool m_expanded = false;
};

} // namespace vz::section
