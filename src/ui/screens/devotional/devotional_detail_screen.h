#pragma once

#include "devotional/devotional_entry.h"
#include "nav/screen.h"

#include <QCoroTask>

class QPushButton;
class QPlainTextEdit;

namespace vz {

// The whole of today's devotional: source, title, the passage in a quotation box, the
// commentary (or the Sunday reminder), a field for the reader's own thoughts (kept only
// while the screen is open) and the button that counts a completed devotional.
class DevotionalDetailScreen final : public Screen {
    Q_OBJECT
public:
    explicit DevotionalDetailScreen(DevotionalEntry entry, QWidget *parent = nullptr);

    const DevotionalEntry &entry() const { return m_entry; }
    void applyTheme() override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    friend class TestDevotionalProfileScreens;

    void _build();
    void _updateButton();
    QCoro::Task<> _complete();

    const DevotionalEntry m_entry;
    bool _completed = false;
    QString m_notes; // what the reader typed, kept across a restyle
    QPushButton *m_completeButton = nullptr;
    QPlainTextEdit *m_notesField = nullptr;
    QWidget *m_body = nullptr;
};

} // namespace vz
