#pragma once

#include "devotional/devotional_entry.h"
#include "nav/screen.h"

#include <QCoroTask>
#include <QDate>
#include <QPointer>

class QPushButton;
class QPlainTextEdit;

namespace vz {

class TypingSaver;

// The whole of a day's devotional: source, title, the passage in a quotation box, the
// commentary (or the Sunday reminder), the reader's reflection for that day (saved as it
// is typed and on leaving, shown again whenever the day's passage is opened) and, for
// today, the button that counts the day as completed; once pressed it stays done for the
// rest of the day.
class DevotionalDetailScreen final : public Screen {
    Q_OBJECT
public:
    // `day` is the local day the devotional belongs to; invalid means today (the clock's).
    explicit DevotionalDetailScreen(DevotionalEntry entry, QDate day = {}, QWidget *parent = nullptr);
    ~DevotionalDetailScreen() override;

    const DevotionalEntry &entry() const { return m_entry; }
    QDate day() const { return m_day; }
    void applyTheme() override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    friend class TestDevotionalProfileScreens;

    void _build();
    void _updateButton();
    QCoro::Task<> _complete();

    void _watchNotes();

    const DevotionalEntry m_entry;
    const QDate m_day;
    const bool m_isToday;
    bool _completed = false;
    QPointer<TypingSaver> m_saver;
    QString m_notes; // what the reader typed, kept across a restyle
    QPushButton *m_completeButton = nullptr;
    QPlainTextEdit *m_notesField = nullptr;
    QWidget *m_body = nullptr;
};

} // namespace vz
