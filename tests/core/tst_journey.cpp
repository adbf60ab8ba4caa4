/*
 * Tests the reading walk and what is stored about it. nextPlace and previousPlace are checked over
 * the shipped 24-stage handbook and over a four-stage fixture. findEntry titles are checked for
 * sections and for stopovers cut out of section text, along with resume values encoded and decoded
 * and per-stage readmap counts. place turns compact text such as stage_01/1.1 into a Place, and
 * describe turns an optional Place back into that text, so every row compares plain strings, with
 * - meaning no place. Notices stay out of the walk: from a notice, next and previous behave as
 * from the stage's last section.
 */
#include "journey/handbook_outline.h"
#include "journey/resume_place.h"
#include "journey/walk.h"
#include "progress/stage_progress.h"
#include "test_main.h"

using namespace vz;
using namespace vz::journey;

namespace {

// "preface", "conclusion", "stage_01/1.1" (a section), "stage_01/zhu" (a stopover),
// "stage_03/xingzhe" (a notice), or "-" for none.
Place place(const QString &text)
{
    // The two stageless kinds are matched by name first. Any other text is split at the slash into
    // stage id and section id, and QStringList::value gives an empty id where a part is absent.
    if (text == QLatin1String("preface"))
        return Place::preface();
    if (text == QLatin1String("conclusion"))
        return Place::conclusion();
    const QStringList parts = text.split(QLatin1Char('/'));
    return Place::entry(parts.value(0), parts.value(1));
}

QString describe(const std::optional<Place> &p)
{
    // nullopt prints as -, the marker the rows use for no next or previous place.
    if (!p)
        return QStringLiteral("-");
    // Preface and conclusion carry no stage, so their kind name stands for them; that is how a row
    // can expect the text conclusion.
    if (!p->hasStage())
        return kindName(p->kind);
    return p->stageId + QLatin1Char('/') + p->sectionId;
}

// A small handbook: a stage with a notice, a stage without a stopover, a stage whose
// stopover is written at the end of its last section, and a stage with only a stopover.
Outline fixtureOutline()
{
    // Builds one stage file: a sections array in the order given, each entry with the row's id and
    // content and a fixed title.
    auto file = [](const QList<QPair<QString, QString>> &rows) {
        Json sections = Json::array();
        for (const auto &[id, content] : rows)
            sections.push_back(Json{{"id", toStd(id)}, {"title", "t"}, {"content", toStd(content)}});
        return Json{{"sections", sections}};
    };
    // stage_01 puts its notice between two sections, and stage_02 has no stopover. stage_03 has no
    // zhu, only a marker line inside 3.2's text, which the walk turns into a stopover with section
    // id 驻足. stage_04 has a notice and a stopover but no numbered section.
    return {
        outlineStage(QStringLiteral("stage_01"), Json::object(),
                     file({{"1.1", "a"}, {"xingzhe", "b"}, {"1.2", "c"}, {"zhu", "d"}})),
        outlineStage(QStringLiteral("stage_02"), Json::object(), file({{"2.1", "a"}, {"2.2", "b"}})),
        outlineStage(QStringLiteral("stage_03"), Json::object(),
                     file({{"3.1", "a"}, {"3.2", QStringLiteral("正文\n第3程驻足｜一张收据\n收据")}})),
        outlineStage(QStringLiteral("stage_04"), Json::object(), file({{"xingzhe_4", "a"}, {"zhu", "b"}})),
    };
}

} // namespace

class TestJourney : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt calls init before each test function, so forgetHandbookOutline runs before handbookWalk
    // reads the shipped outline.
    void init() { forgetHandbookOutline(); }

    // The shipped handbook: a walk through stage 1 and its stopover into stage 2, and
    // from the last stage to the conclusion.
    void handbookWalk_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("previous");
        QTest::newRow("preface") << "preface" << "stage_01/1.1" << "-";
        QTest::newRow("1.1") << "stage_01/1.1" << "stage_01/1.2" << "preface";
        QTest::newRow("1.2") << "stage_01/1.2" << "stage_01/1.3" << "stage_01/1.1";
        QTest::newRow("1.3") << "stage_01/1.3" << "stage_01/1.4" << "stage_01/1.2";
        QTest::newRow("1.4 to the stopover") << "stage_01/1.4" << "stage_01/zhu" << "stage_01/1.3";
        QTest::newRow("stopover to 2.1") << "stage_01/zhu" << "stage_02/2.1" << "stage_01/1.4";
        QTest::newRow("2.1") << "stage_02/2.1" << "stage_02/2.2" << "stage_01/zhu";
        // From the notice, next is the stopover that follows the stage's last section 3.4, and
        // previous is 3.4 itself.
        QTest::newRow("stage 3 notice") << "stage_03/xingzhe" << "stage_03/zhu" << "stage_03/3.4";
        // Stage 4 writes its stopover at the end of its last section's text.
        QTest::newRow("stopover made from text") << "stage_04/4.4" << "stage_04/驻足" << "stage_04/4.3";
        // The made-up stopover id alone is enough to place it; its next is the first section of
        // the following stage.
        QTest::newRow("made-up stopover to 5.1") << "stage_04/驻足" << "stage_05/5.1" << "stage_04/4.4";
        QTest::newRow("24.4") << "stage_24/24.4" << "stage_24/zhu" << "stage_24/24.3";
        QTest::newRow("last stopover to the conclusion") << "stage_24/zhu" << "conclusion" << "stage_24/24.4";
        QTest::newRow("conclusion") << "conclusion" << "-" << "stage_24/zhu";
        // A bare number as stage id is taken as stage_05, so both neighbours come out in the
        // padded form.
        QTest::newRow("unpadded stage id") << "5/5.2" << "stage_05/5.3" << "stage_05/5.1";
        // An id absent from the outline has neither neighbour rather than snapping to a nearby
        // place.
        QTest::newRow("unknown section") << "stage_05/5.9" << "-" << "-";
        QTest::newRow("unknown stage") << "stage_30/30.1" << "-" << "-";
    }
    void handbookWalk()
    {
        QFETCH(QString, from);
        QFETCH(QString, next);
        QFETCH(QString, previous);
        // The shipped outline must have 24 stages before any row can rely on stage_24 being the
        // last one.
        const Outline &outline = handbookOutline();
        QCOMPARE(outline.size(), 24);
        QCOMPARE(describe(nextPlace(outline, place(from))), next);
        QCOMPARE(describe(previousPlace(outline, place(from))), previous);
    }

    void fixtureWalk_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("previous");
        // Notices are not in the walk; from one the walk goes on after the last section.
        QTest::newRow("section before a notice") << "stage_01/1.1" << "stage_01/1.2" << "preface";
        // Although the file lists the notice right after 1.1, its neighbours are those of 1.2, the
        // last section: zhu after it and 1.2 before it.
        QTest::newRow("notice between sections") << "stage_01/xingzhe" << "stage_01/zhu" << "stage_01/1.2";
        // With no stopover, the last section of stage_02 leads straight to the first section of
        // stage_03.
        QTest::newRow("stage without stopover") << "stage_02/2.2" << "stage_03/3.1" << "stage_02/2.1";
        QTest::newRow("stopover made from text") << "stage_03/驻足" << "stage_04/zhu" << "stage_03/3.2";
        QTest::newRow("into the made-up stopover") << "stage_03/3.2" << "stage_03/驻足" << "stage_03/3.1";
        // stage_04 has no numbered section, so its notice steps back to stage_03's made-up
        // stopover, the same previous place as its zhu.
        QTest::newRow("notice of a stage without sections") << "stage_04/xingzhe_4" << "stage_04/zhu" << "stage_03/驻足";
        // The last stage's stopover leads to the conclusion.
        QTest::newRow("stopover only stage") << "stage_04/zhu" << "conclusion" << "stage_03/驻足";
    }
    void fixtureWalk()
    {
        QFETCH(QString, from);
        QFETCH(QString, next);
        QFETCH(QString, previous);
        const Outline outline = fixtureOutline();
        QCOMPARE(describe(nextPlace(outline, place(from))), next);
        QCOMPARE(describe(previousPlace(outline, place(from))), previous);
    }

    // Every step of the walk opens: each place has its record and the stage page's title.
    void everyPlaceOfTheWalkHasAnEntry()
    {
        const Outline outline = fixtureOutline();
        // The file mirrors the fixture's stage_03 with real titles, so findEntry can be fed the
        // place nextPlace computes from the fixture.
        const Json file{{"sections",
                         Json::array({Json{{"id", "3.1"}, {"title", "起"}, {"content", "a"}},
                                      Json{{"id", "3.2"}, {"title", "承"},
                                           {"content", "正文\n第3程驻足｜一张收据\n收据"}}})}};
        const auto section = findEntry(file, Json::object(), place(QStringLiteral("stage_03/3.2")));
        QVERIFY(section);
        // A section's display title is its id, the character 里, a space and its title.
        QCOMPARE(section->displayTitle, QStringLiteral("3.2里 承"));
        const auto stopover = findEntry(file, Json::object(), *nextPlace(outline, place(QStringLiteral("stage_03/3.2"))));
        QVERIFY(stopover);
        // The made-up stopover takes its title from the text after the full-width bar on the
        // marker line, and its record content starts at that marker line.
        QCOMPARE(stopover->displayTitle, QStringLiteral("驻足 一张收据"));
        QVERIFY(jsonString(stopover->record, "content").startsWith(QStringLiteral("第3程驻足｜")));
        // A section id absent from the file's sections yields no entry.
        QVERIFY(!findEntry(file, Json::object(), place(QStringLiteral("stage_03/3.3"))));
    }

    void resumeRoundTrip_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QList<int>>("open");
        QTest::addColumn<double>("scroll");
        QTest::newRow("section with cards open") << "stage_05/5.2" << QList<int>{0, 2} << 0.43;
        QTest::newRow("stopover") << "stage_05/zhu" << QList<int>{} << 1.0;
        QTest::newRow("notice") << "stage_03/xingzhe" << QList<int>{1} << 0.0;
        QTest::newRow("made-up stopover") << "stage_03/驻足" << QList<int>{} << 0.5;
        QTest::newRow("preface") << "preface" << QList<int>{} << 0.25;
        QTest::newRow("conclusion") << "conclusion" << QList<int>{} << 0.9;
    }
    void resumeRoundTrip()
    {
        QFETCH(QString, where);
        QFETCH(QList<int>, open);
        QFETCH(double, scroll);
        const ResumePlace resume{place(where), open, scroll, 1765000000123};
        const auto decoded = decodeResume(encodeResume(resume));
        QVERIFY(decoded);
        // sameAs checks the place, and the section id is also compared on its own. The encoding
        // must therefore keep the section id exactly, including the 驻足 id of a made-up stopover.
        QVERIFY(decoded->place.sameAs(resume.place));
        QCOMPARE(decoded->place.sectionId, resume.place.sectionId);
        QCOMPARE(decoded->openCards, open);
        QCOMPARE(decoded->scroll, scroll);
        QCOMPARE(decoded->updatedAt, resume.updatedAt);
    }

    // Whatever another installation or an old version left there, a stored value either
    // names a place or is no resume at all.
    void resumeDecoding_data()
    {
        // No resume comes from any of these: bad text, a non-object, or an unknown or non-text
        // kind. A section place also needs a text stage and a non-empty text section id. The
        // preface needs only its kind.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("where"); // "-": no resume
        QTest::addColumn<QList<int>>("open");
        QTest::addColumn<double>("scroll");
        QTest::newRow("empty") << "" << "-" << QList<int>{} << 0.0;
        QTest::newRow("not json") << "{kind:section" << "-" << QList<int>{} << 0.0;
        QTest::newRow("array") << "[1,2]" << "-" << QList<int>{} << 0.0;
        QTest::newRow("unknown kind") << R"({"kind":"chapter","stage":"stage_05","section":"5.2"})" << "-"
                                      << QList<int>{} << 0.0;
        QTest::newRow("kind not text") << R"({"kind":1,"stage":"stage_05","section":"5.2"})" << "-" << QList<int>{}
                                       << 0.0;
        QTest::newRow("section without stage") << R"({"kind":"section","section":"5.2"})" << "-" << QList<int>{}
                                               << 0.0;
        QTest::newRow("section id a number") << R"({"kind":"section","stage":"stage_05","section":5.2})" << "-"
                                             << QList<int>{} << 0.0;
        QTest::newRow("empty section id") << R"({"kind":"section","stage":"stage_05","section":""})" << "-"
                                          << QList<int>{} << 0.0;
        QTest::newRow("only the place") << R"({"kind":"section","stage":"stage_05","section":"5.2"})"
                                        << "stage_05/5.2" << QList<int>{} << 0.0;
        QTest::newRow("preface needs no stage") << R"({"kind":"preface","scroll":0.5})" << "preface" << QList<int>{}
                                                << 0.5;
        // Open card indexes are sorted and duplicates dropped: [3,0,3] becomes [0,3].
        QTest::newRow("open list unsorted, twice") << R"({"kind":"section","stage":"stage_05","section":"5.2","open":[3,0,3]})"
                                                   << "stage_05/5.2" << QList<int>{0, 3} << 0.0;
        // One negative index empties the whole open list, while the place and the scroll are kept.
        QTest::newRow("negative card") << R"({"kind":"section","stage":"stage_05","section":"5.2","open":[1,-1],"scroll":0.3})"
                                       << "stage_05/5.2" << QList<int>{} << 0.3;
        QTest::newRow("card not a number") << R"({"kind":"section","stage":"stage_05","section":"5.2","open":["1"]})"
                                           << "stage_05/5.2" << QList<int>{} << 0.0;
        QTest::newRow("open not a list") << R"({"kind":"section","stage":"stage_05","section":"5.2","open":{"0":1}})"
                                         << "stage_05/5.2" << QList<int>{} << 0.0;
        // 99999999999 does not fit an int and, like a negative or a text entry, clears the list.
        QTest::newRow("huge card index") << R"({"kind":"section","stage":"stage_05","section":"5.2","open":[99999999999]})"
                                         << "stage_05/5.2" << QList<int>{} << 0.0;
        // Scroll is clamped to 0..1, so 7 becomes 1.0 and -0.5 becomes 0.0; a scroll given as text
        // falls back to 0.
        QTest::newRow("scroll past the end") << R"({"kind":"section","stage":"stage_05","section":"5.2","scroll":7})"
                                             << "stage_05/5.2" << QList<int>{} << 1.0;
        QTest::newRow("scroll below zero") << R"({"kind":"section","stage":"stage_05","section":"5.2","scroll":-0.5})"
                                           << "stage_05/5.2" << QList<int>{} << 0.0;
        QTest::newRow("scroll as text") << R"({"kind":"section","stage":"stage_05","section":"5.2","scroll":"0.5"})"
                                        << "stage_05/5.2" << QList<int>{} << 0.0;
    }
    void resumeDecoding()
    {
        QFETCH(QString, stored);
        QFETCH(QString, where);
        QFETCH(QList<int>, open);
        QFETCH(double, scroll);
        const auto decoded = decodeResume(stored);
        // A where of - means the row expects no resume, so presence is compared before any field
        // is read.
        QCOMPARE(decoded.has_value(), where != QLatin1String("-"));
        if (!decoded)
            return;
        QVERIFY(decoded->place.sameAs(place(where)));
        QCOMPARE(decoded->openCards, open);
        QCOMPARE(decoded->scroll, scroll);
    }

    void stageCounts_data()
    {
        QTest::addColumn<QStringList>("readKeys");
        QTest::addColumn<QStringList>("numbered");
        QTest::addColumn<int>("read");
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("done");
        // stageCount counts, for one stage, the distinct numbered section ids that have a read
        // mark under the key stage id, dot, section id. done needs a non-zero total with every
        // section read.
        const QStringList four{"5.1", "5.2", "5.3", "5.4"};
        QTest::newRow("nothing read") << QStringList{} << four << 0 << 4 << false;
        QTest::newRow("two of four") << QStringList{"stage_05.5.1", "stage_05.5.3"} << four << 2 << 4 << false;
        QTest::newRow("all four") << QStringList{"stage_05.5.4", "stage_05.5.3", "stage_05.5.2", "stage_05.5.1"}
                                  << four << 4 << 4 << true;
        // The stopover and notices are not sections of the count.
        QTest::newRow("stopover and notice do not count")
            << QStringList{"stage_05.zhu", "stage_05.xingzhe", "stage_05.5.1"} << four << 1 << 4 << false;
        // Keys must match the stage id exactly, so stage_15 and stage_5 marks are not counted for
        // stage_05.
        QTest::newRow("other stages' marks") << QStringList{"stage_15.5.1", "stage_5.5.2", "stage_05.5.2"} << four
                                             << 1 << 4 << false;
        QTest::newRow("mark of a section no longer in the text") << QStringList{"stage_05.5.9"} << four << 0 << 4
                                                                << false;
        // With nothing numbered the total is 0, and done stays false even though 0 of 0 are read.
        QTest::newRow("stage without sections is never done") << QStringList{"stage_05.zhu"} << QStringList{} << 0
                                                              << 0 << false;
        // 5.1 listed twice counts once, giving a total of 2.
        QTest::newRow("section listed twice") << QStringList{"stage_05.5.1"} << QStringList{"5.1", "5.1", "5.2"} << 1
                                              << 2 << false;
    }
    void stageCounts()
    {
        QFETCH(QStringList, readKeys);
        QFETCH(QStringList, numbered);
        QFETCH(int, read);
        QFETCH(int, total);
        QFETCH(bool, done);
        ReadMap map;
        for (const QString &key : readKeys)
            readmap::set(map, key, 1000);
        const readmap::StageCount count = readmap::stageCount(map, QStringLiteral("stage_05"), numbered);
        QCOMPARE(count.read, read);
        QCOMPARE(count.total, total);
        QCOMPARE(count.done(), done);
    }
};

VUZERED_TEST_MAIN(TestJourney)
#include "tst_journey.moc"
