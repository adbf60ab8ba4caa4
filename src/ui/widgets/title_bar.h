#pragma once

#include <QColor>
#include <QWidget>

class QLabel;
class QToolButton;

namespace vz {

// The bar at the top of a screen: optional back arrow, a title and an optional second
// line. Colours come from the theme unless set.
class TitleBar final : public QWidget {
    Q_OBJECT
public:
    explicit TitleBar(const QString &title, const QString &subtitle = {}, bool showBack = true,
                      QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setSubtitle(const QString &subtitle);
    void setBackground(const QColor &color);
    void setGradient(const QColor &from, const QColor &to);
    // Adds a widget (an action button) at the right end of the bar.
    void addTrailing(QWidget *w);
    QLabel *titleLabel() const { return m_title; }
    QToolButton *backButton() const { return m_back; }
    // Adds a white icon button at the right end of the bar, after any added before.
    QToolButton *addAction(char16_t icon, const QString &name);

Q_SIGNALS:
    // Emitted when the back arrow is pressed (the enclosing screen is closed too).
    void backPressed();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QLabel *m_title;
    QLabel *m_subtitle;
    QToolButton *m_back;
    QColor m_color;
    QColor m_gradientTo;
};

// A white icon button for a bar over a coloured background (back arrow, actions): icon
// font, no frame until hovered, named for screen readers; `styleSheet` gives its shape.
QToolButton *barIconButton(char16_t icon, const QString &name, const QString &styleSheet, QWidget *parent = nullptr);

} // namespace vz
