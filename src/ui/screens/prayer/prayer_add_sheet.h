#pragma once

#include "widgets/overlay.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vz {

// The sheet that adds a prayer: "祷告事项" (the title) and "详细说明" (the detail), and the
// "提交祷告" button. An empty title keeps the sheet open with a short hint; otherwise
// `submitted` carries both texts and the sheet closes.
class PrayerAddSheet final : public Overlay {
    Q_OBJECT
public:
    explicit PrayerAddSheet(QWidget *anyWidgetOfWindow);

    QLineEdit *titleField() const { return m_title; }
    QPlainTextEdit *detailField() const { return m_detail; }
    QPushButton *submitButton() const { return m_submit; }
    // The hint under the title field; hidden until an empty title is submitted.
    QLabel *hint() const { return m_hint; }

    static constexpr int kSubmitted = 1;

Q_SIGNALS:
    void submitted(const QString &title, const QString &content);

private:
    void submit();

    QLineEdit *m_title;
    QPlainTextEdit *m_detail;
    QLabel *m_hint;
    QPushButton *m_submit;
};

} // namespace vz
