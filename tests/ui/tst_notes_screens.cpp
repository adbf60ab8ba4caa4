// The reader's own layer on the screens: bookmarks and notes on section pages and their
// marks on the stage page, the kept devotional reflection and day count, the 我的笔记
// page (filter, open, delete with undo) and the two PDF exports.
#include "app/main_screen.h"
#include "app/vuzered_app.h"
#include "content/content_service.h"
#include "nav/navigator.h"
#include "notes/timed_map.h"
#include "run_task.h"
#include "screens/devotional/devotional_detail_screen.h"
#include "screens/notes/notes_screen.h"
#include "screens/profile/profile_page.h"
#include "screens/section/section_detail_screen.h"
#include "screens/section/section_notes.h"
#include "screens/stage/section_card.h"
#include "screens/stage/stage_detail_screen_new.h"
#include "services/notes_service.h"
#include "services/user_service.h"
#include "store/preferences_store.h"
#include "test_main.h"
#include "widgets/card.h"
#include "widgets/dialog.h"
#include "widgets/overlay.h"
#include "widgets/reflow_grid.h"
#include "widgets/save_file_chooser.h"
#include "widgets/toast.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

namespace vz {

namespace {

// Fixed clock time that several tests set. A reflection saved under it is keyed by its day, and
// the notes export names its file after that day, so both expectations depend on this value.
const QDateTime kEvening(QDate(2026, 12, 16), QTime(20, 0));

// Every test calls this before building the app. QVERIFY inside a void helper only returns from
// the helper, so a failed write is recorded but the calling test keeps running.
void goOffline(MemoryEnvironment &env)
{
    QVERIFY(vz::test::runVoidTask(env.prefs().setString("api_base_url", QString())));
}

// Searches the "stages" array of the bundled index asset in order. It returns an empty object when
// no id matches, so a wrong id shows up later as a broken stage page rather than here.
Json stageRecordOf(const QString &id)
{
    const Json index = ContentService::loadJsonAssetNow(QStringLiteral("assets/data/index.json"));
    for (const Json &record : jsonArray(index, "stages")) {
        if (jsonString(record, "id") == id)
            return record;
    }
    return Json::object();
}

// Reads the stage's own asset, for example "stage_01" gives assets/data/stage_01.json, and returns
// the first section whose id matches, or an empty object.
Json sectionRecord(const QString &stage, const QString &id)
{
    const Json file = ContentService::loadJsonAssetNow(QStringLiteral("assets/data/%1.json").arg(stage));
    for (const Json &record : jsonArray(file, "sections")) {
        if (jsonString(record, "id") == id)
            return record;
    }
    return Json::object();
}

// Searches recursively by object name; an empty name matches every child of type T.
// isVisibleTo(root) drops children hidden inside root, such as entries removed by a filter, even
// when the window itself is not shown.
template <typename T>
QList<T *> shown(const QWidget *root, const QString &name = {})
{
    QList<T *> result;
    for (T *w : root->findChildren<T *>(name)) {
        if (w->isVisibleTo(root))
            result.append(w);
    }
    return result;
}

// The keys come back in findChildren order, which the tests compare against the order the notes
// page lists its entries in.
QStringList entryKeys(const QWidget *screen)
{
    QStringList keys;
    for (auto *card : shown<Card>(screen, "noteEntry"))
        keys.append(card->property("noteKey").toString());
    return keys;
}

// Answers the dialog open in the window with the button of `result`, as a reader would.
bool answerDialog(QWidget *window, int result)
{
    // Polls 100 times at 20 ms, about two seconds, for a Dialog to become the topmost overlay. It
    // returns false when none appears or the dialog has no button for the result, so callers wrap
    // it in QVERIFY.
    for (int i = 0; i < 100 && !qobject_cast<Dialog *>(Overlay::topmost(window)); ++i)
        QTest::qWait(20);
    auto *dialog = qobject_cast<Dialog *>(Overlay::topmost(window));
    QPushButton *button = dialog ? dialog->button(result) : nullptr;
    if (!button)
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

// The static_cast relies on every cell of the section grid being a SectionCard. The result is null
// when no card has the id, which is why the first check tests it before calling isBookmarked.
SectionCard *cardOf(StageDetailScreenNew *stage, const QString &id)
{
    for (QWidget *cell : stage->sectionGrid()->cells()) {
        auto *card = static_cast<SectionCard *>(cell);
        if (card->sectionId() == id)
            return card;
    }
    return nullptr;
}

} // namespace

// Each slot builds its own MemoryEnvironment and VuzeredApp, so notes, bookmarks and day counts
// written in one test never reach another.
class TestNotesScreens : public QObject {
    Q_OBJECT
private Q_SLOTS:

    // The bookmark action and Ctrl+D toggle; the note is saved as typed and on leaving;
    // the stage page marks the section's card when it shows again.
    void sectionBookmarkAndNoteReachTheStagePage()
    {
        MemoryEnvironment env;
        goOffline(env);
        VuzeredApp app(false);
        app.resize(1100, 760);
        app.show();
        app.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&app)); // shortcuts need the active window
        auto *stage = new StageDetailScreenNew(QStringLiteral("stage_01"), stageRecordOf("stage_01"));
        app.navigator()->push(stage);
        // The section grid is filled after loading, so cardOf finds nothing until this wait
        // passes.
        QTRY_VERIFY(!stage->isLoading());
        QVERIFY(cardOf(stage, "1.2") && !cardOf(stage, "1.2")->isBookmarked());

        // Emitting clicked directly skips mouse delivery; the navigator's top is then expected to
        // be the section page.
        emit cardOf(stage, "1.2")->clicked();
        auto *page = qobject_cast<SectionDetailScreen *>(app.navigator()->top());
        QVERIFY(page);
        QTRY_VERIFY(!page->isLoading());
        QToolButton *mark = page->notes()->bookmarkButton();
        QVERIFY(mark);
        mark->click();
        QVERIFY(NotesService::isBookmarked("stage_01", "1.2"));
        QCOMPARE(Toast::currentText(&app), QStringLiteral("已加书签"));
        // The page takes focus so the Ctrl+D shortcut sent to the window reaches it. Two presses
        // toggle the bookmark off and then back on.
        page->setFocus();
        QTest::keyClick(&app, Qt::Key_D, Qt::ControlModifier);
        QVERIFY(!NotesService::isBookmarked("stage_01", "1.2"));
        QTest::keyClick(&app, Qt::Key_D, Qt::ControlModifier);
        QVERIFY(NotesService::isBookmarked("stage_01", "1.2"));
        // The stored title is the one the section page passes along, checked on the only bookmark.
        QCOMPARE(NotesService::items(NoteKind::Bookmark).first().title, QStringLiteral("1.2里 修理看守"));

        // Ctrl+N moves focus to the note field, which QTRY waits for because the focus change may
        // not be immediate.
        QTest::keyClick(&app, Qt::Key_N, Qt::ControlModifier);
        QPlainTextEdit *field = page->notes()->noteField();
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClicks(field, "Keep watch");
        // Saved a moment after the typing stops.
        QTRY_COMPARE(NotesService::noteText("stage_01", "1.2"), QStringLiteral("Keep watch"));
        // The "!" is typed and the page popped at once, before the delayed save can fire. Only the
        // save on leaving makes noteText read "Keep watch!".
        QTest::keyClicks(field, "!");
        app.navigator()->pop(); // leaving saves what is still waiting
        QCOMPARE(NotesService::noteText("stage_01", "1.2"), QStringLiteral("Keep watch!"));

        auto *card = cardOf(stage, "1.2");
        // QTRY because the card's marks refresh only after the stage page is shown again.
        QTRY_VERIFY(card->isBookmarked());
        QVERIFY(card->hasNote());
        QVERIFY(!cardOf(stage, "1.1")->isBookmarked() && !cardOf(stage, "1.1")->hasNote());
        auto *marks = card->findChild<QLabel *>("readerMarks");
        QVERIFY(marks && marks->isVisibleTo(card));
        // Both marks are named in one label, bookmark first, separated by a space.
        QCOMPARE(marks->accessibleName(), QStringLiteral("书签 笔记"));
    }

    void noteShownAgainAndClearedNoteIsGone()
    {
        MemoryEnvironment env;
        goOffline(env);
        // The note is stored before the app exists, so the page must read it back on opening.
        QVERIFY(vz::test::runVoidTask(NotesService::setNote("stage_01", "zhu", "驻足 起初的那一天", "停下来")));
        VuzeredApp app(false);
        app.show();
        // The stopover page has its note card and bookmark too.
        auto *page = new SectionDetailScreen("stage_01", "zhu", "驻足 起初的那一天", sectionRecord("stage_01", "zhu"));
        app.navigator()->push(page);
        // The note field is built after the page loads, so the test waits for it to exist.
        QTRY_VERIFY(page->notes()->noteField());
        QCOMPARE(page->notes()->noteField()->toPlainText(), QStringLiteral("停下来"));
        page->notes()->noteField()->clear();
        app.navigator()->pop();
        // A note cleared to nothing is removed, not kept as an empty entry: neither noteText nor
        // the Note listing still has it.
        QCOMPARE(NotesService::noteText("stage_01", "zhu"), QString());
        QVERIFY(NotesService::items(NoteKind::Note).isEmpty());
    }

    // What the reader writes about the day's passage is kept, shown again when the day's
    // passage is opened (also in the next run), and the day counts once.
    void reflectionAndDayKeptAcrossRuns()
    {
        // Both runs point at the same preferences file in this temporary folder. The inner block
        // destroys the first app and environment before the second reads the file.
        QTemporaryDir dir;
        const QString path = dir.filePath("preferences.json");
        const DevotionalEntry entry = DevotionalEntry::sunday(devotional::sundayRows().at(2));
        {
            MemoryEnvironment env(path);
            env.fixedClock().set(kEvening);
            VuzeredApp app(false);
            auto *screen = new DevotionalDetailScreen(entry);
            app.navigator()->push(screen);
            auto *field = screen->findChild<QPlainTextEdit *>("notesField");
            QTest::keyClicks(field, "meet them");
            auto *button = screen->findChild<QPushButton *>("completeButton");
            button->click();
            // The button turns disabled once the day is recorded, which may happen after the click
            // returns.
            QTRY_VERIFY(!button->isEnabled());
            app.navigator()->pop();
            // Flushing before the environment is destroyed makes sure the second run finds the
            // reflection and day on disk.
            QVERIFY(vz::test::runVoidTask(env.prefs().flush()));
        }
        MemoryEnvironment env(path);
        // One hour later is still the same day, so the button stays completed and the same
        // reflection is shown.
        env.fixedClock().set(kEvening.addSecs(3600));
        VuzeredApp app(false);
        auto *again = new DevotionalDetailScreen(entry);
        app.navigator()->push(again);
        QCOMPARE(again->findChild<QPlainTextEdit *>("notesField")->toPlainText(), QStringLiteral("meet them"));
        auto *button = again->findChild<QPushButton *>("completeButton");
        QCOMPARE(button->text(), QStringLiteral("今日已完成 ✓"));
        QVERIFY(!button->isEnabled());
        // Opening the day's passage a second time does not count the day again.
        QCOMPARE(UserService::devotionalDays(), 1);
        const QList<NoteItem> listed = NotesService::items(NoteKind::Reflection);
        QCOMPARE(listed.size(), 1);
        // The reflection is keyed by the fixed clock's day in yyyy-MM-dd form, and its value keeps
        // the entry's passage reference under "ref".
        QCOMPARE(listed.first().key, QStringLiteral("2026-12-16"));
        QCOMPARE(jsonString(listed.first().value, "ref"), QStringLiteral("诗篇 133:1"));
        app.navigator()->pop();

        // The next day starts afresh and counts again.
        env.fixedClock().set(kEvening.addDays(1));
        auto *tomorrow = new DevotionalDetailScreen(entry);
        app.navigator()->push(tomorrow);
        QCOMPARE(tomorrow->findChild<QPlainTextEdit *>("notesField")->toPlainText(), QString());
        auto *next = tomorrow->findChild<QPushButton *>("completeButton");
        QVERIFY(next->isEnabled());
        next->click();
        QTRY_COMPARE(UserService::devotionalDays(), 2);
    }

    void profileLeadsToTheNotesPage()
    {
        MemoryEnvironment env;
        goOffline(env);
        VuzeredApp app(false);
        auto *main = new MainScreen;
        app.navigator()->push(main);
        // Selects the tab at index 2, where the menu rows with object name "menuItem" are looked
        // up.
        main->select(2);
        Card *row = nullptr;
        // Rows share the object name, so the accessible name picks the row; if several matched,
        // the last one would be kept.
        for (auto *card : app.findChildren<Card *>("menuItem")) {
            if (card->accessibleName() == QStringLiteral("我的笔记"))
                row = card;
        }
        QVERIFY(row);
        emit row->clicked();
        QVERIFY(qobject_cast<NotesScreen *>(app.navigator()->top()));
    }

    void notesPageListsFiltersAndOpens()
    {
        MemoryEnvironment env;
        goOffline(env);
        // The first bookmark and the note are written two days before the later bookmark and
        // reflection. That gives the listing order below: newer bookmark first, then the older
        // one, the note, then the reflection.
        env.fixedClock().set(kEvening.addDays(-2));
        QVERIFY(vz::test::runVoidTask(NotesService::setBookmarked("stage_01", "1.2", "1.2里 修理看守", true)));
        QVERIFY(vz::test::runVoidTask(NotesService::setNote("stage_01", "1.1", "1.1里 起初有神", "起初 faith")));
        env.fixedClock().set(kEvening);
        QVERIFY(vz::test::runVoidTask(NotesService::setBookmarked("stage_05", "5.2", "5.2里 在磐石上", true)));
        QVERIFY(vz::test::runVoidTask(NotesService::setReflection(kEvening.date(), "先听完",
                                                                  DevotionalEntry::sunday(devotional::sundayRows().at(0)))));
        VuzeredApp app(false);
        app.show();
        auto *notes = new NotesScreen;
        app.navigator()->push(notes);
        QCOMPARE(entryKeys(notes), (QStringList{"stage_05.5.2", "stage_01.1.2", "stage_01.1.1", "2026-12-16"}));
        QStringList counts;
        for (auto *l : shown<QLabel>(notes, "notesSectionCount"))
            counts.append(l->text());
        // One count per visible group: two bookmarks, one note, one reflection.
        QCOMPARE(counts, (QStringList{"2", "1", "1"}));

        // Upper-case "FAITH" still finds the note text "起初 faith", so the filter ignores case.
        notes->filterField()->setText("FAITH");
        QCOMPARE(entryKeys(notes), QStringList{"stage_01.1.1"});
        // The stored title has no "第5程", yet the bookmark matches, so the filter looks at more
        // than the stored title.
        notes->filterField()->setText("第5程");
        QCOMPARE(entryKeys(notes), QStringList{"stage_05.5.2"});
        // The reflection text "先听完" lacks this query, so the match comes from the devotional entry
        // stored with it.
        notes->filterField()->setText("希伯来书");
        QCOMPARE(entryKeys(notes), QStringList{"2026-12-16"});
        notes->filterField()->clear();

        // A bookmark opens its section; coming back shows the list again.
        emit shown<Card>(notes, "noteEntry").at(1)->clicked();
        auto *section = qobject_cast<SectionDetailScreen *>(app.navigator()->top());
        QVERIFY(section);
        QTRY_VERIFY(!section->isLoading());
        QVERIFY(section->findChild<QWidget *>("sectionBodyCard")); // found its record in the stage file
        app.navigator()->pop();
        // A reflection opens its own day's devotional.
        emit shown<Card>(notes, "noteEntry").last()->clicked();
        QTRY_VERIFY(qobject_cast<DevotionalDetailScreen *>(app.navigator()->top()));
        auto *day = qobject_cast<DevotionalDetailScreen *>(app.navigator()->top());
        QCOMPARE(day->day(), kEvening.date());
        QVERIFY(day->entry().isSunday);
        QCOMPARE(day->findChild<QPlainTextEdit *>("notesField")->toPlainText(), QStringLiteral("先听完"));
    }

    void deleteAsksAndCanBeUndone_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<bool>("undo");
        QTest::newRow("cancelled") << false << false;
        QTest::newRow("deleted") << true << false;
        QTest::newRow("deleted then undone") << true << true;
    }
    void deleteAsksAndCanBeUndone()
    {
        QFETCH(bool, confirm);
        QFETCH(bool, undo);
        MemoryEnvironment env;
        goOffline(env);
        QVERIFY(vz::test::runVoidTask(NotesService::setNote("stage_01", "1.1", "1.1里 起初有神", "记住")));
        VuzeredApp app(false);
        app.show();
        auto *notes = new NotesScreen;
        app.navigator()->push(notes);
        shown<QToolButton>(notes, "deleteEntry").first()->click();
        // Button result 1 confirms the delete and 0 cancels, as used throughout this test.
        QVERIFY(answerDialog(&app, confirm ? 1 : 0));
        if (!confirm) {
            QTRY_VERIFY(!Overlay::topmost(&app));
            QCOMPARE(entryKeys(notes), QStringList{"stage_01.1.1"});
            QCOMPARE(NotesService::noteText("stage_01", "1.1"), QStringLiteral("记住"));
            return;
        }
        QTRY_VERIFY(entryKeys(notes).isEmpty());
        // The deleted note stays in the timed map as a tombstone under its stage.section key
        // instead of being erased.
        QVERIFY(timedmap::isTombstone(NotesService::map(NoteKind::Note)["stage_01.1.1"]));
        QCOMPARE(Toast::currentText(&app), QStringLiteral("已删除笔记"));
        auto *toast = app.findChild<Toast *>("vuzeredToast");
        QVERIFY(toast && toast->actionButton()->isVisible());
        QCOMPARE(toast->actionButton()->text(), QStringLiteral("撤销"));
        if (!undo)
            return;
        // Undo brings back both the stored text and the listed entry, and the toast then goes
        // away.
        toast->actionButton()->click();
        QCOMPARE(NotesService::noteText("stage_01", "1.1"), QStringLiteral("记住"));
        QCOMPARE(entryKeys(notes), QStringList{"stage_01.1.1"});
        QTRY_COMPARE(Toast::currentText(&app), QString());
    }

    // "导出为 PDF": asks about the notes, proposes 第1程-起初.pdf in the documents folder
    // and writes there; a cancelled choice writes nothing.
    void stageExportAsksAndWrites_data()
    {
        QTest::addColumn<bool>("withNote");
        QTest::addColumn<bool>("chooseFile");
        QTest::newRow("no notes: straight to the file") << false << true;
        QTest::newRow("notes: asked first") << true << true;
        QTest::newRow("cancelled in the file chooser") << false << false;
    }
    void stageExportAsksAndWrites()
    {
        QFETCH(bool, withNote);
        QFETCH(bool, chooseFile);
        MemoryEnvironment env;
        goOffline(env);
        if (withNote)
            QVERIFY(vz::test::runVoidTask(NotesService::setNote("stage_01", "1.1", "1.1里 起初有神", "印出来")));
        QTemporaryDir dir;
        // The target has no extension; the checks below expect the export to add ".pdf".
        const QString target = dir.filePath("stage");
        // A nullopt chooser acts as a reader cancelling the file choice.
        MemorySaveFileChooser chooser(chooseFile ? std::optional<QString>(target) : std::nullopt);
        VuzeredApp app(false);
        app.show();
        auto *stage = new StageDetailScreenNew(QStringLiteral("stage_01"), stageRecordOf("stage_01"));
        app.navigator()->push(stage);
        QTRY_VERIFY(!stage->isLoading());
        stage->findChild<QToolButton *>("exportPdfButton")->click();
        // With notes the reader is asked first whether to print them.
        QCOMPARE(qobject_cast<Dialog *>(Overlay::topmost(&app)) != nullptr, withNote);
        if (withNote)
            QVERIFY(answerDialog(&app, 1));
        // The chooser keeps one proposal per call, so exactly one request is made.
        QTRY_COMPARE(chooser.proposals.size(), 1);
        QCOMPARE(QFileInfo(chooser.proposals.first()).fileName(), QStringLiteral("第1程-起初.pdf"));
        QCOMPARE(QFileInfo(chooser.proposals.first()).absolutePath(),
                 QFileInfo(SaveFileChooser::documentsFolder()).absoluteFilePath());
        if (!chooseFile) {
            // Nothing is written within a short wait after a cancelled choice.
            QTest::qWait(50);
            QVERIFY(!QFile::exists(target + ".pdf"));
            return;
        }
        QTRY_VERIFY(QFile::exists(target + ".pdf"));
        QTRY_VERIFY(Toast::currentText(&app).startsWith(QStringLiteral("已导出")));
        QFile pdf(target + ".pdf");
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // The written file starts with the PDF header bytes.
        QVERIFY(pdf.read(5) == "%PDF-");
    }

    void notesExportWritesThePdf()
    {
        MemoryEnvironment env;
        goOffline(env);
        // The clock is fixed because the proposed file name carries the day.
        env.fixedClock().set(kEvening);
        QVERIFY(vz::test::runVoidTask(NotesService::setNote("stage_01", "1.1", "1.1里 起初有神", "印出来")));
        QTemporaryDir dir;
        // Here the chosen path already ends in .pdf, and the file is expected at exactly that
        // path.
        MemorySaveFileChooser chooser(dir.filePath("mine.pdf"));
        VuzeredApp app(false);
        app.show();
        auto *notes = new NotesScreen;
        app.navigator()->push(notes);
        notes->findChild<QToolButton *>("exportNotesButton")->click();
        QTRY_VERIFY(QFile::exists(dir.filePath("mine.pdf")));
        // The proposal joins the page title and the fixed clock's day.
        QCOMPARE(QFileInfo(chooser.proposals.first()).fileName(), QStringLiteral("我的笔记-2026-12-16.pdf"));
    }
};

} // namespace vz

VUZERED_TEST_MAIN(vz::TestNotesScreens)
#include "tst_notes_screens.moc"
