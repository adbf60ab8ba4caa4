#pragma once

#include <QWidget>

class QToolButton;

namespace vz {

// The main screen's bar: 首页, 路灯, 我的, with the selected item highlighted.
class BottomNavBar final : public QWidget {
    Q_OBJECT
public:
    explicit BottomNavBar(QWidget *parent = nullptr);
    void setSelected(int index);
    int selectedIndex() const { return m_selected; }
    QToolButton *item(int index) const;

Q_SIGNALS:
    void selected(int index);

protected:
    void paintEvent(QPaintEvent *) override;
    bool event(QEvent *) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void restyle();

    int m_selected = 0;
    QList<QToolButton *> m_items;
};

} // namespace vz
