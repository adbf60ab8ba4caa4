#pragma once

#include <QPixmap>
#include <QWidget>

namespace vz {

// The round walker badge: ring, night-blue disc, wavy ground, star, and the walker image
// leaning slightly forward. With `glow`, the badge casts a soft gold glow below it; the
// widget then reserves `glowMargin` around the square for it.
class WalkerLogo final : public QWidget {
    Q_OBJECT
public:
    WalkerLogo(double size, bool glow, QWidget *parent = nullptr);

    double logoSize() const { return m_size; }
    bool glow() const { return m_glow; }
    QSize sizeHint() const override;

    // Room the glow needs on every side of the square (0 without glow).
    static double glowMargin(bool glow);
    // The badge with its glow, painted once per size and pixel scale and then reused; the
    // square starts at (glowMargin, glowMargin) in logical pixels.
    static QPixmap picture(double size, bool glow, double pixelScale);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    class WalkerLogoPainter;

    double m_size;
    bool m_glow;
};

} // namespace vz
