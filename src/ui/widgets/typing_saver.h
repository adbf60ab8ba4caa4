#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QPlainTextEdit>

#include <functional>

class QTimer;

namespace vz {

// Saves what the reader types in a text field: a short while after the last change
// (theme::kTypingSaveMs), and at once on flush() (leaving the screen) or when the saver is
// destroyed with a change still pending. `save` receives the whole text.
class TypingSaver final : public QObject {
    Q_OBJECT
public:
    TypingSaver(QPlainTextEdit *field, std::function<void(const QString &)> save, QObject *parent = nullptr);
    ~TypingSaver() override;

    // Saves a pending change now; nothing when there is none.
    void flush();
    bool hasPendingChange() const { return m_pending; }

private:
    QPointer<QPlainTextEdit> m_field;
    std::function<void(const QString &)> m_save;
    QTimer *m_timer;
    QString m_lastText;
    bool m_pending = false;
};

} // namespace vz
