#pragma once

#include <QColor>
#include <QFrame>
#include <QGradient>

#include <optional>

namespace vz {

// A rounded card with a soft shadow (elevation 2, radius 12). By default it takes the
// theme's card colour; a fixed colour or a gradient (handbook cards) can be set. A card
// with a click handler is focusable and opens on Enter or Space.
class Card : public QFrame {
    Q_OBJECT
public:
    explicit Card(QWidget *parent = nullptr);

    void setColor(const QColor &c);
    void setGradient(const QColor &from, const QColor &to, bool diagonal = true);
    void setBorder(const QColor &c, qreal width);
    void setRadius(int r);
    void setElevation(int e);
    // Tints the shadow (handbook cards cast a shadow in their own colour).
    void setShadowColor(const QColor &c);
    // Makes the card react to clicks and keys (Enter, Space).
    void setClickable(bool on);
    // Inner margins shrink to leave room for the shadow.
    static constexpr int kShadow = 3;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    void focusInEvent(QFocusEvent *) override;
    void focusOutEvent(QFocusEvent *) override;

private:
    std::optional<QColor> m_color;
    std::optional<std::pair<QColor, QColor>> m_gradient;
    bool m_diagonal = true;
    QColor m_border;
    QColor m_shadow;
    qreal m_borderWidth = 0;
    int m_radius;
    int m_elevation;
    bool m_clickable = false;
};

} // namespace vz
