#include "widgets/typing_saver.h"

#include "theme/theme.h"

#include <QPlainTextEdit>
#include <QTimer>

namespace vz {

TypingSaver::TypingSaver(QPlainTextEdit *field, std::function<void(const QString &)> save, QObject *parent)
    : QObject(parent ? parent : field), m_field(field), m_save(std::move(save)), m_timer(new QTimer(this))
{
    m_lastText = field->toPlainText();
    m_timer->setSingleShot(true);
    m_timer->setInterval(theme::kTypingSaveMs);
    connect(m_timer, &QTimer::timeout, this, &TypingSaver::flush);
    connect(field, &QPlainTextEdit::textChanged, this, [this] {
        // Every change restarts the wait, so a burst of typing is saved once.
        m_lastText = m_field->toPlainText();
        m_pending = true;
        m_timer->start();
    });
}

TypingSaver::~TypingSaver()
{
    flush();
}

void TypingSaver::flush()
{
    m_timer->stop();
    if (!m_pending)
        return;
    m_pending = false;
    // The field may already be gone when its screen closes: the text was kept at each change.
    m_save(m_lastText);
}

} // namespace vz
