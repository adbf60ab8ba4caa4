#pragma once

#include "nav/screen.h"
#include "search/search_index.h"

#include <QCoroTask>

#include <memory>

class QLabel;
class QLineEdit;
class QScrollArea;
class QTimer;
class QVBoxLayout;

namespace vz {

class TitleBar;

// The whole-handbook search (Ctrl+F): a field that has the focus, results that follow the
// typing after a short pause, grouped by stage in handbook order, each with the page's
// title, the block and a snippet with the match highlighted. Up/Down choose a result,
// Enter (or a click) opens it at the match; Esc goes back.
class SearchScreen final : public Screen {
    Q_OBJECT
public:
    explicit SearchScreen(const QString &query = {}, QWidget *parent = nullptr);

    // Ctrl+F here selects the field's text.
    bool openFind() override;
    void applyTheme() override;

    QLineEdit *field() const { return m_field; }
    // Searches now, without waiting for the pause (pictures and tests).
    void searchNow();
    // The results shown (the first rows when there are very many).
    int resultCount() const { return int(m_hits.size()); }
    int currentIndex() const { return m_current; }
    void setCurrent(int index);
    // Opens the result at `index` (as Enter does).
    void openResult(int index);
    bool isIndexReady() const { return bool(m_index); }
    const QList<search::Hit> &results() const { return m_hits; }
    const search::SearchIndex *index() const { return m_index.get(); }

    static constexpr int kMaxRows = 200;

protected:
    void paintEvent(QPaintEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showResults();
    QWidget *buildRow(int index, const search::Hit &hit);
    QWidget *buildEmptyState(const QString &icon, const QString &title, const QString &hint);
    void styleRows();
    void styleStatic();
    QCoro::Task<> openSection(search::Place place, QString query, int block);
    QCoro::Task<> openLamp(search::Place place);

    TitleBar *m_bar;
    QLineEdit *m_field;
    QWidget *m_fieldBox;
    QLabel *m_status;
    QScrollArea *m_scroll;
    QWidget *m_list = nullptr;
    QTimer *m_debounce;
    std::shared_ptr<const search::SearchIndex> m_index;
    QString m_shownQuery;
    QList<search::Hit> m_hits;
    QList<QWidget *> m_rows;
    int m_current = -1;
};

// Opens the whole-handbook search over `from`'s window with `query` in the field.
void openSearch(QWidget *from, const QString &query = {});

} // namespace vz
