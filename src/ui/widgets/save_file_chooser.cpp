/*
 * Picks where a written file goes through one process-wide chooser. `current()` returns the
 * installed chooser when there is one, and otherwise a static dialog-backed chooser.
 * `DialogSaveFileChooser` opens a save dialog without blocking and awaits its `finished` signal as
 * a coroutine. It yields the first selected path, or nothing on cancel. `MemorySaveFileChooser`
 * installs itself while it lives, records each proposed path and answers with its fixed value.
 */
#include "widgets/save_file_chooser.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>

#include <qcorosignal.h>

namespace vz {

namespace {
// A reference to a function-local static, so `install()` can assign through it; null means nothing
// is installed.
SaveFileChooser *&installed()
{
    static SaveFileChooser *chooser = nullptr;
    return chooser;
}
} // namespace

SaveFileChooser::~SaveFileChooser() = default;

SaveFileChooser &SaveFileChooser::current()
{
    static DialogSaveFileChooser dialog;
    return installed() ? *installed() : dialog;
}

void SaveFileChooser::install(SaveFileChooser *chooser)
{
    installed() = chooser;
}

QString SaveFileChooser::documentsFolder()
{
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return docs.isEmpty() ? QDir::homePath() : docs;
}

QCoro::Task<std::optional<QString>> DialogSaveFileChooser::choose(QWidget *parent, QString title, QString proposedPath,
                                                                  QString filter)
{
    // Parented to the window, so the dialog (and this wait) ends with it.
    QPointer<QFileDialog> dialog = new QFileDialog(parent ? parent->window() : nullptr, title, proposedPath, filter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDefaultSuffix(QStringLiteral("pdf"));
    dialog->selectFile(proposedPath);
    dialog->open();
    // The coroutine suspends here; meanwhile the parent window can be destroyed and take the
    // dialog with it, which is why a `QPointer` holds it.
    const auto result = co_await qCoro(dialog.data(), &QFileDialog::finished);
    // The dialog died with its window: treated like a cancel.
    if (!dialog)
        co_return std::nullopt;
    // The selection is read before `deleteLater()`, which only deletes on a later event-loop turn.
    const QStringList files = dialog->selectedFiles();
    dialog->deleteLater();
    if (result != QDialog::Accepted || files.isEmpty())
        co_return std::nullopt;
    co_return files.first();
}

MemorySaveFileChooser::MemorySaveFileChooser(std::optional<QString> a) : answer(std::move(a))
{
    install(this);
}

MemorySaveFileChooser::~MemorySaveFileChooser()
{
    // Uninstalls only when still current, so a chooser installed after this one stays in place.
    if (&current() == this)
        install(nullptr);
}

QCoro::Task<std::optional<QString>> MemorySaveFileChooser::choose(QWidget *, QString, QString proposedPath, QString)
{
    proposals.append(proposedPath);
    co_return answer;
}

} // namespace vz
