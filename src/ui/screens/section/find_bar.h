#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;
class QPushButton;

namespace vz::section {

// The section page's find bar: the field, the "3/12" count, previous and next, "全书"
// (the same query over the whole handbook) and close. Enter goes to the next match,
// Shift+Enter to the previous one; Esc closes the bar, not the page.
class FindBar final : public QWidget {
    Q_OBJECT
public:
    explicit FindBar(QWidget *parent = nullptr);

    QString query() const;
    void setQuery(const QString &query);
    void focusField();
    // "3/12"; "0/0" when nothing is found; empty without a query.
    void setCount(int current, int total);
    QLineEdit *field() const { return m_field; }
    QString countText() const;

Q_SIGNALS:
    void queryChanged(const QString &query);
    void nextRequested();
    void previousRequested();
    void wholeBookRequested(const QString &query);
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_field;
    QLabel *m_count;
    QToolButton *m_previous;
    QToolButton *m_next;
    QPushButton *m_wholeBook;
    QToolButton *m_close;
};

} // namespace vz::section
