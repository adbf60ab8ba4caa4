#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace vz {

// Calls `restyle` once after the theme changed, when the change has reached every widget
// (several palette events in a row make one call). For tab pages, which are not screens.
class ThemeFollower final : public QObject {
public:
    ThemeFollower(QWidget *owner, std::function<void()> restyle);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_restyle;
    bool m_pending = false;
};

} // namespace vz
