#pragma once

#include "devotional/devotional_entry.h"

#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace vz {

// The 路灯 tab: today's devotional as one card that opens the detail screen, and a short
// note on where the daily passage comes from. Asks DevotionalService for today's entry
// once, when the tab is created (the main screen creates the tab afresh on every visit).
class DevotionalPage final : public QWidget {
    Q_OBJECT
public:
    explicit DevotionalPage(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    friend class TestDevotionalProfileScreens;

    // The pending result of today(): not done yet, done with an entry, or failed.
    struct PendingEntry {
        bool done = false;
        std::optional<DevotionalEntry> entry;
    };

    void _rebuild();
    QWidget *_buildTodayCard(const DevotionalEntry &entry);
    QWidget *_buildExplanationCard();
    QWidget *_buildFailureCard();
    void _openDetail();

    PendingEntry _future;
    QVBoxLayout *m_layout;
    QWidget *m_body = nullptr;
};

} // namespace vz
