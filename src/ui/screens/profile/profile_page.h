#pragma once

#include <QCoroTask>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace vz {

// The 我的 tab: the reader's card (avatar, name, two figures, this week's reading) and the
// way to the prayer list; the settings button sits in the title bar. The tab is created
// afresh on every visit, so its figures are always current.
class ProfilePage final : public QWidget {
    Q_OBJECT
public:
    explicit ProfilePage(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    friend class TestDevotionalProfileScreens;

    QCoro::Task<> _loadProfile();
    void _rebuild();
    QWidget *_buildStat(const QString &value, const QString &label);
    QWidget *_buildMenuItem(char16_t icon, const QString &title, const QString &subtitle,
                            std::function<void()> action);
    QWidget *_buildWeekBox();
    void _openSettings();

    int m_readThisWeek = 0;
    bool m_loaded = false;
    qint64 m_devotionalDays = 0;
    QVBoxLayout *m_layout;
    QWidget *m_body = nullptr;
};

} // namespace vz
