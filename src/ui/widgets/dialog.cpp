/*
 * Builds centred modal dialogs on Overlay: a title label, an optional body or message label, and a
 * row of buttons that each finish the dialog with their own result value. setButtons can replace
 * the row at any time, button() finds a button by its result, and ask runs a message dialog as a
 * coroutine. The make*Button helpers give dialogs and screens shared button styles.
 */
#include "widgets/dialog.h"

#include "theme/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vz {

namespace {

// Filled style: the given fill, a hover shade from darker(110), fixed colours when disabled, and a
// 2 px border in place of the focus outline.
QString filledStyle(QRgb fill)
{
    return QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:%2px;padding:9px 20px;}"
                          "QPushButton:hover{background:%3;}QPushButton:disabled{background:#C9C2B8;color:#F4F0EA;}"
                          "QPushButton:focus{outline:none;border:2px solid #8A5A2B;}")
        .arg(QColor::fromRgba(fill).name())
        .arg(theme::kButtonRadius)
        .arg(QColor::fromRgba(fill).darker(110).name());
}

QString primaryStyle()
{
    return filledStyle(theme::kSeed);
}

} // namespace

QPushButton *makePrimaryButton(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(theme::font(15, QFont::Medium));
    b->setStyleSheet(primaryStyle());
    return b;
}

QPushButton *makeTextButton(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(theme::font(15, QFont::Medium));
    // The focus ring takes the padding's place, so the button keeps its size.
    b->setStyleSheet(QStringLiteral("QPushButton{background:transparent;color:#A0703F;border:none;padding:9px 14px;"
                                    "border-radius:8px;}QPushButton:hover{background:rgba(212,165,116,40);}"
                                    "QPushButton:focus{outline:none;border:2px solid #A0703F;padding:7px 12px;}"
                                    "QPushButton:disabled{color:#B8B0A6;}"));
    return b;
}

QPushButton *makeDangerButton(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(theme::font(15, QFont::Medium));
    b->setStyleSheet(filledStyle(theme::kDangerRed));
    return b;
}

QPushButton *makeOutlinedButton(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(theme::font(15, QFont::Medium));
    b->setStyleSheet(QStringLiteral("QPushButton{background:transparent;color:#A0703F;border:1.5px solid #D4A574;"
                                    "padding:9px 20px;border-radius:%1px;}QPushButton:hover{background:rgba(212,165,116,30);}")
                         .arg(theme::kButtonRadius));
    return b;
}

Dialog::Dialog(QWidget *anyWidgetOfWindow, const QString &title, QWidget *body, const QList<DialogButton> &buttons,
               bool dismissible)
    : Overlay(anyWidgetOfWindow, Centered, dismissible), m_title(new QLabel(title)), m_buttonRow(new QWidget)
{
    const auto &pal = theme::current();
    m_title->setFont(theme::font(19, QFont::Bold));
    m_title->setWordWrap(true);
    m_title->setStyleSheet(QStringLiteral("color:%1;").arg(pal.text.name(QColor::HexArgb)));
    // An empty title hides the label but keeps it at index 0, so insertWidget(1, …) still places a
    // widget after the title.
    m_title->setVisible(!title.isEmpty());
    panelLayout()->addWidget(m_title);
    if (body)
        panelLayout()->addWidget(body, 1);
    auto *row = new QHBoxLayout(m_buttonRow);
    row->setContentsMargins(0, 8, 0, 0);
    row->setSpacing(8);
    panelLayout()->addWidget(m_buttonRow);
    setButtons(buttons);
}

Dialog::Dialog(QWidget *anyWidgetOfWindow, const QString &title, const QString &message,
               const QList<DialogButton> &buttons, bool dismissible)
    : Dialog(anyWidgetOfWindow, title, nullptr, buttons, dismissible)
{
    // Delegates with no body, then inserts the message label at index 1, between the title and the
    // button row.
    auto *label = new QLabel(message);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setFont(theme::font(15));
    label->setStyleSheet(QStringLiteral("color:%1;").arg(theme::current().textMedium.name(QColor::HexArgb)));
    panelLayout()->insertWidget(1, label);
}

void Dialog::setButtons(const QList<DialogButton> &buttons)
{
    // Relies on the layout set on m_buttonRow in the constructor, which is a QHBoxLayout.
    auto *row = static_cast<QHBoxLayout *>(m_buttonRow->layout());
    // Removes every item, deleting the old buttons and the stretch, so repeated calls do not pile
    // up rows.
    while (auto *item = row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The leading stretch pushes the buttons to the right edge.
    row->addStretch(1);
    for (const auto &choice : buttons) {
        // danger takes precedence over primary; a choice with neither becomes a text button.
        auto *b = choice.danger    ? makeDangerButton(choice.text)
                  : choice.primary ? makePrimaryButton(choice.text)
                                   : makeTextButton(choice.text);
        // Enter presses the focused button, as Space does.
        b->setAutoDefault(true);
        // The result is kept as a property so button() can find this button later.
        b->setProperty("dialogResult", choice.result);
        const int result = choice.result;
        // The result is copied into the lambda, which outlives the loop variable.
        connect(b, &QPushButton::clicked, this, [this, result] { finish(result); });
        row->addWidget(b);
    }
    // An empty list hides the row so it takes no space.
    m_buttonRow->setVisible(!buttons.isEmpty());
    relayout();
}

QPushButton *Dialog::button(int result) const
{
    // Returns the first button with a matching result, or nullptr if there is none.
    const auto buttons = m_buttonRow->findChildren<QPushButton *>();
    for (auto *b : buttons) {
        if (b->property("dialogResult").toInt() == result)
            return b;
    }
    return nullptr;
}

QCoro::Task<int> Dialog::ask(QWidget *anyWidgetOfWindow, QString title, QString message, QList<DialogButton> buttons,
                             bool dismissible)
{
    auto *dialog = new Dialog(anyWidgetOfWindow, title, message, buttons, dismissible);
    // Awaiting run() gives the chosen result, or kDismissed.
    co_return co_await dialog->run();
}

} // namespace vz
