/*
 * Builds the settings tile for dark reading pages: a ToggleSwitch seeded from
 * theme::readingDarkChosen() inside a SettingsTile. A click on the switch or anywhere on the tile
 * writes the new value to PreferencesStore under theme::kReadingDarkKey.
 */
#include "screens/settings/reading_dark_tile.h"

#include "screens/settings/settings_tile.h"
#include "screens/settings/toggle_switch.h"
#include "store/preferences_store.h"
#include "theme/paper.h"
#include "theme/theme.h"

#include <QPointer>

namespace vz {

namespace {
constexpr char16_t kNightIcon = 0xea46; // nights_stay

QCoro::Task<> store(bool on)
{
    // Every exception from the write is caught here, so the detached task never throws.
    try {
        co_await PreferencesStore::shared().setBool(QString::fromLatin1(theme::kReadingDarkKey), on);
    } catch (...) {
    }
}
} // namespace

SettingsTile *buildReadingDarkTile(const QColor &accent)
{
    auto *toggle = new ToggleSwitch;
    toggle->setChecked(theme::readingDarkChosen());
    toggle->setAccessibleName(QStringLiteral("阅读页也用深色"));
    auto *tile = new SettingsTile(kNightIcon, QStringLiteral("阅读页也用深色"),
                                  QStringLiteral("深色模式下，阅读页也换成深色纸张"), toggle, accent);
    tile->setObjectName(QStringLiteral("readingDarkTile"));
    QObject::connect(toggle, &ToggleSwitch::clicked, tile, [](bool on) { auto t = store(on); });
    // A click on the tile itself flips the switch first and then stores the flipped value.
    QObject::connect(tile, &SettingsTile::clicked, toggle, [toggle] {
        toggle->setChecked(!toggle->isChecked());
        auto t = store(toggle->isChecked());
    });
    return tile;
}

} // namespace vz
