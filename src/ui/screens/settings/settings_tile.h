#pragma once

#include <QColor>
#include <QWidget>

class QLabel;

namespace vz {

// One entry of a settings card: a leading icon, a title, an optional subtitle and a
// trailing widget (switch, arrow, text). Clicks and Enter/Space emit `clicked`.
class SettingsTile final : public QWidget {
    Q_OBJECT
public:
    SettingsTile(char16_t icon, const QString &title, const QString &subtitle, QWidget *trailing,
                 const QColor &accent, QWidget *parent = nullptr);

    void setSubtitle(const QString &subtitle);
    QString title() const;
    QString subtitle() const;

    // A trailing forward arrow.
    static QWidget *arrow(const QColor &color);
    static QWidget *icon(char16_t code, const QColor &color);

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;

private:
    QLabel *m_title;
    QLabel *m_subtitle;
    bool m_hover = false;
};

} // namespace vz
