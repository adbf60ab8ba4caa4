#pragma once

#include "widgets/overlay.h"

#include <QList>
#include <QString>

class QLabel;
class QPushButton;

namespace vz {

struct DialogButton {
    QString text;
    int result = 0;
    bool primary = false; // filled button; others are text buttons
    bool danger = false;  // filled in red: the choice that destroys something
};

// A centred modal dialog: title, a message or any body widget, and a row of buttons.
class Dialog : public Overlay {
    Q_OBJECT
public:
    Dialog(QWidget *anyWidgetOfWindow, const QString &title, QWidget *body, const QList<DialogButton> &buttons,
           bool dismissible = true);
    Dialog(QWidget *anyWidgetOfWindow, const QString &title, const QString &message,
           const QList<DialogButton> &buttons, bool dismissible = true);

    QPushButton *button(int result) const;
    QLabel *titleLabel() const { return m_title; }
    // Replaces the buttons (dialogs whose state changes, such as a progress dialog).
    void setButtons(const QList<DialogButton> &buttons);

    // Shows a message dialog and waits for the chosen button (or kDismissed).
    static QCoro::Task<int> ask(QWidget *anyWidgetOfWindow, QString title, QString message,
                                QList<DialogButton> buttons, bool dismissible = true);

private:
    QLabel *m_title;
    QWidget *m_buttonRow;
};

// Styles shared by dialogs and screens.
QPushButton *makePrimaryButton(const QString &text, QWidget *parent = nullptr);
QPushButton *makeTextButton(const QString &text, QWidget *parent = nullptr);
QPushButton *makeOutlinedButton(const QString &text, QWidget *parent = nullptr);
QPushButton *makeDangerButton(const QString &text, QWidget *parent = nullptr);

} // namespace vz
