#pragma once

#include "nav/screen.h"

#include <QCoroTask>

class QVBoxLayout;

namespace vz {

class BottomNavBar;

// The three tabs: 首页, 路灯, 我的. Only the selected tab exists; selecting a tab creates
// it afresh, so it reloads its data.
class MainScreen final : public Screen {
    Q_OBJECT
public:
    explicit MainScreen(QWidget *parent = nullptr);

    int selectedIndex() const { return m_index; }
    void select(int index);
    QWidget *currentTab() const { return m_tab; }

    // "更新未完成：" and the installer's reason, shortened to a toast's few lines.
    static QString unfinishedUpdateText(const QString &reason);
    static constexpr int kUnfinishedUpdateToastMs = 8000;

private:
    QCoro::Task<> _checkForUpdate();
    QCoro::Task<> _syncIdentity();
    // Tells the reader when the last self-update did not finish (the installer's log).
    void _reportUnfinishedUpdate();

    int m_index = -1;
    QWidget *m_tab = nullptr;
    QVBoxLayout *m_layout;
    BottomNavBar *m_bar;
};

} // namespace vz
