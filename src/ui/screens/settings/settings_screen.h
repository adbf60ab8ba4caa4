#pragma once

#include "nav/screen.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class QScrollArea;

namespace vz {

class SettingsTile;
class ToggleSwitch;

// Dark mode, the server address, the update policy and the manual check, clearing the
// cache, log-out, and the way to the privacy, contact and account-deletion pages. Every
// change is stored at once.
class SettingsScreen final : public Screen {
    Q_OBJECT
public:
    explicit SettingsScreen(QWidget *parent = nullptr);

    static constexpr int kMessageMs = 4000;
    static constexpr auto kWeeklyReadCountKey = "_weekly_read_count";

    void applyTheme() override;

private:
    friend class TestSettingsUpdateScreens;

    void _build();
    QString _updateSubtitle() const;
    void _say(const QString &message);

    QCoro::Task<> _loadDarkMode();
    QCoro::Task<> _loadUpdateSettings();
    QCoro::Task<> _toggleDarkMode(bool dark);
    QCoro::Task<> _showServerAddress();
    QCoro::Task<> _showUpdateSettings();
    QCoro::Task<> _manualCheckUpdate();
    void _openUpdateUrl(const std::optional<QString> &url);
    QCoro::Task<> _clearCache();
    QCoro::Task<> _logOut();

    // Screen state.
    bool m_darkMode = false;
    QString m_frequency = QStringLiteral("daily");
    bool m_onlyWifi = true;

    QScrollArea *m_scroll;
    ToggleSwitch *m_darkSwitch = nullptr;
    SettingsTile *m_updateTile = nullptr;
};

} // namespace vz
