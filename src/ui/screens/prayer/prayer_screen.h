#pragma once

#include "nav/screen.h"
#include "prayer/prayer_list.h"

#include <QCoroTask>

class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace vz {

class PrayerAddSheet;

// "我的祷告": the reader's prayer requests, either those still prayed for (进行中) or the
// answered ones (已应允). A round button adds a request through a bottom sheet; each card
// can move its prayer between the two lists. Every change is stored at once.
class PrayerScreen final : public Screen {
    Q_OBJECT
public:
    explicit PrayerScreen(QWidget *parent = nullptr);

    const QList<PrayerRecord> &records() const { return m_records; }
    bool showsAnswered() const { return m_showAnswered; }
    void applyTheme() override;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    friend class TestDevotionalProfileScreens;

    void _rebuild();
    QPushButton *_buildTab(const QString &text, bool selected);
    QWidget *_buildPrayerCard(const PrayerRecord &record);
    PrayerAddSheet *_showAddPrayerDialog();
    void _showList(bool answered);
    void _setStatus(const QString &id, const QString &status);
    void _save();
    void _placeAddButton();

    QList<PrayerRecord> m_records;
    bool m_showAnswered = false;
    QVBoxLayout *m_layout;
    QWidget *m_body = nullptr;
    QToolButton *m_addButton;
};

} // namespace vz
