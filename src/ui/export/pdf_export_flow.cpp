/*
 * Exports one stage, or all notes and reflections, to a PDF file. Each coroutine asks for a path
 * with the save-file chooser, builds a print document and writes it through write, which reports
 * success or failure in a toast. For a stage with notes, a dialog first asks whether to include
 * them. After every await, the calling widget is checked through a QPointer. nullopt is returned
 * when the reader cancels, the widget is gone or writing fails; otherwise the written path is
 * returned.
 */
#include "export/pdf_export_flow.h"

#include "export/notes_print.h"
#include "export/pdf_export.h"
#include "export/stage_print.h"
#include "platform/environment.h"
#include "services/notes_service.h"
#include "theme/theme.h"
#include "widgets/dialog.h"
#include "widgets/save_file_chooser.h"
#include "widgets/toast.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace vz::exporting {

namespace {

// Answer codes of the dialog's two buttons; only kExport lets the stage export go on.
constexpr int kCancel = 0;
constexpr int kExport = 1;
const QString kFilter = QStringLiteral("PDF (*.pdf)");

print::PdfLook look()
{
    return {QString::fromLatin1(theme::kFontFamily), QString::fromLatin1(theme::kScriptFontFamily)};
}

QString withSuffix(QString path)
{
    // The check is case-insensitive: "a.PDF" stays as it is, and "a" becomes "a.pdf".
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    return path;
}

// Writes the document where the reader chose and says how it went.
std::optional<QString> write(QWidget *from, const print::Document &doc, const QString &chosen)
{
    const QString path = withSuffix(chosen);
    // The suffixed path is the one written, shown in the toast and returned.
    const print::PdfResult result = print::writePdf(doc, path, look());
    if (!result.ok) {
        Toast::show(from, QStringLiteral("导出失败：") + result.error);
        // Failure gives nullopt, just as cancelling does; only the toast tells them apart.
        return std::nullopt;
    }
    Toast::show(from, QStringLiteral("已导出 %1 页：%2").arg(result.pages).arg(QDir::toNativeSeparators(path)));
    return path;
}

// The question whether to print the reader's notes (a check box, on by default).
Dialog *includeNotesDialog(QWidget *from, int noteCount, QPointer<QCheckBox> &box)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    auto *text = new QLabel(QStringLiteral("核心视角、引言、每一里（所有内容展开）和驻足，印在 A4 纸上。"));
    text->setWordWrap(true);
    text->setFont(theme::font(14));
    text->setStyleSheet(QStringLiteral("color:%1;").arg(theme::css(theme::current().textMedium)));
    column->addWidget(text);
    // Assigned through the reference so the caller can read the tick after the dialog. The
    // QPointer turns null if the box is deleted.
    box = new QCheckBox(QStringLiteral("在每一里之后附上我的笔记（%1 条）").arg(noteCount));
    box->setObjectName(QStringLiteral("includeNotes"));
    box->setFont(theme::font(14));
    box->setChecked(true);
    column->addWidget(box);
    return new Dialog(from, QStringLiteral("导出为 PDF"), body,
                      {{QStringLiteral("取消"), kCancel, false}, {QStringLiteral("导出"), kExport, true}});
}

} // namespace

QCoro::Task<std::optional<QString>> exportStage(QWidget *from, QString stageId, Json stageRecord, Json stageFile)
{
    QPointer<QWidget> self(from);
    QHash<QString, QString> notes;
    // Keyed by section id: QHash::insert replaces, so of two notes on one section only the later
    // is kept.
    for (const NoteItem &item : NotesService::items(NoteKind::Note)) {
        if (item.stageId() == stageId)
            notes.insert(item.sectionId(), item.text);
    }
    // A stage without notes skips the question and goes straight to the file chooser.
    if (!notes.isEmpty()) {
        // Awaited here, not through a helper coroutine: a late answer through one more
        // coroutine level never resumed the caller under g++ 12 and QCoro 0.8.
        QPointer<QCheckBox> box;
        Dialog *dialog = includeNotesDialog(from, int(notes.size()), box);
        const int answer = co_await dialog->run();
        // Any answer other than Export, including closing the dialog, ends the export.
        if (!self || answer != kExport)
            co_return std::nullopt;
        // An unticked box empties the notes so the document prints without them; a box that no
        // longer exists keeps them.
        if (box && !box->isChecked())
            notes.clear();
    }
    // The suggested file sits in the documents folder, named from the stage record.
    const QString proposed = QDir(SaveFileChooser::documentsFolder()).filePath(print::stageFileName(stageRecord));
    const std::optional<QString> chosen =
        co_await SaveFileChooser::current().choose(from, QStringLiteral("导出为 PDF"), proposed, kFilter);
    if (!self || !chosen)
        co_return std::nullopt;
    co_return write(from, print::stageDocument(stageId, stageFile, stageRecord, notes), *chosen);
}

QCoro::Task<std::optional<QString>> exportNotes(QWidget *from)
{
    QPointer<QWidget> self(from);
    const QDate today = Environment::current().clock->now().date();
    const QString proposed = QDir(SaveFileChooser::documentsFolder()).filePath(print::notesFileName(today));
    const std::optional<QString> chosen =
        co_await SaveFileChooser::current().choose(from, QStringLiteral("导出笔记"), proposed, kFilter);
    if (!self || !chosen)
        co_return std::nullopt;
    // The notes export prints both kinds, notes and reflections, regardless of stage.
    co_return write(from,
                    print::notesDocument(NotesService::items(NoteKind::Note), NotesService::items(NoteKind::Reflection)),
                    *chosen);
}

} // namespace vz::exporting
