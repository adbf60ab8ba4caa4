#pragma once

#include "theme/theme.h"

#include <QString>
#include <QWidget>

class QLabel;
class QTimer;

namespace vz {

// A transient message at the bottom of the window. A new message replaces the one shown.
class Toast final : public QWidget {
    Q_OBJECT
public:
    static Toast *show(QWidget *anyWidgetOfWindow, const QString &text, int durationMs = theme::kDefaultToastMs);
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
    QTimer *m_timer;
    int m_durationMs = 0;
};

} // namespace vz
