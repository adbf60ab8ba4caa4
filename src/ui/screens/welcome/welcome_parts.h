#pragma once

// The private parts of WelcomeScreen, shared by its source files.

#include "screens/welcome/frame_ticker.h"
#include "screens/welcome/welcome_screen.h"
#include "welcome/particles.h"
#include "welcome/welcome_rules.h"

#include <QPixmap>
#include <QWidget>

#include <chrono>
#include <vector>

class QTimer;

namespace vz {

class RandomSource;

// Header bar: small walker badge, "Vuzered" over "创业者沙龙", and the distance pill.
class WelcomeScreen::SalonAppBar final : public QWidget {
public:
    static constexpr int kHeight = 54;
    static constexpr int kDistance = 2148;
    explicit SalonAppBar(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *) override;
};

// "轻触任意处进入", breathing with `_pulse`.
class WelcomeScreen::EnterHint final : public QWidget {
public:
    static constexpr int kHeight = 30;
    EnterHint(welcome::AnimationController *pulse, QWidget *parent);
    double opacity() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    welcome::AnimationController *m_pulse;
    QPixmap m_text;
};

// A copy of the main screen's tab bar, for looks only.
class WelcomeScreen::SalonTabBar final : public QWidget {
public:
    static constexpr int kHeight = 62;
    explicit SalonTabBar(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *) override;
};

// A picture of one element, painted once for a scale and then only placed: `pos` and
// `size` are its place in the showing widget's own (scaled) coordinates.
struct Sprite {
    QPixmap pixmap;
    QPointF pos;
    QSizeF size;
    QRectF rect() const { return {pos, size}; }
};

// The front column of the hero: logo, title, subtitle, slogan, motto, figures and the
// footprint trail, each looking as the entrance timeline says at t = `_boot` x 3200.
class WelcomeScreen::Hero final : public QWidget {
public:
    Hero(welcome::AnimationController *boot, QWidget *parent);
    QSizeF logicalSize() const { return m_size; }
    void setScale(double scale);
    double time() const { return m_t; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void measure();
    void buildSprites();
    void paintTrail(QPainter &p, double s) const;

    welcome::AnimationController *m_boot;
    double m_t = 0;
    double m_scale = 0;
    QSizeF m_size;
    // Logical layout, measured once.
    double m_logoTop = 0, m_titleTop = 0, m_subtitleTop = 0, m_sloganTop = 0, m_mottoTop = 0,
           m_figuresTop = 0, m_trailTop = 0;
    Sprite m_logo;
    std::vector<Sprite> m_chars;
    Sprite m_subtitle, m_slogan, m_motto, m_figures;
    QPixmap m_footprint;
};

// The road behind the hero, painted from `_road`. Covers the whole middle area because the
// road reaches beyond the hero's box; it repaints only the road's own area.
class WelcomeScreen::RoadLayer final : public QWidget {
public:
    RoadLayer(welcome::AnimationController *road, QWidget *parent);
    // The hero's box in this widget, its logical size and the scale between them.
    void setHero(QPointF topLeft, QSizeF logicalSize, double scale);
    QRect roadArea() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    class RoadPainter;

    welcome::AnimationController *m_road;
    QPointF m_heroTopLeft;
    QSizeF m_heroSize;
    double m_scale = 1;
};

// Dust and embers over the road; ignores the pointer. Moves from its first frame on,
// listening to the frame ticker from the moment it starts.
class WelcomeScreen::ParticleField final : public QWidget {
public:
    // Room around the hero's box for particles that drift just past its edges.
    static constexpr double kOverflow = 12;
    ParticleField(welcome::FrameTicker *ticker, RandomSource &random, QWidget *parent);
    // The logical size the particles are made for, and the scale they are painted at.
    void setLayoutSize(QSizeF logicalSize, double scale);
    const welcome::ParticleSystem &system() const { return m_system; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    class ParticlePainter;

    void onTick(double tickerElapsed);

    welcome::ParticleSystem m_system;
    double m_startedAt;
    double m_scale = 1;
    int m_paintedTick = -1;
};

// The countdown card to the next gathering. Its content is painted again once a second,
// when `_timeLeft` is recomputed; its fade and rise follow `_boot`.
class WelcomeScreen::NextCard final : public QWidget {
public:
    NextCard(welcome::AnimationController *boot, QWidget *parent);
    static double logicalHeight();
    // Card width in logical pixels and the scale it is painted at.
    void setLogicalWidth(double width, double scale);
    // Room around the card for its shadow and its rise (logical pixels).
    static QMarginsF outerMargins();
    welcome::CountdownCells cells() const;
    std::chrono::milliseconds timeLeft() const { return _timeLeft; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void _tick();
    void renderBody();
    void renderFrame();
    // The card shows two seconds into the entrance: its pictures are painted right after
    // the first frame instead of before it (or at once when it is already visible).
    void renderSoon();

    bool m_stale = true;        // the pictures do not match the size yet
    bool m_renderQueued = false;

    welcome::AnimationController *m_boot;
    QTimer *m_timer;
    std::chrono::milliseconds _timeLeft{0};
    double m_width = 0;
    double m_scale = 0;
    double m_opacity = 0;
    double m_dy = 0;
    QPixmap m_frame; // shadow, background, glow and border: painted per size
    QPixmap m_body;  // texts and figures: painted once a second

    friend class ::TestWelcomeScreen;
};

// Hero and card in one column, scaled down together from the top centre when the area is
// too low, and clipped to the area.
class WelcomeScreen::MiddleArea final : public QWidget {
public:
    static constexpr int kHeroCardGap = 10;
    static constexpr int kBottomGap = 12;
    MiddleArea(welcome::FrameTicker *ticker, welcome::AnimationController *boot,
               welcome::AnimationController *road, RandomSource &random, QWidget *parent);
    double scale() const { return m_scale; }
    double columnWidth() const { return m_columnWidth; }

    RoadLayer *road;
    ParticleField *particles;
    Hero *hero;
    NextCard *card;

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    double m_scale = 1;
    double m_columnWidth = 0;
};

} // namespace vz
