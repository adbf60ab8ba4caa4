// The welcome screen at four moments of its entrance (fixed clock and random seed).
#include "shots.h"

#include "screens/welcome/welcome_screen.h"

#include <memory>

namespace {

void renderWelcomeAt(vz::shots::Context &ctx, double ms)
{
    // Wednesday 16 December 2026, 09:00: two and a half days before the gathering.
    ctx.env.fixedClock().set(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    auto screen = std::make_unique<vz::WelcomeScreen>([] {}, 4200);
    screen->setAttribute(Qt::WA_DontShowOnScreen);
    screen->resize(ctx.size);
    screen->show();
    screen->setAnimationTime(ms);
    ctx.image = screen->grab().toImage();
}

const vz::shots::Registrar t0("welcome-t0000", [](vz::shots::Context &ctx) { renderWelcomeAt(ctx, 0); });
const vz::shots::Registrar t1("welcome-t1000", [](vz::shots::Context &ctx) { renderWelcomeAt(ctx, 1000); });
const vz::shots::Registrar t2("welcome-t2000", [](vz::shots::Context &ctx) { renderWelcomeAt(ctx, 2000); });
const vz::shots::Registrar t3("welcome-t3200", [](vz::shots::Context &ctx) { renderWelcomeAt(ctx, 3200); });

} // namespace
