/*
 * Runs one update attempt in a non-dismissible dialog and mirrors its state in a spinner, a result
 * mark, a progress bar and a message. start calls UpdateService::performUpdate once, which feeds
 * fractions to applyProgress and the final result to applyResult. Both store their data in fields
 * and call refresh, which redraws every widget from those fields. Once m_finished is set, later
 * progress and results are ignored, and only then does the back key close the dialog.
 */
#include "update/update_progress_dialog.h"

#include "services/update_service.h"
#include "theme/icons.h"
#include "theme/theme.h"
#include "update/activity_indicator.h"

#include <QCoroTask>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

namespace vz {

namespace {

constexpr int kIndicatorSize = 28;
constexpr int kMarkSize = 40;
constexpr int kGap = 12;
constexpr int kBarHeight = 6;
constexpr int kBarSteps = 1000;
constexpr QRgb kSuccessGreen = 0xFF4CAF50;
constexpr QRgb kFailureRed = 0xFFF44336;
constexpr char16_t kErrorIcon = 0xe000; // "error": a filled circle with "!"

} // namespace

// Built with no body, no buttons and not dismissible; the body is inserted below, and the refresh
// at the end shows the first message.
UpdateFlow::UpdateProgressDialog::UpdateProgressDialog(QWidget *anchor, UpdateInfo info)
    : Dialog(anchor, QStringLiteral("更新"), nullptr, {}, false),
      m_info(std::move(info)),
      m_message(QStringLiteral("准备下载...")),
      m_indicator(new ActivityIndicator(kIndicatorSize, 3, QColor::fromRgba(theme::kSeed))),
      m_mark(new QLabel),
      m_bar(new QProgressBar),
      m_messageLabel(new QLabel)
{
    const auto &pal = theme::current();
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 8, 0, 4);
    column->setSpacing(0);
    column->addWidget(m_indicator, 0, Qt::AlignHCenter);
    m_mark->setFont(theme::iconFont(kMarkSize));
    m_mark->setFixedHeight(kMarkSize);
    m_mark->setAlignment(Qt::AlignCenter);
    column->addWidget(m_mark, 0, Qt::AlignHCenter);
    column->addSpacing(kGap);
    m_bar->setRange(0, kBarSteps);
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(kBarHeight);
    m_bar->setStyleSheet(QStringLiteral("QProgressBar{background:%1;border:none;border-radius:3px;}"
                                        "QProgressBar::chunk{background:%2;border-radius:3px;}")
                             .arg(pal.divider.name(QColor::HexArgb), QColor::fromRgba(theme::kSeed).name()));
    column->addWidget(m_bar);
    column->addSpacing(kGap);
    m_messageLabel->setAlignment(Qt::AlignCenter);
    m_messageLabel->setWordWrap(true);
    m_messageLabel->setFont(theme::font(15));
    m_messageLabel->setStyleSheet(QStringLiteral("color:%1;").arg(pal.textMedium.name(QColor::HexArgb)));
    column->addWidget(m_messageLabel);
    // Index 1 places the body between the title at index 0 and the button row that the base
    // constructor added.
    panelLayout()->insertWidget(1, body);
    setPanelMaxWidth(380);
    refresh();
}

void UpdateFlow::UpdateProgressDialog::start()
{
    // Repeated calls do nothing, so performUpdate runs at most once per dialog.
    if (m_started)
        return;
    m_started = true;
    m_message = QStringLiteral("正在下载...");
    refresh();
    // The QPointer lets the progress callback see that the dialog was deleted during the download
    // and then do nothing.
    QPointer<UpdateProgressDialog> self(this);
    UpdateService::Progress onProgress = [self](double fraction) {
        if (self)
            self->applyProgress(fraction);
    };
    // With this as context, the result handler is called only while the dialog still exists.
    QCoro::connect(UpdateService::performUpdate(m_info, std::move(onProgress)), this,
                   [this](const UpdateResult &result) { applyResult(result); });
}

void UpdateFlow::UpdateProgressDialog::applyProgress(double fraction)
{
    if (m_finished)
        return;
    // For example, a fraction of 0.4567 gives progress 0.4567, bar value 457 of 1000 and the
    // message "下载中 46%".
    m_progress = qBound(0.0, fraction, 1.0);
    m_message = QStringLiteral("下载中 ") + QString::number(qRound(fraction * 100)) + QLatin1Char('%');
    refresh();
}

void UpdateFlow::UpdateProgressDialog::applyResult(const UpdateResult &result)
{
    // Only the first result counts; any later one is ignored.
    if (m_finished)
        return;
    m_finished = true;
    m_succeeded = result.success;
    m_message = result.message;
    // A success fills the bar; a failure leaves it where the download stopped.
    if (result.success)
        m_progress = 1;
    // Either label finishes the dialog with result 0 through the handler that Dialog::setButtons
    // connects.
    setButtons({{result.success ? QStringLiteral("关闭") : QStringLiteral("重试"), 0, true}});
    refresh();
    // Called after refresh, so the success state is already on screen when the hand-over callback
    // runs.
    if (result.success && onHandedOver)
        onHandedOver();
}

void UpdateFlow::UpdateProgressDialog::refresh()
{
    // The spinner shows while working and the mark once finished; the mark uses the check or the
    // error glyph in green or red.
    m_indicator->setVisible(!m_finished);
    m_mark->setVisible(m_finished);
    if (m_finished) {
        m_mark->setText(icons::text(m_succeeded ? icons::kCheckCircle : kErrorIcon));
        m_mark->setStyleSheet(QStringLiteral("color:%1;")
                                  .arg(QColor::fromRgba(m_succeeded ? kSuccessGreen : kFailureRed).name()));
    }
    // Progress from 0 to 1 maps onto the bar's range of 0 to kBarSteps.
    m_bar->setValue(qRound(m_progress * kBarSteps));
    m_messageLabel->setText(m_message);
    relayout();
}

void UpdateFlow::UpdateProgressDialog::keyPressEvent(QKeyEvent *e)
{
    // Once finished the back key closes it; tapping outside never does.
    if (e->key() == Qt::Key_Escape && m_finished) {
        // kDismissed is the result for a close that did not come from a button.
        finish(kDismissed);
        return;
    }
    Dialog::keyPressEvent(e);
}

} // namespace vz
