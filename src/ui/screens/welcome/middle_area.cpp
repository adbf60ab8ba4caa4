/*
 * Lays out the welcome screen's middle band. Four layers are created as children in back-to-front
 * order. On each resize, the hero-and-card column is scaled to fit the height, never enlarged, and
 * every layer gets its geometry from that one scale. The area ignores mouse input, so taps pass
 * through to the widgets behind it.
 */
#include "screens/welcome/welcome_parts.h"

#include <algorithm>
#include <cmath>

namespace vz {

WelcomeScreen::MiddleArea::MiddleArea(welcome::FrameTicker *ticker, welcome::AnimationController *boot,
                                      welcome::AnimationController *road, RandomSource &random, QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Back to front: road, particles, the hero's column, the card.
    this->road = new RoadLayer(road, this);
    particles = new ParticleField(ticker, random, this);
    hero = new Hero(boot, this);
    card = new NextCard(boot, this);
}

void WelcomeScreen::MiddleArea::resizeEvent(QResizeEvent *)
{
    m_columnWidth = width();
    const QSizeF heroSize = hero->logicalSize();
    const double cardHeight = NextCard::logicalHeight();
    const double columnHeight = heroSize.height() + kHeroCardGap + cardHeight + kBottomGap;
    // The column is scaled down only: a column of 800 logical px in a 600 px high area gives 0.75,
    // a taller area gives 1, and zero height also gives 1.
    m_scale = height() > 0 ? std::min(1.0, height() / columnHeight) : 1.0;
    const double s = m_scale;
    const double centre = width() / 2.0;

    // The column is scaled about its top centre.
    const QPoint heroAt(int(std::round(centre - heroSize.width() * s / 2)), 0);
    const QSize heroPixels(int(std::ceil(heroSize.width() * s)), int(std::ceil(heroSize.height() * s)));
    hero->setGeometry(QRect(heroAt, heroPixels));
    hero->setScale(s);
    const int overflow = int(std::ceil(ParticleField::kOverflow * s));
    // The particle layer extends past the hero on every side by kOverflow, scaled by the same
    // factor.
    particles->setGeometry(QRect(heroAt, heroPixels).adjusted(-overflow, -overflow, overflow, overflow));
    particles->setLayoutSize(heroSize, s);
    road->setGeometry(rect());
    road->setHero(QPointF(heroAt), heroSize, s);

    const QMarginsF outer = NextCard::outerMargins();
    // The card widget is widened and moved up and left by its shadow margins, so the shadow fits
    // inside it. The card itself still starts kHeroCardGap below the hero.
    const double cardLeft = centre - m_columnWidth * s / 2 - outer.left() * s;
    const double cardTop = (heroSize.height() + kHeroCardGap - outer.top()) * s;
    card->setGeometry(int(std::round(cardLeft)), int(std::round(cardTop)),
                      int(std::ceil((m_columnWidth + outer.left() + outer.right()) * s)),
                      int(std::ceil((cardHeight + outer.top() + outer.bottom()) * s)));
    card->setLogicalWidth(m_columnWidth, s);
}

} // namespace vz
