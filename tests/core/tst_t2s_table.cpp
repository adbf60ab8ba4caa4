// The traditional → simplified table that search folds with is generated from OpenCC and
// committed; this checks that it is exactly what OpenCC gives today, one character at a
// time. Skipped where OpenCC is not installed (the Windows build has none).
#include "test_main.h"

#include "search/t2s_table.h"
#include "search/text_folding.h"

#ifdef VUZERED_HAVE_OPENCC
#include "t2s_from_opencc.h"
#endif

using namespace vz::search;

class TestT2sTable : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void committedTableEqualsOpenCC()
    {
#ifndef VUZERED_HAVE_OPENCC
        QSKIP("OpenCC is not installed (libopencc-dev)");
#else
        QString error;
        const auto fromOpenCC = t2sPairsFromOpenCC(&error);
        QVERIFY2(fromOpenCC, qPrintable(error));
        const CharPairs committed = committedT2sPairs();
        // Name the first difference: a whole-table comparison says nothing useful.
        for (qsizetype i = 0; i < std::min(committed.size(), fromOpenCC->size()); ++i) {
            const auto &a = committed[i];
            const auto &b = (*fromOpenCC)[i];
            QVERIFY2(a == b, qPrintable(QStringLiteral("entry %1: committed %2→%3, OpenCC %4→%5; regenerate with "
                                                       "`vuzered-handbook t2s-table src/core/search/t2s_table.inc`")
                                            .arg(i)
                                            .arg(QString::fromUcs4(&a.first, 1), QString::fromUcs4(&a.second, 1),
                                                 QString::fromUcs4(&b.first, 1), QString::fromUcs4(&b.second, 1))));
        }
        QCOMPARE(committed.size(), fromOpenCC->size());
#endif
    }

    // The generated text reads back as the same table, characters outside the BMP included.
    void sourceRoundTrip()
    {
        const CharPairs committed = committedT2sPairs();
        QVERIFY(committed.size() > 1000);
        QVERIFY(std::is_sorted(committed.cbegin(), committed.cend()));
        for (const auto &[from, to] : committed)
            QVERIFY(from != to);
        const QByteArray text = t2sTableSource(committed, QStringLiteral("a test"));
        const QByteArray head = "static constexpr char16_t kT2sPairs[] =\n";
        const qsizetype at = text.indexOf(head);
        QVERIFY(at > 0);
        QString body;
        for (const QByteArray &line : text.mid(at + head.size()).split('\n')) {
            const QByteArray trimmed = line.trimmed();
            if (trimmed.startsWith("u\""))
                body += QString::fromUtf8(trimmed.mid(2, trimmed.size() - 3));
        }
        const QList<uint> points = body.toUcs4();
        QCOMPARE(points.size(), committed.size() * 2);
        for (qsizetype i = 0; i < committed.size(); ++i) {
            QCOMPARE(char32_t(points[2 * i]), committed[i].first);
            QCOMPARE(char32_t(points[2 * i + 1]), committed[i].second);
        }
    }
};

VUZERED_TEST_MAIN(TestT2sTable)
#include "tst_t2s_table.moc"
