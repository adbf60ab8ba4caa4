#pragma once

#include "theme/theme.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QTimer;

namespace vz {

// A transient message at the bottom of the window. A new message replaces the one shown.
class Toast final : public QWidget {
    Q_OBJECT
public:
    static Toast *show(QWidget *anyWidgetOfWindow, const QString &text, int durationMs = theme::kDefaultToastMs);
    // A message with one action at its end ("撤销"); the action runs at most once, and the
    // message closes when it is pressed.
    static Toast *showWithAction(QWidget *anyWidgetOfWindow, const QString &text, const QString &actionText,
                                 std::function<void()> action, int durationMs = theme::kUndoToastMs);
    QPushButton *actionButton() const { return m_action; }
    // The message shown in a window right now, or an empty text.
    static QString currentText(const QWidget *anyWidgetOfWindow);

    QString text() const;
    int durationMs() const { return m_durationMs; }

protected:
    void paintEvent(QPaintEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit Toast(QWidget *window);
    void place();

    QLabel *m_label;
    QPushButton *m_action;
    std::function<void()> m_onAction;
    QTimer *m_timer;
    int m_durationMs = 0;
};

} // namespace vz
